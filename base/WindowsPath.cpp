/*
 * Works on Windows paths purely as text, with the current directories handed in by the caller.
 * ExpandPath first turns slashes into backslashes, then puts the right base before a relative
 * path, and passes the result to Normalise. Normalise sets the root apart with SplitRoot and
 * resolves the remaining segments. The helpers in the unnamed namespace look for backslashes only,
 * so the conversion has to come first.
 */
#include "base/WindowsPath.h"

#include <utility>
#include <vector>

#include "base/Text.h"

namespace duviradi {
namespace {

bool StartsWithDrive(const std::string& path) {
  const char letter = UpperAscii(path.empty() ? '\0' : path[0]);
  return path.size() >= 2 && letter >= 'A' && letter <= 'Z' && path[1] == ':';
}

// Splits an absolute path into its root ("C:" or "\\server\share") and the
// rest, which begins with a backslash or is empty.
std::pair<std::string, std::string> SplitRoot(const std::string& path) {
  if (StartsWithDrive(path)) {
    return {std::string{UpperAscii(path[0]), ':'}, path.substr(2)};
  }
  if (path.rfind("\\\\", 0) == 0) {
    // \\server\share, without the backslashes that end an empty share or server.
    const auto server_end = path.find('\\', 2);
    // With no backslash after the server, the whole path is the root. For "\\server\share\x" the
    // root ends before "\x".
    const auto share_end = server_end == std::string::npos ? server_end : path.find('\\', server_end + 1);
    std::string root = path.substr(0, share_end);
    while (root.size() > 2 && root.back() == '\\') root.pop_back();
    return {root, path.substr(root.size())};
  }
  return {"", path};
}

// Rebuilds the path from its segments, which also drops doubled backslashes. A ".." with nothing
// left to remove is ignored, so "C:\..\a" becomes "C:\a" and the root is never left.
std::string Normalise(const std::string& absolute, bool keep_trailing_backslash) {
  const auto [root, rest] = SplitRoot(absolute);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= rest.size()) {
    auto end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    const std::string segment = rest.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    // When the last segment reaches the end, this steps one past it, which ends the loop.
    start = end + 1;
  }
  std::string result = root;
  for (const std::string& segment : segments) result += '\\' + segment;
  // A drive's root is "C:\"; a network root stands without a backslash
  // unless the path asked for one.
  const bool drive_root = root.size() == 2 && root[1] == ':';
  // One condition for both reasons, so "C:\" gets a single backslash, and "C:\a\.." becomes "C:\"
  // although it does not end in one.
  if ((keep_trailing_backslash && !rest.empty()) || (segments.empty() && drive_root)) result += '\\';
  return result;
}

}  // namespace

std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string IncludeTrailingBackslash(const std::string& directory) {
  if (directory.empty() || directory.back() == '\\') return directory;
  return directory + '\\';
}

// An empty directory adds no backslash, so the name stays relative.
std::string JoinPath(const std::string& directory, const std::string& name) {
  return IncludeTrailingBackslash(directory) + name;
}

std::string DirectoryPart(const std::string& path) {
  const auto last = path.find_last_of("\\/:");
  return last == std::string::npos ? std::string{} : path.substr(0, last + 1);
}

// Complements DirectoryPart: the two results joined give the path again. The name is empty when
// the path ends in a separator.
std::string FileNamePart(const std::string& path) { return path.substr(DirectoryPart(path).size()); }

std::string ExpandPath(const std::string& path, const std::string& current_directory,
                       const std::function<std::string(char drive)>& drive_directory) {
  const std::string given = WithBackslashes(path);
  const std::string current = WithBackslashes(current_directory);
  std::string absolute;
  if (StartsWithDrive(given)) {
    const char drive = UpperAscii(given[0]);
    const std::string rest = given.substr(2);
    if (!rest.empty() && rest[0] == '\\') {
      absolute = std::string{drive, ':'} + rest;
    } else {
      // A drive without a backslash is relative to that drive's own directory: with "C:\w"
      // current, "c:x" becomes "C:\w\x", while "d:x" asks drive_directory for 'D'.
      std::string base = (StartsWithDrive(current) && UpperAscii(current[0]) == drive)
                             ? current
                             : WithBackslashes(drive_directory(drive));
      // An answer that names no drive, such as an empty one, falls back to the drive's root.
      if (!StartsWithDrive(base)) base = std::string{drive, ':', '\\'};
      absolute = JoinPath(base, rest);
    }
  } else if (given.rfind("\\\\", 0) == 0) {
    absolute = given;
  } else if (!given.empty() && given[0] == '\\') {
    // A single leading backslash starts from the current root, which may be a network share: "\x"
    // in "\\server\share\d" becomes "\\server\share\x".
    absolute = SplitRoot(current).first + given;
  } else {
    absolute = JoinPath(current, given);
  }
  // Judged by the given text, since JoinPath may have added a backslash of its own: "C:" expands
  // to "C:\w", not "C:\w\".
  const bool trailing = !given.empty() && given.back() == '\\';
  return Normalise(absolute, trailing);
}

}  // namespace duviradi
