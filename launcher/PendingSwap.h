#pragma once

// Puts a folder's pending build in place (pending -> current -> previous).
//
// Every step leaves a folder a later start can use: a launcher killed
// between two renames leaves the pending build or the previous one beside
// an empty current name, and the next start puts it in place.

#include <optional>
#include <string>

#include "launcher/BuildFolder.h"
#include "launcher/SwapFailure.h"
#include "platform/Dialogs.h"

namespace duviradi {

// What one swap of a folder came to.
struct SwapOutcome {
  SwapStatus status = SwapStatus::kGoOn;
  // A pending build was put in place: by this launcher, or by another one
  // while this one waited for the folder.
  bool put_in_place = false;
  // The build now in place, when the system can tell one file from another.
  std::optional<std::string> build = std::nullopt;
};

// A build it puts in place is on trial (BuildTrial) before it is first
// started. A step that fails for good with a build in place asks the user
// (SwapFailureQuestion), the folder's lock held meanwhile: other launchers
// of the same folder wait for the answer instead of failing beside it.
SwapOutcome SwapPendingBuild(BuildFolder& folder, Dialogs& dialogs);

}  // namespace duviradi
