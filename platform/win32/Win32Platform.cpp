/*
 * Builds the Windows implementations as one heap object and exposes them through a single
 * Platform. The idle handlers and the callback failures are shared by reference among several of
 * them. Everything lives exactly as long as the Win32Platform, and so does the reference Seams
 * returns.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Environment.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Locks.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Processes.h"
#include "platform/win32/Win32RegionalFormats.h"

namespace duviradi::win32 {

// Members are built in this order and destroyed in reverse, so whatever another takes by reference
// must stand above it.
struct Win32Platform::Implementations {
  IdleHandlers idle;
  CallbackFailures callback_failures;
  Win32FileSystem files;
  Win32Environment environment;
  Win32RegionalFormats formats;
  Win32Clock clock{callback_failures};
  Win32Processes processes{callback_failures};
  Win32Locks locks{callback_failures};
  Win32Application application{idle, callback_failures};
  Win32Dialogs dialogs{application, callback_failures};
  Win32Pictures pictures;
  Platform seams{files, environment, formats, clock, processes, locks, dialogs, application, pictures, idle};
};

Win32Platform::Win32Platform() : implementations_(std::make_unique<Implementations>()) {}
// Defaulted here, where Implementations is complete, as unique_ptr needs to delete it.
Win32Platform::~Win32Platform() = default;

Platform& Win32Platform::Seams() { return implementations_->seams; }

}  // namespace duviradi::win32
