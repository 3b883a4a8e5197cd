#include "base/Text.h"
#include "launcher/CorvaneManager.h"

namespace duviradi {

TCorvaneProcess::TCorvaneProcess(Processes& processes, Clock& clock, const std::string& executable_path,
                                 const std::string& parameters)
    : processes_(processes), clock_(clock), executable_path_(executable_path) {
  command_line_ = QuoteProgramPath(executable_path) + parameters;
}

TCorvaneProcess::~TCorvaneProcess() = default;

void TCorvaneProcess::Launch() {
  const std::string cannot_start = FormatText("Can't start the DuvirADI executable \"%s\"\r", {executable_path_});
  try {
    ChildProcess = processes_.Start(executable_path_, command_line_);
    started_tick_ = clock_.TickCount();
  } catch (const ProcessStartError& error) {
    start_error_text_ = error.what();
    throw ProcessStartError(cannot_start + error.what(), error.WhatFailed());
  }
  clock_.Pause(kStartPauseMs);
  if (OnStarted) OnStarted(*this);
}

void TCorvaneProcess::WaitForExit() {
  exit_status_ = ChildProcess ? ChildProcess->WaitForExit() : std::nullopt;
  restart_requested_ = exit_status_.value_or(0) == kRestartExitStatus;
  lifetime_ms_ = clock_.TickCount() - started_tick_;  // unsigned: right across the wrap
}

}  // namespace duviradi
