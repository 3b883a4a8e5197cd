#pragma once

// The launcher's debug lines: CR LF ended, no time stamp. The log file is
// chosen once per run, from the first "--debug-log=" argument or else from
// the environment variable "<own name>*_debuglog".

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Lazy.h"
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
  // `arguments` is the process's command line, split once by the caller and
  // read when the first line is written.
  DebugOutput(FileSystem& files, Environment& environment, LauncherPath& launcher, Dialogs& dialogs,
              const StringList& arguments, Sink standard_output = {});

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
  // The expanded name of the log file; nothing when there is none.
  std::optional<std::string> ChooseLogFile();
  void Write(const std::string& line);
  void WriteToStandardOutput(const std::string& line);

  FileSystem& files_;
  Environment& environment_;
  LauncherPath& launcher_;
  Dialogs& dialogs_;
  const StringList& arguments_;
  Sink standard_output_;
  bool open_failed_ = false;
  Lazy<std::optional<std::string>> log_file_name_;
  std::unique_ptr<AppendFile> log_file_;
};

}  // namespace duviradi
