#include "launcher/PreviousBuildOffer.h"

#include "base/Text.h"
#include "launcher/InterruptedStep.h"

namespace duviradi {

Fallback OfferPreviousBuild(BuildFolder& folder, Dialogs& dialogs, const std::string& what_happened,
                            const BuildFolder::TrialNow& failed) {
  const auto& [pending, current, previous] = folder.Executables();
  const std::optional<std::string>& failed_build = failed.build;
  // Said before the folder is taken: while another launcher's question
  // about it stands, this one waits here for its answer.
  folder.Log().Say("The new build \"%s\" %s: deciding what to start once no other launcher asks about it",
                   {current, what_happened});
  const std::unique_ptr<FolderLock> lock = folder.Lock("asking what to start after a new build failed");
  // The folder as it is now counts: while this launcher waited, another one
  // may have answered the same question and put the previous build back.
  if (failed_build && folder.IdentityOf(current) != failed_build) {
    if (MendInterruptedStep(folder, dialogs) != SwapStatus::kGoOn) return Fallback::kStop;
    if (folder.Has(current)) {
      folder.Log().Say("Another build stands under \"%s\" now: starting it", {current});
      return Fallback::kStartCurrent;
    }
  }
  // Another launcher asked about this build while this one waited for the
  // folder, and the user said Stop: one answer for all who waited.
  if (const auto record = folder.ReadTrial();
      record && failed_build && record->build == *failed_build && record->stops > failed.stops) {
    folder.Log().Say("The new build \"%s\" was stopped by another launcher's question", {current});
    return Fallback::kStop;
  }
  if (!folder.Has(previous)) return Fallback::kNothingToGoBackTo;
  const ModalResult answer =
      dialogs.Show({"New build failed",
                    FormatText("The new build \"%s\" %s.\rStart the previous build again?", {current, what_happened}),
                    DialogKind::kConfirmation,
                    {{ModalResult::kYes, "Start previous", 'p'}, {ModalResult::kNo, "Stop", 's'}}});
  // Closing the question stops, like Stop, and moves nothing; the build
  // stays on trial, so that a later start asks again.
  if (answer != ModalResult::kYes) {
    folder.NoteStop();
    return Fallback::kStop;
  }
  if (const auto moved = folder.MovePreviousBack()) {
    ReportSwapFailure(dialogs, moved->message);
    return Fallback::kStop;
  }
  folder.EndTrial();
  return Fallback::kStartCurrent;
}

}  // namespace duviradi
