/*
 * Routes each debug line to a log file or to standard output. Until UseLogFile has been called the
 * destination is unknown, so Write only queues lines; after that the file is opened by the first
 * line that needs it and stays open for the later ones. Lines meant for standard output alone skip
 * both the queue and the file.
 */
#include "cmdline/DebugOutput.h"

#include <utility>

#include "base/WindowsPath.h"
#include "platform/ExpandFileName.h"
#include "platform/FailureReport.h"

namespace duviradi {
namespace {

std::string WithoutLastExtension(const std::string& file_name) {
  const auto dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(0, dot);
}

}  // namespace

DebugOutput::DebugOutput(FileSystem& files, Dialogs& dialogs, Sink standard_output)
    : files_(files), dialogs_(dialogs), standard_output_(std::move(standard_output)) {}

void DebugOutput::UseLogFile(std::optional<std::string> log_file) {
  log_file_name_ = std::move(log_file);
  log_file_given_ = true;
  // The flag set above must come first, or Write would queue these lines again. Exchanging the
  // queue for an empty one also keeps the loop off a vector that Write can append to.
  for (const std::string& line : std::exchange(held_, {})) Write(line);
}

void DebugOutput::WriteDebugLine(std::string_view format, std::string_view value) {
  Write(FormatText(format, {value}));
}

void DebugOutput::WriteDebugLine(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  Write(line);
}

std::optional<std::string> DebugLogFile(const std::string& argument, Environment& environment, LauncherPath& launcher) {
  std::string name = argument;
  // Without our own name there is no variable to look at: no log.
  if (name.empty() && launcher.Path()) {
    const std::string own_name = WithoutLastExtension(FileNamePart(*launcher.Path()));
    name = environment.Variable(own_name + "*_debuglog").value_or("");
  }
  if (name.empty()) return std::nullopt;
  return ExpandFileName(environment, name);
}

void DebugOutput::Write(const std::string& line) {
  if (!log_file_given_) {
    held_.push_back(line);
    return;
  }
  const std::optional<std::string>& log_file_name = log_file_name_;
  // A missing folder is no error: the line goes to standard output and the next line checks again.
  // A failed open is final, so the user sees one dialog, not one per line.
  if (log_file_name && !log_file_ && !open_failed_ && files_.DirectoryExists(DirectoryPart(*log_file_name))) {
    log_file_ = files_.OpenForAppend(*log_file_name);
    if (!log_file_) {
      open_failed_ = true;
      ShowErrorDialog(dialogs_, "Error", "Cannot open file: " + *log_file_name);
    }
  }
  if (log_file_) {
    log_file_->Write(line + "\r\n");
  } else {
    WriteToStandardOutput(line);
  }
}

void DebugOutput::WriteToStandardOutput(const std::string& line) {
  if (standard_output_) standard_output_(line + "\r\n");
}

}  // namespace duviradi
