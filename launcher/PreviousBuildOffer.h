#pragma once

// The way back: a build on trial that failed at once, and the previous
// build one click away.

#include <string>

#include "launcher/BuildFolder.h"
#include "platform/Dialogs.h"

namespace duviradi {

// What became of a build that failed at once.
enum class Fallback {
  kStartCurrent,       // the previous build is back (by this launcher or another): start it
  kNothingToGoBackTo,  // no previous build: the failure stands as it is
  kStop,               // the user chose Stop, or a failure was reported: end with status 1
};

// `failed` is the trial of the build that failed, as it stood then. Under
// the folder's lock, so that questions about one folder come one at a
// time: when another launcher has already put a different build in place,
// that one is started without asking; when another launcher's question
// about this build was answered Stop meanwhile, this one stops too;
// otherwise the user is asked whether to put the previous build back.
Fallback OfferPreviousBuild(BuildFolder& folder, Dialogs& dialogs, const std::string& what_happened,
                            const BuildFolder::TrialNow& failed);

}  // namespace duviradi
