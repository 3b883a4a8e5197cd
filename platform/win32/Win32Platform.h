#pragma once

// The Windows implementations of the launcher's seams, bundled for the
// program entry; this header keeps <windows.h> out of its includers.

#include <memory>

#include "platform/Platform.h"

namespace duviradi::win32 {

class Win32Platform {
 public:
  Win32Platform();
  ~Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Platform& Seams();

 private:
  struct Implementations;
  std::unique_ptr<Implementations> implementations_;
};

}  // namespace duviradi::win32
