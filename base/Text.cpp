/*
 * Cuts command lines into arguments, quotes text for them, fills message and format templates, and
 * folds ASCII case. The functions share no state; each works from its parameters alone.
 * IsArgumentSeparator decides both where SplitCommandLine cuts and when QuoteIdeItem adds quotes,
 * and the comparisons rest on LowerAscii, so a change to either helper reaches its callers.
 */
#include "base/Text.h"

#include <algorithm>

namespace duviradi {

// Code 0 is no separator, and neither are bytes from 128 up, so multi-byte characters stay whole
// inside an argument.
bool IsArgumentSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

StringList SplitCommandLine(std::string_view command_line) {
  StringList arguments;
  std::size_t i = 0;
  const std::size_t n = command_line.size();
  for (;;) {
    while (i < n && IsArgumentSeparator(command_line[i])) ++i;
    if (i >= n) break;
    std::string argument;
    bool quoted = false;
    while (i < n) {
      const char c = command_line[i];
      if (c == '"') {
        // The pair is tested before the single quote, so quoting stays as it was: "a""b c" gives
        // the one argument ab c.
        if (i + 1 < n && command_line[i + 1] == '"') {
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (!quoted && IsArgumentSeparator(c)) break;
      argument += c;
      ++i;
    }
    // Added even when empty: a pair of quotes standing alone between blanks still counts as an
    // argument. An unclosed quote makes the argument run to the end of the line.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string QuoteFileName(const std::string& name) {
  // Without the cast, bytes from 128 up would be negative where char is signed and would count as
  // control characters.
  const bool needs_quotes =
      std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32 || c == '"'; });
  if (!needs_quotes) return name;
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string HexDigits(std::uint64_t value, std::size_t digits, bool upper_case) {
  const char* const alphabet = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text(digits, '0');
  // Fills from the right, four bits a step: 0x1A2B with two digits gives "2B", and places beyond
  // the value stay '0'.
  for (std::size_t i = digits; i > 0; --i, value >>= 4) text[i - 1] = alphabet[value & 15];
  return text;
}

std::string QuoteIdeItem(const std::string& item) {
  return std::any_of(item.begin(), item.end(), IsArgumentSeparator) ? '"' + item + '"' : item;
}

std::string QuoteProgramPath(const std::string& path) {
  return path.find(' ') != std::string::npos ? '"' + path + '"' : path;
}

std::string FillSystemMessage(std::string_view message, std::string_view insert) {
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ')) {
    message.remove_suffix(1);
  }
  // Copies the view as it is now, so it must come after the trimming above.
  const auto is_digit = [message](std::size_t at) {
    return at < message.size() && message[at] >= '0' && message[at] <= '9';
  };
  std::string filled;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '%' || !is_digit(i + 1) || message[i + 1] == '0') {
      filled += message[i];
      continue;
    }
    // Takes in the whole number first, so that "%12" is dropped as insert 12 and not read as "%1"
    // followed by a 2.
    std::size_t end = i + 1;
    while (is_digit(end)) ++end;
    if (message.substr(i + 1, end - i - 1) == "1") filled += insert;
    i = end - 1;
  }
  return filled;
}

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  std::size_t from = 0;
  // Stops when either side runs out: "%s in %s" with the single value "a" gives "a in %s", and
  // surplus values are ignored. The search resumes in the format, so a "%s" inside a value is not
  // replaced.
  for (auto at = format.find("%s"); at != std::string_view::npos && value != values.end();
       at = format.find("%s", from)) {
    text.append(format.substr(from, at - from)).append(*value++);
    from = at + 2;
  }
  return text.append(format.substr(from));
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAsciiText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, as std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool ContainsIgnoringCase(const StringList& list, std::string_view value) {
  return std::any_of(list.begin(), list.end(),
                     [value](const std::string& item) { return EqualsIgnoringAsciiCase(item, value); });
}

}  // namespace duviradi
