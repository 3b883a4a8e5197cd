#include "launcher/CorvaneManager.h"

namespace duviradi {

TCorvaneProcess::TCorvaneProcess(Processes& processes, Clock& clock, const std::string& executable_path,
                                 const std::string& command_line)
    : processes_(processes), clock_(clock), executable_path_(executable_path), command_line_(command_line) {}

TCorvaneProcess::~TCorvaneProcess() = default;

std::optional<StartFailure> TCorvaneProcess::Launch() {
  StartResult started = processes_.Start(executable_path_, command_line_);
  // The IDE never ran: starting it once more starts it once.
  if (started.failure && started.failure->cause == StartFailure::Cause::kSystemGaveUp) {
    started = processes_.Start(executable_path_, command_line_);
  }
  if (started.failure) return started.failure;
  child_process_ = std::move(started.process);
  started_tick_ = clock_.TickCount();
  clock_.Pause(kStartPauseMs);
  return std::nullopt;
}

RunOutcome TCorvaneProcess::WaitForExit() {
  RunOutcome outcome;
  outcome.exit_status = child_process_ ? child_process_->WaitForExit() : std::nullopt;
  outcome.lifetime_ms = clock_.TickCount() - started_tick_;  // unsigned: right across the wrap
  return outcome;
}

}  // namespace duviradi
