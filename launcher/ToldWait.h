#pragma once

// A wait the user is told of. A launcher may wait for the folder while
// another launcher's swap or question stands (in another session the user
// can't even see that question), or for the IDE that asked for a restart
// to end. Past the time after which Windows calls a window not responding,
// a small window says what the launcher waits for, with one button, Stop;
// it goes on its own once the wait is over.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Dialogs.h"

namespace duviradi {

inline constexpr std::uint32_t kSilentWaitMs = 5000;

// The user stopped a told wait: the launcher ends with status 0, having
// changed nothing.
struct WaitStopped {};

// `wait_at_most(ms)` waits up to that long and says whether the wait is
// over. After kSilentWaitMs the window shows `told()`; Stop throws
// WaitStopped.
void WaitTelling(Dialogs& dialogs, const std::function<bool(std::uint32_t wait_ms)>& wait_at_most,
                 const std::function<std::string()>& told);

}  // namespace duviradi
