#include "launcher/PatientFiles.h"

#include <optional>
#include <utility>

#include "base/Text.h"
#include "base/WindowsPath.h"

namespace duviradi {
namespace {

std::string WithoutExtension(const std::string& path) { return path.substr(0, path.size() - 4); }

}  // namespace

std::string MovedAsideName(const std::string& path, int number) {
  return WithoutExtension(path) + "." + std::to_string(number) + ".exe";
}

bool IsMovedAsideName(const std::string& path, const std::string& name) {
  const std::string stem = WithBackslashes(WithoutExtension(path)) + ".";
  const std::string candidate = WithBackslashes(name);
  if (candidate.size() <= stem.size() + 4) return false;
  if (!EqualsIgnoringAsciiCase(candidate.substr(0, stem.size()), stem)) return false;
  if (!EqualsIgnoringAsciiCase(candidate.substr(candidate.size() - 4), ".exe")) return false;
  const std::string number = candidate.substr(stem.size(), candidate.size() - 4 - stem.size());
  return number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0';
}

template <class Attempt>
FileResult PatientFiles::Patiently(Attempt attempt) {
  FileResult result = attempt();
  for (std::size_t i = 0; i < kInUsePausesMs.size(); ++i) {
    const bool passes = result.error == FileError::kInUse || (result.error == FileError::kDenied && i < kDeniedPauses);
    if (!passes) break;
    clock_.Pause(kInUsePausesMs[i]);
    result = attempt();
  }
  return result;
}

FileResult PatientFiles::Rename(const std::string& from, const std::string& to) {
  return Patiently([&] { return files_.RenameFile(from, to); });
}

FileResult PatientFiles::Remove(const std::string& path) {
  // A delete tried again after a pause must still delete the file it meant:
  // a launcher the folder's lock does not reach (a share without byte-range
  // locks) may have put another build under the name meanwhile. A swap is
  // rare; the one look costs little.
  const std::optional<std::string> meant = files_.FileIdentity(path);
  bool first = true;
  return Patiently([&]() -> FileResult {
    if (!std::exchange(first, false) && meant) {
      if (const std::optional<std::string> now = files_.FileIdentity(path); now && now != meant)
        return {FileError::kOther, "Another file took its place meanwhile, and was left as it is."};
    }
    files_.ClearReadOnly(path);
    return files_.RemoveFile(path);
  });
}

FileResult PatientFiles::RemoveOrMoveAside(const std::string& path) {
  files_.ClearReadOnly(path);
  const FileResult removed = files_.RemoveFile(path);
  if (removed || removed.error != FileError::kDenied) {
    // Done, or held for a moment (a scanner, a copy): waited out like every
    // other step, never moved aside while another program has it open.
    return removed ? removed : Remove(path);
  }
  // Denied: a program runs from it, which lets it be renamed. A name that
  // can't be used (a folder, an entry being deleted) may be followed by one
  // that can; a folder this user may not change refuses them all, so only a
  // few are tried.
  int tries = 0;
  for (int number = 1; number < 1000 && tries < kMoveAsideTries; ++number) {
    const std::string aside = MovedAsideName(path, number);
    if (files_.FileExists(aside) || files_.DirectoryExists(aside)) continue;
    ++tries;
    if (files_.RenameFile(path, aside)) return {};
  }
  return removed;
}

void PatientFiles::RemoveMovedAside(const std::string& path) {
  const std::string pattern = WithoutExtension(path) + ".*.exe";
  for (const std::string& found : files_.FilesMatching(pattern)) {
    // The system's wildcards match more than they seem to (short names, a
    // dot that matches the end): only our own names are touched.
    if (!IsMovedAsideName(path, found)) continue;
    files_.ClearReadOnly(found);
    files_.RemoveFile(found);
  }
}

FileResult PatientFiles::ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head) {
  return Patiently([&] { return files_.ReadHead(path, max_bytes, head); });
}

}  // namespace duviradi
