#pragma once

// The application's list of idle handlers: the platform notifies it while a
// modal dialog waits for input, and the splash window hides itself then.

#include <functional>
#include <vector>

namespace duviradi {

class IdleHandlers {
 public:
  using Handler = std::function<void()>;

  void Add(const void* owner, Handler handler, bool in_front);
  void Remove(const void* owner);
  void Notify();

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace duviradi
