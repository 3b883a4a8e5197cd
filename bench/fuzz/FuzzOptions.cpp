// Reads the launcher's options from a fuzzed command line, builds the
// IDE's command line, and checks that every file name
// without a double quote or control character reaches the IDE unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmdline/IdeParameters.h"
#include "cmdline/LauncherOptions.h"
#include "tests/fakes/FakePlatform.h"

using namespace duviradi;

// Puts the fuzzed bytes behind a fixed program name, so they can only become arguments 1 and up,
// then reads the options from them. The fuzzed parameters go only into the restart line, of which
// just the fixed start is checked; the first-start line is built from the file names alone, so its
// split result can be compared exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testkit::FakePlatform fake;
  fake.environment.command_line = "launch.exe " + std::string(reinterpret_cast<const char*>(data), size);
  DebugOutput debug_output(fake.files, fake.dialogs);
  debug_output.UseLogFile(std::nullopt);
  const StringList arguments = SplitCommandLine(fake.environment.command_line);
  // Stands in for the disk: an argument whose length divides by 3 counts as an existing file.
  // "abc" is then only a file name, while "abcd" becomes a parameter as well.
  const LauncherOptionSources sources{arguments, [](const std::string& argument) { return argument.size() % 3 == 0; },
                                      [] { return std::string("C:\\Users\\U\\AppData\\Local\\corvane"); },
                                      debug_output};
  const LauncherRequest request = ReadLauncherOptions(sources);
  const std::string again = IdeCommandLine("ide.exe", request.ide_parameters, request.file_names, IdeStart::kAgain);

  const auto& names = request.file_names;
  StringList plain = {"ide.exe"};
  if (names) {
    for (const std::string& name : *names) {
      bool ok = true;
      // The unsigned type matters: bytes from 128 up would be negative in a signed char and fail
      // the test.
      for (unsigned char c : name) ok = ok && c > 31 && c != '"';
      if (ok) plain.push_back(name);
    }
  }
  std::optional<StringList> plain_names;
  if (plain.size() > 1) plain_names = StringList(plain.begin() + 1, plain.end());
  StringList expected = {"ide.exe", "--no-splash-screen", "--started-by-startferraide"};
  expected.insert(expected.end(), plain.begin() + 1, plain.end());
  expected.push_back("--debug-log=");
  if (SplitCommandLine(IdeCommandLine("ide.exe", {}, plain_names, IdeStart::kFirst)) != expected) std::abort();
  if (again.rfind("ide.exe" + std::string(kLauncherFlags), 0) != 0) std::abort();
  return 0;
}
