#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace duviradi {

// Why a program could not be started; the reason is the system's, for the
// user: one line, no line end. The cause tells a program that can't run
// from a command line Windows refuses (a user opening thousands of files),
// which no other build would mend.
struct StartFailure {
  enum class Cause { kProgram, kCommandLine };
  std::string reason;
  Cause cause = Cause::kProgram;
};

class RunningProcess {
 public:
  // Closes the handles; the process itself goes on running.
  virtual ~RunningProcess() = default;
  // Waits without a time-out; nothing when the wait fails.
  virtual std::optional<std::uint32_t> WaitForExit() = 0;
};

// A start: the running program, or why it did not start.
struct StartResult {
  std::unique_ptr<RunningProcess> process;
  std::optional<StartFailure> failure;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a program shown normally, inheriting environment, current
  // directory and the handles made inheritable. `program` is the file that
  // runs, exactly that one; the command line, program included, is passed
  // on exactly as given.
  virtual StartResult Start(const std::string& program, const std::string& command_line) = 0;
  // Returns at once when the process cannot be opened.
  virtual void WaitForProcessExit(std::int32_t process_id) = 0;
};

}  // namespace duviradi
