#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace duviradi {

// Raised when the IDE cannot be started; the text is for the user.
class ProcessStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
  // directory and handles. Throws ProcessStartError with the system's reason.
  // `program` is the file that runs, for naming it in a failure; the
  // command line, program included, is passed on exactly as given.
  virtual std::unique_ptr<RunningProcess> Start(const std::string& program, const std::string& command_line) = 0;
  // Returns at once when the process cannot be opened.
  virtual void WaitForProcessExit(std::int32_t process_id) = 0;
};

}  // namespace duviradi
