#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace duviradi {

// Why a program could not be started; the reason is the system's, for the
// user: one line, no line end. The cause tells a program that can't run
// from a command line Windows refuses (a user opening thousands of files),
// which no other build would mend, and a start the system itself gave up
// on before the program ran a line of its own, which the next try mends.
struct StartFailure {
  enum class Cause { kProgram, kCommandLine, kSystemGaveUp };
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

// Another program's process.
class OtherProcess {
 public:
  virtual ~OtherProcess() = default;
  // Waits up to `wait_ms` for its end while windows keep answering (0: one
  // look); true once it has ended.
  virtual bool WaitForEnd(std::uint32_t wait_ms) = 0;
};

struct EarlierProcess {
  std::unique_ptr<OtherProcess> process;  // nothing: none to wait for
  // The id belongs to a program started after this launcher: not the one meant.
  bool started_later = false;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts a program shown normally, inheriting environment, current
  // directory and the handles made inheritable. `program` is the file that
  // runs, exactly that one; the command line, program included, is passed
  // on exactly as given.
  virtual StartResult Start(const std::string& program, const std::string& command_line) = 0;
  // The process with this id, for waiting for its end: only one started
  // before this launcher, as the IDE that started it necessarily was. A
  // process id is handed out again once its process has ended.
  virtual EarlierProcess OpenEarlierProcess(std::int32_t process_id) = 0;
  // This launcher's own process id, as the lock file tells it to others.
  virtual std::int32_t OwnProcessId() = 0;
};

}  // namespace duviradi
