#pragma once

// Windows path text rules, kept platform-free so that every rule is tested
// natively with Windows-style inputs.

#include <functional>
#include <string>

namespace duviradi {

// Forward slashes become backslashes; Windows takes either.
std::string WithBackslashes(std::string path);

// Appends a backslash unless the text is empty or already ends in one.
std::string IncludeTrailingBackslash(const std::string& directory);

// Joins a name to a directory with exactly one backslash between them.
std::string JoinPath(const std::string& directory, const std::string& name);

// Everything up to and including the last backslash, slash or drive colon.
std::string DirectoryPart(const std::string& path);

// The name after the last backslash, slash or drive colon.
std::string FileNamePart(const std::string& path);

// Expands a path to an absolute one: slashes become backslashes, the drive
// letter is upper-cased, "." and ".." segments are resolved and a trailing
// backslash is kept. `drive_directory` gives the current directory of a
// drive other than the current one.
std::string ExpandPath(const std::string& path, const std::string& current_directory,
                       const std::function<std::string(char drive)>& drive_directory);

}  // namespace duviradi
