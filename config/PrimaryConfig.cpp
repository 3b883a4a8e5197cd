/*
 * Works out the configuration directory on demand and keeps it in path_, which an explicitly set
 * value also goes into. The default tries the shell's folder first and the launcher's own location
 * second.
 */
#include "config/PrimaryConfig.h"

#include "base/WindowsPath.h"
#include "platform/ExpandFileName.h"

namespace duviradi {
namespace {

std::string FallbackBase(LauncherPath& launcher) {
  if (!launcher.Path()) return {};
  // C:\Tools\Launcher\launch.exe -> C:\Tools\ .
  std::string directory = DirectoryPart(*launcher.Path());
  // The backslash has to go first; with it, the second DirectoryPart would return the same folder
  // instead of its parent.
  if (!directory.empty()) directory.pop_back();
  return DirectoryPart(directory);
}

}  // namespace

PrimaryConfig::PrimaryConfig(Environment& environment, LauncherPath& launcher, DebugLine debug_line)
    : environment_(environment), launcher_(launcher), debug_line_(std::move(debug_line)) {}

const std::string& PrimaryConfig::GetPrimaryConfigPath() {
  return path_.Get([this] {
    std::string base = environment_.LocalAppDataFolder().value_or("");
    if (base.empty()) base = FallbackBase(launcher_);
    // An empty base gets no separator, so with neither source the result is the relative name
    // "corvane", not a path from the drive's root.
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    return base + "corvane";
  });
}

void PrimaryConfig::SetPrimaryConfigPath(const std::string& new_value) {
  const std::string expanded = ExpandFileName(environment_, new_value);
  // UTF-8 like every other line, so the log stays readable as one encoding.
  debug_line_("SetPrimaryConfigPath NewValue=\"" + new_value + "\" -> \"" + expanded + "\"");
  path_.Set(IncludeTrailingBackslash(expanded));
}

}  // namespace duviradi
