#pragma once

// Upper time bounds in the Windows tests speak of a responsive desktop. The
// 32-bit build's tests run its code under qemu-i386 user-mode emulation (the
// one route by which our machines run 32-bit Windows code; scripts/wine10),
// where a process start costs seconds rather than tenths, and the suite runs
// beside the 64-bit one. Those bounds get that room, and only in that run.

#include <cstdint>

namespace duviradi::testkit {

constexpr bool kUnderEmulator = sizeof(void*) == 4;

// Milliseconds added to an upper bound that includes a process start.
constexpr std::uint32_t kEmulatorStartRoomMs = kUnderEmulator ? 2000 : 0;

}  // namespace duviradi::testkit
