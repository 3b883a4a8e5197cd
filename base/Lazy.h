#pragma once

// A value worked out on its first use, not before: most starts never need
// the log file's name, the shell's folder or a dialog's library, and a
// start should not wait for them. Every later use gets the same value. A
// first try that throws leaves nothing, so the next use tries again.

#include <optional>
#include <utility>

namespace duviradi {

template <class T>
class Lazy {
 public:
  template <class Make>
  T& Get(Make&& make) {
    if (!value_) value_.emplace(std::forward<Make>(make)());
    return *value_;
  }
  // A value given instead of the one first use would work out.
  void Set(T value) { value_ = std::move(value); }
  bool Made() const { return value_.has_value(); }

 private:
  std::optional<T> value_;
};

}  // namespace duviradi
