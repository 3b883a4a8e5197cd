#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace duviradi {

// Raised when the IDE cannot be started; the text is for the user. The
// cause tells a program that can't run from a command line Windows refuses
// (a user opening thousands of files), which no other build would mend.
class ProcessStartError : public std::runtime_error {
 public:
  enum class Cause { kProgram, kCommandLine };

  explicit ProcessStartError(const std::string& text, Cause cause = Cause::kProgram)
      : std::runtime_error(text), cause_(cause) {}
  Cause WhatFailed() const { return cause_; }

 private:
  Cause cause_;
};

class RunningProcess {
 public:
  // Closes the handles; the process itself goes on running.
  virtual ~RunningProcess() = default;
  // Waits without a time-out; nothing when the wait fails.
  virtual std::optional<std::uint32_t> WaitForExit() = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a program shown normally, inheriting environment, current
  // directory and handles. Throws ProcessStartError with the system's
  // reason: one line, no line end.
  // `program` is the file that runs, exactly that one; the command line,
  // program included, is passed on exactly as given.
  virtual std::unique_ptr<RunningProcess> Start(const std::string& program, const std::string& command_line) = 0;
  // Returns at once when the process cannot be opened.
  virtual void WaitForProcessExit(std::int32_t process_id) = 0;
};

}  // namespace duviradi
