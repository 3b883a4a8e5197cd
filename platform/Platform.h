#pragma once

// The seams through which the launcher's logic reaches the system, one per
// role, bundled for handing around with the one piece of state the platform
// and the logic share: the idle handlers a waiting dialog notifies.

#include "base/IdleHandlers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Locks.h"
#include "platform/Pictures.h"
#include "platform/Processes.h"
#include "platform/RegionalFormats.h"
#include "platform/WindowSystem.h"

namespace duviradi {

struct Platform {
  FileSystem& files;
  Environment& environment;
  RegionalFormats& formats;
  Clock& clock;
  Processes& processes;
  Locks& locks;
  Dialogs& dialogs;
  WindowSystem& windows;
  Pictures& pictures;
  // Notified by the platform while a modal dialog waits for input.
  IdleHandlers& idle;
};

}  // namespace duviradi
