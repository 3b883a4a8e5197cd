#include "launcher/CorvaneManager.h"

#include "cmdline/CommandLine.h"

namespace duviradi {
namespace {

// Length in UTF-16 code units of UTF-8 text: characters beyond U+FFFF take two.
std::size_t Utf16Length(const std::string& text) {
  std::size_t length = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++length;
    if (c >= 0xF0) ++length;
  }
  return length;
}

}  // namespace

std::uint32_t MillisecondTicks(Processes& processes) { return processes.TickCount() % 0x7FFFFFFFu; }

void WaitForProcessExit(Processes& processes, std::int32_t process_id) {
  processes.WaitForProcessExit(process_id);
}

TCorvaneProcess::TCorvaneProcess(Processes& processes, const std::string& executable_path,
                                 const std::string& parameters)
    : processes_(processes), executable_path_(executable_path) {
  const bool quote = executable_path.find(' ') != std::string::npos;
  command_line_ = quote ? '"' + executable_path + '"' : executable_path;
  command_line_ += parameters;
}

TCorvaneProcess::~TCorvaneProcess() = default;

void TCorvaneProcess::Launch() {
  const std::string cannot_start =
      FormatText("Can't start the DuvirADI executable \"%s\"\r", {executable_path_});
  if (const std::size_t length = Utf16Length(command_line_); length > kMaxCommandLineLength) {
    throw ProcessStartError(cannot_start + "Its command line is " + std::to_string(length) +
                            " characters long; Windows accepts at most " +
                            std::to_string(kMaxCommandLineLength) + ".");
  }
  try {
    ChildProcess = processes_.Start(command_line_);
  } catch (const ProcessStartError& error) {
    throw ProcessStartError(cannot_start + error.what());
  }
  processes_.Sleep(kStartPauseMs);
  if (OnStarted) OnStarted(*this);
}

void TCorvaneProcess::WaitForExit() {
  const auto exit_status = ChildProcess ? ChildProcess->WaitForExit() : std::nullopt;
  restart_requested_ = exit_status.value_or(0) == kRestartExitStatus;
}

}  // namespace duviradi
