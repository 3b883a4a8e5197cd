#pragma once

#include "platform/Environment.h"

namespace duviradi::win32 {

class Win32Environment : public Environment {
 public:
  std::string CommandLine() override;
  std::optional<std::string> Variable(const std::string& name) override;
  std::string ModuleFileName() override;
  std::string CurrentDirectory() override;
  std::string DriveCurrentDirectory(char drive) override;
  std::optional<std::string> LocalAppDataFolder() override;
};

// The program's own path, asked with a buffer of `first_size` characters
// that grows until the path fits: installed deeper than MAX_PATH, the
// launcher still reads its whole path.
std::string ModuleFileNameFrom(std::size_t first_size);

}  // namespace duviradi::win32
