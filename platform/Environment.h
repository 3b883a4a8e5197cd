#pragma once

// What the process is given: its command line, environment and folders.

#include <optional>
#include <string>

namespace duviradi {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::string CommandLine() = 0;
  virtual std::optional<std::string> Variable(const std::string& name) = 0;
  // Full path of the running executable; throws std::exception when the
  // system cannot tell it.
  virtual std::string ModuleFileName() = 0;
  virtual std::string CurrentDirectory() = 0;
  // The current directory the process keeps for another drive ("D:\src").
  virtual std::string DriveCurrentDirectory(char drive) = 0;
  virtual std::optional<std::string> LocalAppDataFolder() = 0;
};

}  // namespace duviradi
