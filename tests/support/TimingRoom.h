#pragma once

// Time in the Windows tests. No test decides on the machine's pace: a test
// asserts an order of events, a state reached while the launcher is held, or
// a bound no working launcher comes near on any machine. How fast things
// happen is measured in bench/ (bench/run-timing-figures), from the figures
// the tests report here.

#include <cstdint>
#include <cstdio>
#include <string>

namespace duviradi::testkit {

constexpr bool kUnderEmulator = sizeof(void*) == 4;

// Milliseconds added to a wait's time-out that includes a process start:
// under qemu-i386 (the 32-bit program's route, scripts/wine10) a start costs
// seconds rather than tenths.
constexpr std::uint32_t kEmulatorStartRoomMs = kUnderEmulator ? 2000 : 0;

// After this long without an answer Windows calls a window not responding
// (IsHungAppWindow): the bound for anything the user waits on.
constexpr std::uint32_t kNotRespondingMs = 5000;

// One measured figure, as a line bench/run-timing-figures collects:
// "figure: NAME VALUE".
inline void ReportFigure(const std::string& name, std::int64_t value) {
  std::printf("figure: %s %lld\n", name.c_str(), static_cast<long long>(value));
  std::fflush(stdout);
}

}  // namespace duviradi::testkit
