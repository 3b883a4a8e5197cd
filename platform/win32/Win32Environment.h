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

}  // namespace duviradi::win32
