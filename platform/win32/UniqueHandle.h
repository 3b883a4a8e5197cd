/*
 * Closes a handle exactly once, when its owner is destroyed, reset or assigned another. UniqueAny
 * holds the value and leaves to its traits what differs between kinds of handle. Moving goes
 * through Release, which leaves the source empty, so its destructor closes nothing.
 */
#pragma once

// One move-only owner for every kind of handle the Windows layer holds. The
// traits say which value means "none" (OpenProcess returns null,
// CreateFileW returns INVALID_HANDLE_VALUE) and how the handle is released.

#include <utility>

#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {

template <class Traits>
class UniqueAny {
 public:
  using Type = typename Traits::Type;

  UniqueAny() = default;
  explicit UniqueAny(Type value) : value_(value) {}
  UniqueAny(UniqueAny&& other) noexcept : value_(other.Release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { Reset(); }

  Type Get() const { return value_; }
  // Compares with the traits' own empty value: a null in a UniqueFileHandle would count as a
  // handle and be closed.
  explicit operator bool() const { return value_ != Traits::Empty(); }
  // The caller takes over the closing.
  Type Release() { return std::exchange(value_, Traits::Empty()); }
  // Closes the old handle before storing the new one, so `value` must not be the handle already
  // held.
  void Reset(Type value = Traits::Empty()) {
    if (value_ != Traits::Empty()) Traits::Close(value_);
    value_ = value;
  }

 private:
  Type value_ = Traits::Empty();
};

struct KernelHandleTraits {
  using Type = HANDLE;
  static HANDLE Empty() { return nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

struct FileHandleTraits {
  using Type = HANDLE;
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

struct BitmapTraits {
  using Type = HBITMAP;
  static HBITMAP Empty() { return nullptr; }
  // DeleteObject fails while the bitmap is selected into a device context, so select the previous
  // one back first.
  static void Close(HBITMAP bitmap) { DeleteObject(bitmap); }
};

struct MemoryDcTraits {
  using Type = HDC;
  static HDC Empty() { return nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};

struct LibraryTraits {
  using Type = HMODULE;
  static HMODULE Empty() { return nullptr; }
  static void Close(HMODULE library) { FreeLibrary(library); }
};

// Shares its type and empty value with FileHandleTraits, but a search handle must be closed with
// FindClose, not CloseHandle.
struct FindTraits {
  using Type = HANDLE;
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};

using UniqueHandle = UniqueAny<KernelHandleTraits>;
using UniqueFileHandle = UniqueAny<FileHandleTraits>;
using UniqueBitmap = UniqueAny<BitmapTraits>;
using UniqueMemoryDc = UniqueAny<MemoryDcTraits>;
using UniqueLibrary = UniqueAny<LibraryTraits>;
using UniqueFind = UniqueAny<FindTraits>;

}  // namespace duviradi::win32
