#pragma once

// A launcher killed between two renames (of a swap putting back what was in
// place, or of "Start previous") can leave no current build but the previous
// one: the next launcher puts it back before anything else.

#include "launcher/BuildFolder.h"
#include "launcher/SwapFailure.h"
#include "platform/Dialogs.h"

namespace duviradi {

// Under the folder's lock: with no current build but a previous one, the
// previous build goes back under the current name (a failure reported,
// kStop). kGoOn also when there is nothing to do.
SwapStatus MendInterruptedStep(BuildFolder& folder, Dialogs& dialogs);

// Whether the folder has its current build, looked at without its lock. A
// folder found without it but with the previous build is in the middle of
// two moves, another launcher's or a killed one's: it is looked at again
// once the folder is free, and mended. nullopt: the mend failed, and the
// user was told.
std::optional<bool> HasCurrentBuild(BuildFolder& folder, Dialogs& dialogs);

}  // namespace duviradi
