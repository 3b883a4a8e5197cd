#pragma once

// A build put in place is on trial until one of its runs has lasted
// kFreshBuildFailureMs: a failure within seconds before that offers the
// previous build back. The trial is a fact of the folder, not of the
// launcher that made the swap: Explorer starts a launcher per file opened,
// and whichever comes next meets the broken build, in this session or
// after a kill, a shutdown or a reboot. So it is recorded in the folder,
// in "app/duviradi.trial": the first line the identity of the build on
// trial (a record naming another file than the one in place means
// nothing), then one line "stop" for each time a user answered the "New
// build failed" question with Stop.
//
// The record is written before the build is first started and is gone once
// the trial is over. It is a help, never a condition: a record that can't
// be written or read leaves the launcher as it would be without one, and a
// debug line says so.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/DebugLine.h"
#include "launcher/PatientFiles.h"
#include "platform/FileSystem.h"

namespace duviradi {

struct TrialRecord {
  std::string build;  // the identity of the build on trial
  int stops = 0;      // how often the question about it was answered Stop
};

class BuildTrial {
 public:
  // The record of the build folder `directory`.
  // `patient`: the folder's file steps, which wait out a scanner's hold.
  BuildTrial(const std::string& directory, FileSystem& files, PatientFiles& patient, DebugLine debug_line);

  // Before the build with identity `build` is put in place (under the
  // folder's lock): it is on trial from then on.
  void Begin(const std::string& build);
  // The folder's record; nothing when there is none or it can't be read.
  std::optional<TrialRecord> Read();
  // The user answered the question about the build on trial with Stop:
  // launchers waiting for that answer end as well.
  void NoteStop();
  // The trial is over: the build proved itself, or another build was put
  // in its place.
  void End();

 private:
  const std::string record_;
  FileSystem& files_;
  PatientFiles& patient_;
  DebugLine debug_line_;
};

// "C:\x\" -> "C:\x\app/duviradi.trial".
std::string TrialRecordIn(const std::string& directory);

}  // namespace duviradi
