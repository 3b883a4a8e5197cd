/*
 * Writes the lines by which a lock's holder tells other launchers who it is, reads them back, and
 * words the waiting message from them. A line that is missing or cut short reads as an empty
 * field.
 */
#include "launcher/FolderLockText.h"

#include "base/Text.h"
#include "base/WindowsPath.h"

namespace duviradi {
namespace {

// The value of the line "KEY: value", when the text has the whole line: a
// holder killed while writing leaves a line cut short.
std::string Field(std::string_view text, std::string_view key) {
  const std::size_t line = text.find(key);
  if (line == std::string_view::npos) return {};
  const std::size_t start = line + key.size();
  const std::size_t end = text.find("\r\n", start);
  return end == std::string_view::npos ? std::string() : std::string(text.substr(start, end - start));
}

}  // namespace

std::string LockFileIn(const std::string& directory) { return JoinPath(directory, "app/duviradi.lock"); }

std::string LockFileText(const LockHolder& holder) {
  return FormatText("Start DuvirADI holds this folder's builds\r\nmachine: %s\r\nuser: %s\r\nprocess: %s\r\ndoing: %s\r\n",
                    {holder.machine, holder.user, holder.process, holder.doing});
}

std::optional<LockHolder> ReadLockFileText(std::string_view text) {
  // Each key starts with a line feed, so "user: " inside another line's value is not taken for the
  // field. The heading line gives the machine line its line feed too.
  LockHolder holder{Field(text, "\nmachine: "), Field(text, "\nuser: "), Field(text, "\nprocess: "),
                    Field(text, "\ndoing: ")};
  // The machine line is written first of the fields, so a text cut short before its end names no
  // holder.
  if (holder.machine.empty()) return std::nullopt;
  return holder;
}

std::string WaitingForFolderText(const std::optional<LockHolder>& holder, const std::string& directory) {
  // Trailing separators are dropped for display, but never below three characters: "C:\x\" becomes
  // "C:\x", while "C:\" stays whole.
  std::string folder = directory;
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  if (!holder) return FormatText("Waiting for another DuvirADI to finish with the builds in \"%s\".", {folder});
  return FormatText("Waiting for DuvirADI on %s (user %s) to finish %s in \"%s\".",
                    {holder->machine, holder->user, holder->doing.empty() ? "its work" : holder->doing, folder});
}

}  // namespace duviradi
