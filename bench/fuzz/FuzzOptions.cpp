// Reads the launcher's options from a fuzzed command line, builds the
// parameter string and the file-name text, and checks that every file name
// without a double quote or control character reaches the IDE unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmdline/IdeParameters.h"
#include "cmdline/LauncherOptions.h"
#include "tests/fakes/FakePlatform.h"

using namespace duviradi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testkit::FakePlatform fake;
  fake.environment.command_line = "launch.exe " + std::string(reinterpret_cast<const char*>(data), size);
  const StringList no_arguments;
  LauncherPath launcher(fake.environment);
  DebugOutput debug_output(fake.files, fake.environment, launcher, fake.application, no_arguments);
  const StringList arguments = SplitCommandLine(fake.environment.command_line);
  const LauncherOptionSources sources{arguments, [](const std::string& argument) { return argument.size() % 3 == 0; },
                                      [] { return std::string("C:\\Users\\U\\AppData\\Local\\corvane"); },
                                      debug_output};
  const LauncherRequest request = ReadLauncherOptions(sources);
  const std::string parameter_text = BuildIdeParameters(request.ide_parameters, true);

  const auto& names = request.file_names;
  StringList plain = {"ide.exe"};
  if (names) {
    for (const std::string& name : *names) {
      bool ok = true;
      for (unsigned char c : name) ok = ok && c > 31 && c != '"';
      if (ok) plain.push_back(name);
    }
  }
  std::optional<StringList> plain_names;
  if (plain.size() > 1) plain_names = StringList(plain.begin() + 1, plain.end());
  StringList expected = plain;
  expected.push_back("--debug-log=");
  if (SplitCommandLine("ide.exe " + BuildFileNameText(plain_names)) != expected) std::abort();
  if (parameter_text.rfind(std::string(kLauncherFlags), 0) != 0) std::abort();
  return 0;
}
