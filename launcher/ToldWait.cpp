/*
 * Waits silently first, then lets a dialog poll the same wait.
 */
#include "launcher/ToldWait.h"

namespace duviradi {

void WaitTelling(Dialogs& dialogs, const std::function<bool(std::uint32_t wait_ms)>& wait_at_most,
                 const std::function<std::string()>& told) {
  if (wait_at_most(kSilentWaitMs)) return;
  const Dialog telling{"", told(), DialogKind::kInformation, {{ModalResult::kCancel, "Stop", 's'}}};
  // Zero makes each poll a single look, so the dialog isn't held up.
  if (!dialogs.ShowWhileWaiting(telling, [&wait_at_most] { return wait_at_most(0); })) throw WaitStopped{};
}

}  // namespace duviradi
