/*
 * Checks how the launcher sorts its command line: which arguments reach the IDE, which it keeps
 * for itself, and which debug lines it writes on the way. Argument lists go through
 * ReadLauncherOptions with a file check and a default folder supplied by the test, and fields of
 * the resulting LauncherRequest are compared. One table covers the IDE's parameters, the process
 * id, the splash and the debug lines; a second covers the pause, the configuration folder and the
 * file names. ParseProcessId is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include "cmdline/LauncherOptions.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testkit::FakePlatform;

// The arguments given and what must come out: the IDE's parameters after quoting, in order, and
// the debug lines without their line ends. A process id of 0 also stands for none given or one
// that could not be parsed.
struct OptionsCase {
  const char* name;
  StringList arguments;  // after the launcher itself
  StringList parameters;
  std::int32_t process_id;
  bool splash_wanted;
  std::vector<std::string> debug_lines;
};

class ReadLauncherOptionsTest : public ::testing::TestWithParam<OptionsCase> {
 protected:
  // The file check asks for names under C:\work, so readme.txt counts as an existing file there.
  // The file -foo exists too, so that the case with that argument shows the leading dash deciding,
  // not the file check.
  ReadLauncherOptionsTest() {
    fake.files.AddFile("C:\\work\\readme.txt");
    fake.files.AddFile("C:\\work\\-foo");
    fake.files.AddDirectory("C:\\Work");
    debug_output.UseLogFile(std::nullopt);
  }

  FakePlatform fake;
  std::vector<std::string> lines;
  // Built from fake, so it must stay declared after it: members are initialized in declaration
  // order. The callback cuts the last two characters, the line end, so that the tables can give
  // plain text.
  DebugOutput debug_output{fake.files, fake.dialogs,
                           [this](const std::string& line) { lines.push_back(line.substr(0, line.size() - 2)); }};
};

TEST_P(ReadLauncherOptionsTest, SortsEveryArgument) {
  const OptionsCase& c = GetParam();
  StringList arguments = {"C:\\Tools\\Launcher\\startduviradi.exe"};
  // The launcher's own path comes first, as in a real command line; no expected list contains it,
  // so the reader has to skip it.
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const LauncherOptionSources sources{
      arguments,
      [this](const std::string& a) { return fake.files.FileExists("C:\\work\\" + a); },
      [] { return std::string("C:\\Users\\U\\AppData\\Local\\corvane"); },
      debug_output,
  };
  const LauncherRequest request = ReadLauncherOptions(sources);
  EXPECT_EQ(request.ide_parameters, c.parameters);
  EXPECT_EQ(request.previous_process_id, c.process_id);
  EXPECT_EQ(request.splash_wanted, c.splash_wanted);
  // The whole list is compared, so an extra line fails too: a process id that parses and a splash
  // option must write none.
  EXPECT_EQ(lines, c.debug_lines);
}

struct RequestCase {
  StringList arguments;  // after the launcher itself
  bool pause;
  const char* primary_config_path;
  // No value means that no name was given; it is not the same as an empty list.
  std::optional<StringList> file_names;
};

// Read in the same pass as the parameters: the pause, the configuration
// folder as given (without the quotes the IDE's copy gets) and the names.
TEST_F(ReadLauncherOptionsTest, RequestComesFromTheSamePass) {
  // For the configuration folder the last spelling given wins, even when it is empty:
  // --primary-config-path=B followed by --pcp= leaves an empty path. The pause option is matched
  // whole and in either letter case, so -R pauses and -rx does not, while --PCP is not taken for
  // the folder option. An argument that begins with a quote is no option and counts as a name.
  const RequestCase cases[] = {
      {{}, false, "", std::nullopt},
      {{"-R"}, true, "", std::nullopt},
      {{"-rx", "x-r"}, false, "", StringList{"x-r"}},
      {{"--pcp=A", "--primary-config-path=B"}, false, "B", std::nullopt},
      {{"--primary-config-path=B", "--pcp="}, false, "", std::nullopt},
      {{"--PCP=D:\\x"}, false, "", std::nullopt},
      {{"--pcp=C:\\My Config"}, false, "C:\\My Config", std::nullopt},
      {{"--pcp=C:\\a\tb", "-r"}, true, "C:\\a\tb", std::nullopt},
      {{"\"--pcp=C:\\x\""}, false, "", StringList{"\"--pcp=C:\\x\""}},
      // Names whether or not they exist; options and empty arguments never.
      {{"readme.txt", "-r", "", "C:\\My Docs\\n.txt", "new.src"},
       true,
       "",
       StringList{"readme.txt", "C:\\My Docs\\n.txt", "new.src"}},
  };
  for (const RequestCase& c : cases) {
    StringList arguments = {"C:\\Tools\\Launcher\\startduviradi.exe"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The file check says no to everything, so the names expected above can't depend on it.
    const LauncherOptionSources sources{arguments, [](const std::string&) { return false; },
                                        [] { return std::string("C:\\cfg"); }, debug_output};
    const LauncherRequest request = ReadLauncherOptions(sources);
    // front() is not allowed on an empty list, so the case without arguments gets a label of its
    // own.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(request.pause, c.pause) << shown;
    EXPECT_EQ(request.primary_config_path, c.primary_config_path) << shown;
    EXPECT_EQ(request.file_names, c.file_names) << shown;
  }
}

// What --debug adds for the default folder used by the table: the folder, a backslash and
// debug.log.
const char* const kDebugLog = "--debug-log=C:\\Users\\U\\AppData\\Local\\corvane\\debug.log";

// An exact --debug puts the log item before itself at each occurrence, so two of them give four
// parameters. A process id that fails to parse resets an earlier good one: 5 and then x ends at 0.
// An existing file gets a line but isn't passed on. Quotes are added to the parameter only, so the
// lines show the bare text; a blank, a tab or the byte 0x01 brings quotes, 0x7f and the UTF-8
// bytes do not. The case names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadLauncherOptionsTest,
    ::testing::Values(
        OptionsCase{"None", {}, {}, 0, true, {}},
        OptionsCase{"Debug", {"--debug"}, {kDebugLog, "--debug"}, 0, true, {"Adding \"--debug\" as a parameter"}},
        OptionsCase{"DebugWithPcp",
                    {"--debug", "--pcp=D:\\cfg"},
                    {kDebugLog, "--debug", "--pcp=D:\\cfg"},
                    0,
                    true,
                    {"Adding \"--debug\" as a parameter", "Adding \"--pcp=D:\\cfg\" as a parameter"}},
        OptionsCase{"TwoDebug",
                    {"--debug", "--debug"},
                    {kDebugLog, "--debug", kDebugLog, "--debug"},
                    0,
                    true,
                    {"Adding \"--debug\" as a parameter", "Adding \"--debug\" as a parameter"}},
        OptionsCase{"NotDebug",
                    {"--DEBUG", "--debug=1"},
                    {"--DEBUG", "--debug=1"},
                    0,
                    true,
                    {"Adding \"--DEBUG\" as a parameter", "Adding \"--debug=1\" as a parameter"}},
        OptionsCase{"Pid", {"--ferraide-pid=1234"}, {}, 1234, true, {}},
        OptionsCase{"PidBlanksAndSign", {"--ferraide-pid= \t-5"}, {}, -5, true, {}},
        OptionsCase{"PidGarbage", {"--ferraide-pid=12x"}, {}, 0, true, {"Failed to parse --ferraide-pid=12x"}},
        OptionsCase{"PidEmpty", {"--ferraide-pid="}, {}, 0, true, {"Failed to parse --ferraide-pid="}},
        OptionsCase{"PidLastWins", {"--ferraide-pid=5", "--ferraide-pid=7"}, {}, 7, true, {}},
        OptionsCase{"PidLastFails",
                    {"--ferraide-pid=5", "--ferraide-pid=x"},
                    {},
                    0,
                    true,
                    {"Failed to parse --ferraide-pid=x"}},
        OptionsCase{"PidCapitals",
                    {"--FERRAIDE-PID=5"},
                    {"--FERRAIDE-PID=5"},
                    0,
                    true,
                    {"Adding \"--FERRAIDE-PID=5\" as a parameter"}},
        OptionsCase{"NoSplash", {"--NSC", "--No-Splash-Screen"}, {}, 0, false, {}},
        OptionsCase{"NotNoSplash", {"--nsc=1"}, {"--nsc=1"}, 0, true, {"Adding \"--nsc=1\" as a parameter"}},
        OptionsCase{"ExistingFile", {"readme.txt"}, {}, 0, true, {"readme.txt is a file"}},
        OptionsCase{"MissingFile", {"new.src"}, {"new.src"}, 0, true, {"Adding \"new.src\" as a parameter"}},
        OptionsCase{"Directory", {"C:\\Work"}, {"C:\\Work"}, 0, true, {"Adding \"C:\\Work\" as a parameter"}},
        OptionsCase{"Empty", {""}, {""}, 0, true, {"Adding \"\" as a parameter"}},
        OptionsCase{"DashIsNeverAFile", {"-foo"}, {"-foo"}, 0, true, {"Adding \"-foo\" as a parameter"}},
        OptionsCase{"BlankOrControlCharacterIsQuotedAfterwards",
                    {"--pcp=C:\\My Config", "a\t--pcp=D:\\evil", "x\x01y", "\x7f\xc3\xa9"},
                    {"\"--pcp=C:\\My Config\"", "\"a\t--pcp=D:\\evil\"", "\"x\x01y\"", "\x7f\xc3\xa9"},
                    0,
                    true,
                    {"Adding \"--pcp=C:\\My Config\" as a parameter", "Adding \"a\t--pcp=D:\\evil\" as a parameter",
                     "Adding \"x\x01y\" as a parameter", "Adding \"\x7f\xc3\xa9\" as a parameter"}},
        OptionsCase{"RestartPauseStays", {"-r"}, {"-r"}, 0, true, {"Adding \"-r\" as a parameter"}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// The folder ends in a backslash here and must not get a second one before debug.log. The blank in
// it puts the whole item in quotes, the option name included.
TEST(ReadLauncherOptionsQuotingTest, DefaultDirectoryWithBlankQuotesTheGeneratedItem) {
  FakePlatform fake;
  DebugOutput debug_output{fake.files, fake.dialogs};
  const StringList arguments = {"launch.exe", "--debug"};
  const LauncherOptionSources sources{arguments, [](const std::string&) { return false; },
                                      [] { return std::string("C:\\Users\\A B\\corvane\\"); }, debug_output};
  EXPECT_EQ(ReadLauncherOptions(sources).ide_parameters,
            (StringList{"\"--debug-log=C:\\Users\\A B\\corvane\\debug.log\"", "--debug"}));
}

// The debug log is the first "--debug-log=" argument's; it stays a
// parameter for the IDE like any other.
TEST(ReadLauncherOptionsQuotingTest, FirstDebugLogArgumentNamesTheLog) {
  FakePlatform fake;
  DebugOutput debug_output{fake.files, fake.dialogs};
  const auto read = [&](const StringList& arguments) {
    return ReadLauncherOptions(
        {arguments, [](const std::string&) { return false; }, [] { return std::string(); }, debug_output});
  };
  // The capital spelling is passed on but doesn't name the log, so a.log is taken although it
  // comes second. Unlike the process id, where the last one counts, the first match decides.
  const LauncherRequest both = read({"launch.exe", "--DEBUG-LOG=up.log", "--debug-log=a.log", "--debug-log=b.log"});
  EXPECT_EQ(both.debug_log, "a.log");
  EXPECT_EQ(both.ide_parameters, (StringList{"--DEBUG-LOG=up.log", "--debug-log=a.log", "--debug-log=b.log"}));
  // An empty first value still counts as the first match; b.log must not replace it.
  EXPECT_EQ(read({"launch.exe", "--debug-log=", "--debug-log=b.log"}).debug_log, "");
  EXPECT_EQ(read({"launch.exe", "x.txt"}).debug_log, "");
}

// No expected value means that the text is refused.
struct PidCase {
  const char* text;
  std::optional<std::int32_t> expected;
};

// Blanks and tabs may lead, then a sign, then digits up to the end: even a trailing blank refuses
// the text. The limits are checked from both sides: 2147483647 passes and 2147483648 doesn't,
// -2147483648 passes and -2147483649 doesn't. The number of twenty nines doesn't fit in 64 bits
// either, so computing in a wider integer alone would not catch it.
TEST(ParseProcessIdTest, AcceptsSignedDecimalWithin32Bits) {
  const PidCase cases[] = {
      {"1234", 1234},
      {"1949", 1949},  // every digit, 9 included
      {"4096", 4096},  // and 0
      {"  42", 42},
      {"\t+7", 7},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12x", std::nullopt},
      {"12 ", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const PidCase& c : cases) EXPECT_EQ(ParseProcessId(c.text), c.expected) << "text: " << c.text;
}

}  // namespace
}  // namespace duviradi
