#pragma once

// Text rules shared by every part of the launcher: splitting and quoting
// command lines the way the IDE does, formatting, and ASCII case folding.

#include <cstdint>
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

// The IDE's command line quotes three kinds of text by three rules, all
// here. They differ, and the IDE relies on every byte of each:
// A file name with a control character, a blank or a double quote is
// enclosed in double quotes, with each double quote inside doubled.
std::string QuoteFileName(const std::string& name);
// A passed-on parameter holding any character from 1 to 32 is enclosed in
// double quotes as it is (a double quote inside is not doubled).
std::string QuoteIdeItem(const std::string& item);
// The executable's path is enclosed in double quotes when it holds a blank.
std::string QuoteProgramPath(const std::string& path);

// The value's last `digits` hexadecimal digits, leading zeros kept.
std::string HexDigits(std::uint64_t value, std::size_t digits, bool upper_case);

// A system message as the user should read it: without the line end the
// system adds, "%1" filled with `insert`, every other insert ("%2" to
// "%99") left out. "%0" and a "%" without digits stay as they are.
std::string FillSystemMessage(std::string_view message, std::string_view insert);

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
