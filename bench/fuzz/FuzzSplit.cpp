// Splitting never fails, and every argument it yields that holds no double
// quote or control character survives quoting and splitting unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Text.h"

using namespace duviradi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string command_line(reinterpret_cast<const char*>(data), size);
  const StringList arguments = SplitCommandLine(command_line);
  StringList kept = {"launch.exe"};
  for (const std::string& argument : arguments) {
    bool plain = !argument.empty();
    for (unsigned char c : argument) plain = plain && c > 31 && c != '"';
    if (plain) kept.push_back(argument);
  }
  std::string joined;
  for (const std::string& argument : kept) joined += (joined.empty() ? "" : " ") + QuoteFileName(argument);
  if (SplitCommandLine(joined) != kept) std::abort();
  return 0;
}
