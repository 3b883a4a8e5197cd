#include "platform/win32/Win32Locks.h"

#include "platform/win32/MessageWait.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

class HeldMutex : public HeldLock {
 public:
  explicit HeldMutex(UniqueHandle mutex) : mutex_(std::move(mutex)) {}
  ~HeldMutex() override { ReleaseMutex(mutex_.Get()); }

 private:
  UniqueHandle mutex_;
};

}  // namespace

std::unique_ptr<HeldLock> Win32Locks::Acquire(const std::string& name) {
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, Widen(name).c_str()));
  if (!mutex) return nullptr;
  // A holder that died leaves the mutex abandoned: the wait still takes it.
  if (!WaitProcessingMessages(failures_, mutex.Get(), INFINITE)) return nullptr;
  return std::make_unique<HeldMutex>(std::move(mutex));
}

}  // namespace duviradi::win32
