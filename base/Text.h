#pragma once

// Text rules shared by every part of the launcher: splitting and quoting
// command lines the way the IDE does, formatting, and ASCII case folding.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace duviradi {

using StringList = std::vector<std::string>;

// Splits a process command line into arguments: outside double quotes a run
// of characters with codes 1 to 32 separates arguments, a double quote turns
// quoting on or off, and two double quotes in a row are dropped without
// changing the quoting. Argument 0 is the program itself.
StringList SplitCommandLine(std::string_view command_line);
// Characters 1 to 32: what separates arguments outside quotes.
bool IsArgumentSeparator(char c);

// Quotes a name when the IDE's splitting would otherwise break it up: names
// with a control character, a blank or a double quote are enclosed in double
// quotes, with each double quote inside doubled.
std::string QuoteFileName(const std::string& name);

// Replaces each "%s" of the format, in order, with the next value.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values);

bool StartsWith(std::string_view text, std::string_view prefix);
// Windows compares names and options with only the ASCII letters folded:
// every comparison of the launcher folds the same way.
char LowerAscii(char c);
char UpperAscii(char c);
std::string UpperAsciiText(std::string_view text);
// Compares with the letters a to z taken as equal to A to Z.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool ContainsIgnoringCase(const StringList& list, std::string_view value);

}  // namespace duviradi
