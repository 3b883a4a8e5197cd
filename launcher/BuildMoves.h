#pragma once

// The renames that bring another build under a folder's current name. Each
// step waits out a file held for a moment (PatientFiles). A failure comes
// back with what was in place put back under the current name, or, when
// even that fails, naming the previous name, where the build that works
// now is.

#include <optional>

#include "launcher/BuildFolder.h"
#include "launcher/SwapFailure.h"

namespace duviradi {

// The pending build in place; the one that was there kept as the previous
// build (an earlier previous build deleted first, or moved aside while a
// program still runs from it).
std::optional<SwapFailure> MovePendingIntoPlace(BuildFolder& folder);

// The previous build back in place; the one that failed kept beside it as
// "<current>.failed", an earlier such file deleted first.
std::optional<SwapFailure> MovePreviousBack(BuildFolder& folder);

}  // namespace duviradi
