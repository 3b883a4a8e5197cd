#pragma once

// The launcher's debug lines: CR LF ended, no time stamp. The log file is
// chosen once per run (DebugLogFile), from the first "--debug-log=" argument
// or else from the environment variable "<own name>*_debuglog".

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/LauncherPath.h"

namespace duviradi {

class DebugOutput {
 public:
  using Sink = std::function<void(const std::string& line)>;

  // A windowed program has no standard output: the real launcher passes no
  // sink and its standard-output lines are dropped.
  DebugOutput(FileSystem& files, Dialogs& dialogs, Sink standard_output = {});

  // The log file's expanded name (DebugLogFile); nothing: no log file.
  // Lines written before (while the command line that names the file is
  // read) are kept and written now, in their order.
  void UseLogFile(std::optional<std::string> log_file);

  // The format with "%s" replaced by the value.
  void WriteDebugLine(std::string_view format, std::string_view value);
  // The pieces joined with nothing between them.
  void WriteDebugLine(std::initializer_list<std::string_view> pieces);

  // The pieces joined with nothing between them, for standard output.
  template <class... Pieces>
  void WriteStdoutDebugLine(const Pieces&... pieces) {
    std::string line;
    ((line += std::string_view(pieces)), ...);
    WriteToStandardOutput(line);
  }

 private:
  void Write(const std::string& line);
  void WriteToStandardOutput(const std::string& line);

  FileSystem& files_;
  Dialogs& dialogs_;
  Sink standard_output_;
  bool log_file_given_ = false;
  std::vector<std::string> held_;  // written before the log file was given
  bool open_failed_ = false;
  std::optional<std::string> log_file_name_;
  std::unique_ptr<AppendFile> log_file_;
};

// The debug log the launcher writes to: `argument`, the value of the first
// "--debug-log=" argument, or when that is empty the file the variable
// "<own name>*_debuglog" names; expanded to a full path. Nothing: no log.
std::optional<std::string> DebugLogFile(const std::string& argument, Environment& environment, LauncherPath& launcher);

}  // namespace duviradi
