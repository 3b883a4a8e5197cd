#pragma once

// Move-only owner of a kernel handle. The policy says which value means
// "no handle": OpenProcess and friends return null, CreateFileW returns
// INVALID_HANDLE_VALUE.

#include <utility>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

struct NullHandlePolicy {
  static HANDLE Empty() { return nullptr; }
};

struct InvalidHandlePolicy {
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
};

template <class Policy>
class BasicUniqueHandle {
 public:
  BasicUniqueHandle() = default;
  explicit BasicUniqueHandle(HANDLE handle) : handle_(handle) {}
  BasicUniqueHandle(BasicUniqueHandle&& other) noexcept : handle_(other.Release()) {}
  BasicUniqueHandle& operator=(BasicUniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  BasicUniqueHandle(const BasicUniqueHandle&) = delete;
  BasicUniqueHandle& operator=(const BasicUniqueHandle&) = delete;
  ~BasicUniqueHandle() { Reset(); }

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Policy::Empty(); }
  HANDLE Release() { return std::exchange(handle_, Policy::Empty()); }
  void Reset(HANDLE handle = Policy::Empty()) {
    if (handle_ != Policy::Empty()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = Policy::Empty();
};

using UniqueHandle = BasicUniqueHandle<NullHandlePolicy>;
using UniqueFileHandle = BasicUniqueHandle<InvalidHandlePolicy>;

}  // namespace duviradi::win32
