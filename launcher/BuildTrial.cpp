#include "launcher/BuildTrial.h"

#include "base/Text.h"
#include "base/WindowsPath.h"

namespace duviradi {
namespace {

constexpr std::string_view kStopLine = "stop";
// A record is an identity and a few answers; more is no record of ours.
constexpr std::size_t kRecordBytesAtMost = 4096;

}  // namespace

std::string TrialRecordIn(const std::string& directory) { return JoinPath(directory, "app/duviradi.trial"); }

BuildTrial::BuildTrial(const std::string& directory, FileSystem& files, PatientFiles& patient, DebugLine debug_line)
    : record_(TrialRecordIn(directory)), files_(files), patient_(patient), debug_line_(std::move(debug_line)) {}

void BuildTrial::Begin(const std::string& build) {
  // An earlier build's record goes first: its answers are not this build's.
  End();
  const std::unique_ptr<AppendFile> file = files_.OpenForAppend(record_);
  if (!file) {
    debug_line_.Say("Can't record the new build's trial in \"%s\": only this launcher will offer the previous build",
                    {record_});
    return;
  }
  // One write: a launcher killed in the middle leaves a record that names
  // no build, which every launcher ignores.
  file->Write(build + "\r\n");
}

std::optional<TrialRecord> BuildTrial::Read() {
  if (!files_.FileExists(record_)) return std::nullopt;
  FileHead head;
  if (const FileResult read = patient_.ReadHead(record_, kRecordBytesAtMost, head); !read) {
    debug_line_.Say("Can't read the trial record \"%s\": %s", {record_, read.text});
    return std::nullopt;
  }
  TrialRecord trial;
  std::size_t line_start = 0;
  for (std::size_t line = 0; line_start < head.bytes.size(); ++line) {
    std::size_t end = head.bytes.find("\r\n", line_start);
    // A line without its end was cut short by a kill: not part of the record.
    if (end == std::string::npos) break;
    const std::string_view text(head.bytes.data() + line_start, end - line_start);
    if (line == 0) {
      trial.build = text;
    } else if (text == kStopLine) {
      ++trial.stops;
    }
    line_start = end + 2;
  }
  if (trial.build.empty()) return std::nullopt;
  return trial;
}

void BuildTrial::NoteStop() {
  // Only onto a record that exists: a line on its own would be no record.
  if (!files_.FileExists(record_)) return;
  const std::unique_ptr<AppendFile> file = files_.OpenForAppend(record_);
  if (!file) {
    debug_line_.Say("Can't note the answer Stop in \"%s\": launchers waiting for it will ask again", {record_});
    return;
  }
  file->Write(std::string(kStopLine) + "\r\n");
}

void BuildTrial::End() {
  if (!files_.FileExists(record_)) return;
  if (const FileResult removed = patient_.Remove(record_); !removed) {
    debug_line_.Say("Can't remove the trial record \"%s\": %s", {record_, removed.text});
  }
}

}  // namespace duviradi
