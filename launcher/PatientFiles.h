#pragma once

// File steps of the swap that wait out what passes: a virus scanner holding
// a new executable for a moment, a build tool closing its output. A step
// that fails because the file is in use is tried again after growing pauses
// (the launcher's windows keep answering meanwhile), one that is denied only
// briefly; any other failure is final at once.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace duviradi {

// 50 ms, doubling: about 3 s in all before a failure is reported.
inline constexpr std::array<std::uint32_t, 6> kInUsePausesMs = {50, 100, 200, 400, 800, 1600};
// Access denied is mostly for good (a folder this user may not change), but
// a program's file also refuses a rename for a moment while the program
// starts or ends: the first pauses only, about a third of a second.
inline constexpr std::size_t kDeniedPauses = 3;
// Free names tried for a running program's file before giving up.
inline constexpr int kMoveAsideTries = 8;

class PatientFiles {
 public:
  PatientFiles(FileSystem& files, Clock& clock) : files_(files), clock_(clock) {}

  FileResult Rename(const std::string& from, const std::string& to);
  // Clears the read-only attribute first: a build copied from a read-only
  // place keeps it, and Windows refuses to delete such a file.
  FileResult Remove(const std::string& path);
  // Deletes the file (waiting out a hold as every step does), or, while a
  // program still runs from it (Windows lets such a file be renamed but not
  // deleted), moves it aside under the first free name `<stem>.N.exe` that
  // takes it. Done when the path is free afterwards.
  FileResult RemoveOrMoveAside(const std::string& path);
  // Deletes the files earlier swaps moved aside beside `path`, where nothing
  // runs from them any more; says nothing about those still in use.
  void RemoveMovedAside(const std::string& path);
  FileResult ReadHead(const std::string& path, std::size_t max_bytes, FileHead& head);

 private:
  template <class Attempt>
  FileResult Patiently(Attempt attempt);

  FileSystem& files_;
  Clock& clock_;
};

// "C:\x\app/duviradi.old.exe", 3 -> "C:\x\app/duviradi.old.3.exe".
std::string MovedAsideName(const std::string& path, int number);
// Whether `name` is `MovedAsideName(path, N)` for some N >= 1.
bool IsMovedAsideName(const std::string& path, const std::string& name);

}  // namespace duviradi
