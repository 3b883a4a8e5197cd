#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Environment.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Processes.h"

namespace duviradi::win32 {

struct Win32Platform::Parts {
  Win32FileSystem files;
  Win32Environment environment;
  Win32Processes processes;
  Win32Application application;
  Platform platform{files, environment, processes, application};
};

Win32Platform::Win32Platform() : parts_(std::make_unique<Parts>()) {}
Win32Platform::~Win32Platform() = default;

Platform& Win32Platform::Get() { return parts_->platform; }

}  // namespace duviradi::win32
