/*
 * Checks where debug lines end up: in a chosen log file, on standard output when none is chosen,
 * or held back while the choice is still open. SetArguments goes through the launcher's steps of
 * splitting the command line, reading the options and choosing the file, then hands the result to
 * the output under test. The tests write lines and look at the fake files, the dialogs and the
 * captured standard output.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cmdline/DebugOutput.h"
#include "cmdline/LauncherOptions.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testkit::FakePlatform;

class DebugOutputTest : public ::testing::Test {
 protected:
  DebugOutputTest() {
    fake.files.AddDirectory("C:\\work");
    fake.files.AddDirectory("C:\\logs");
  }

  // The launcher's arguments, read as the launcher reads them: its request
  // says which "--debug-log=" names the file.
  void SetArguments(const std::string& arguments) {
    fake.environment.command_line = "C:\\Tools\\Launcher\\startduviradi.exe " + arguments;
    // Reading the options may write debug lines of its own; a separate object takes them, so they
    // can't mix with the lines a test expects from output.
    DebugOutput unused(fake.files, fake.dialogs);
    const StringList list = SplitCommandLine(fake.environment.command_line);
    const std::string debug_log =
        ReadLauncherOptions({list, [](const std::string&) { return false; }, [] { return std::string(); }, unused})
            .debug_log;
    // The choice is made here, so a test sets its variables and module file name before calling
    // SetArguments.
    output.UseLogFile(DebugLogFile(debug_log, fake.environment, launcher));
  }

  // Declared first because launcher and output are built from it, and members are initialized in
  // order of declaration.
  FakePlatform fake;
  std::vector<std::string> standard_output;
  LauncherPath launcher{fake.environment};
  DebugOutput output{fake.files, fake.dialogs, [this](const std::string& line) { standard_output.push_back(line); }};
};

TEST_F(DebugOutputTest, WithoutArgumentOrVariableNothingIsOpened) {
  SetArguments("x");
  output.WriteDebugLine("%s is a file", "x");
  EXPECT_TRUE(fake.files.operations.empty());
  EXPECT_EQ(standard_output, (std::vector<std::string>{"x is a file\r\n"}));
}

// The first argument wins over both the second and the variable. Its relative name lands in
// C:\work, earlier content is kept, and the parts of a list are joined with nothing between them.
TEST_F(DebugOutputTest, FirstLogArgumentChoosesAndLinesAreAppendedWithCrLf) {
  fake.files.AddFile("C:\\work\\launch.log", "earlier\r\n");
  fake.environment.variables["startduviradi*_debuglog"] = "C:\\logs\\env.log";
  SetArguments("--debug-log=launch.log --debug-log=C:\\logs\\other.log");
  output.WriteDebugLine("Adding \"%s\" as a parameter", "-r");
  output.WriteDebugLine({"a", "b", "c"});
  EXPECT_EQ(fake.files.Content("C:\\work\\launch.log"), "earlier\r\nAdding \"-r\" as a parameter\r\nabc\r\n");
  EXPECT_TRUE(standard_output.empty());
}

// The empty first argument counts as the choice, so the second is ignored and the variable
// decides. Its name takes the module's file name without the last extension: my.launcher.exe gives
// my.launcher.
TEST_F(DebugOutputTest, VariableNamedAfterTheLauncherChoosesWithoutArgument) {
  fake.environment.module_file_name = "C:\\Tools\\my.launcher.exe";
  fake.environment.variables["my.launcher*_debuglog"] = "C:\\logs\\env.log";
  SetArguments("--debug-log= --debug-log=C:\\logs\\ignored.log");
  output.WriteDebugLine("%s", "line");
  EXPECT_EQ(fake.files.Content("C:\\logs\\env.log"), "line\r\n");
  EXPECT_FALSE(fake.files.Has("C:\\logs\\ignored.log"));
}

// The line written while the folder is missing is lost, not held for later: only "kept" is in the
// file.
TEST_F(DebugOutputTest, MissingFolderOpensNothingSaysNothingAndTriesAgain) {
  SetArguments("--debug-log=C:\\later\\x.log");
  output.WriteDebugLine("%s", "dropped");
  EXPECT_FALSE(fake.files.Has("C:\\later\\x.log"));
  EXPECT_TRUE(fake.dialogs.shown.empty());
  fake.files.AddDirectory("C:\\later");
  output.WriteDebugLine("%s", "kept");
  EXPECT_EQ(fake.files.Content("C:\\later\\x.log"), "kept\r\n");
}

// A directory stands under the log's name, so its parent folder exists but opening fails. Unlike a
// missing folder, this is final: the second line causes neither another open nor another dialog.
TEST_F(DebugOutputTest, UnopenableLogIsReportedOnceAndLinesAreDropped) {
  fake.files.AddDirectory("C:\\logs\\adir");
  SetArguments("--debug-log=C:\\logs\\adir");
  output.WriteDebugLine("%s", "one");
  output.WriteDebugLine("%s", "two");
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].caption, "Error");
  EXPECT_EQ(fake.dialogs.shown[0].text, "Cannot open file: C:\\logs\\adir");
  EXPECT_EQ(fake.dialogs.shown[0].buttons.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].buttons[0].modal_result, ModalResult::kOk);
  EXPECT_EQ(std::count(fake.files.operations.begin(), fake.files.operations.end(), "open C:\\logs\\adir"), 1);
}

// The command line that names the file is read with lines of its own
// ("Adding ... as a parameter"): they reach the file first, in their order.
TEST_F(DebugOutputTest, LinesWrittenBeforeTheFileIsKnownReachItFirst) {
  // No UseLogFile call has been made on this object yet, so its lines wait in memory and reach
  // neither a file nor standard output.
  DebugOutput early(fake.files, fake.dialogs, [this](const std::string& line) { standard_output.push_back(line); });
  early.WriteDebugLine("%s", "one");
  early.WriteDebugLine({"tw", "o"});
  EXPECT_TRUE(fake.files.operations.empty());
  early.UseLogFile("C:\\logs\\x.log");
  early.WriteDebugLine("%s", "three");
  EXPECT_EQ(fake.files.Content("C:\\logs\\x.log"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(standard_output.empty());
}

TEST_F(DebugOutputTest, StandardOutputLinesNeverReachTheLogFile) {
  SetArguments("--debug-log=C:\\logs\\x.log");
  output.WriteDebugLine("%s", "file line");
  output.WriteStdoutDebugLine("TCorvaneManager.Run starting ", std::string("C:\\x.exe"), " ...");
  EXPECT_EQ(fake.files.Content("C:\\logs\\x.log"), "file line\r\n");
}

}  // namespace
}  // namespace duviradi
