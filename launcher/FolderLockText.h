#pragma once

// What a folder's lock file says of the launcher that holds it, and what a
// launcher waiting for it tells the user. The file is for people and for
// that message only: machine, user, process and what it is doing, nothing
// secret.

#include <optional>
#include <string>
#include <string_view>

namespace duviradi {

struct LockHolder {
  std::string machine;
  std::string user;
  std::string process;  // its id
  std::string doing;    // "putting a new build in place"
};

// "C:\x\" -> "C:\x\app/duviradi.lock", beside the builds.
std::string LockFileIn(const std::string& directory);

std::string LockFileText(const LockHolder& holder);
// Nothing when the text names no machine (an empty file, one cut short).
std::optional<LockHolder> ReadLockFileText(std::string_view text);

// What the launcher waits for, in the words of the window that tells it.
std::string WaitingForFolderText(const std::optional<LockHolder>& holder, const std::string& directory);

}  // namespace duviradi
