#pragma once

// The three names of the IDE in one folder: a new build waits as pending,
// the swap makes it current and keeps the one before as previous. The
// relative parts keep their forward slash, as the IDE writes them.

#include <string>

#include "base/WindowsPath.h"

namespace duviradi {

struct IdeExecutables {
  std::string pending;
  std::string current;
  std::string previous;

  static IdeExecutables In(const std::string& directory) {
    return {JoinPath(directory, "app/duviradi.new.exe"), JoinPath(directory, "app/duviradi.exe"),
            JoinPath(directory, "app/duviradi.old.exe")};
  }
};

}  // namespace duviradi
