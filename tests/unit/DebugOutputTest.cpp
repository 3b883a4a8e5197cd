#include <gtest/gtest.h>

#include <algorithm>

#include "cmdline/DebugOutput.h"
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

  void SetArguments(const std::string& arguments) {
    fake.environment.command_line = "C:\\Tools\\Launcher\\startduviradi.exe " + arguments;
    this->arguments = SplitCommandLine(fake.environment.command_line);
  }

  FakePlatform fake;
  StringList arguments;
  std::vector<std::string> standard_output;
  LauncherPath launcher{fake.environment};
  DebugOutput output{fake.files, fake.environment,
                     launcher,   fake.dialogs,
                     arguments,  [this](const std::string& line) { standard_output.push_back(line); }};
};

TEST_F(DebugOutputTest, WithoutArgumentOrVariableNothingIsOpened) {
  output.WriteDebugLine("%s is a file", "x");
  EXPECT_TRUE(fake.files.operations.empty());
  EXPECT_EQ(standard_output, (std::vector<std::string>{"x is a file\r\n"}));
}

TEST_F(DebugOutputTest, FirstLogArgumentChoosesAndLinesAreAppendedWithCrLf) {
  fake.files.AddFile("C:\\work\\launch.log", "earlier\r\n");
  SetArguments("--debug-log=launch.log --debug-log=C:\\logs\\other.log");
  fake.environment.variables["startduviradi*_debuglog"] = "C:\\logs\\env.log";
  output.WriteDebugLine("Adding \"%s\" as a parameter", "-r");
  output.WriteDebugLine({"a", "b", "c"});
  EXPECT_EQ(fake.files.Content("C:\\work\\launch.log"), "earlier\r\nAdding \"-r\" as a parameter\r\nabc\r\n");
  EXPECT_TRUE(standard_output.empty());
}

TEST_F(DebugOutputTest, VariableNamedAfterTheLauncherChoosesWithoutArgument) {
  SetArguments("--debug-log= --debug-log=C:\\logs\\ignored.log");
  fake.environment.module_file_name = "C:\\Tools\\my.launcher.exe";
  fake.environment.variables["my.launcher*_debuglog"] = "C:\\logs\\env.log";
  output.WriteDebugLine("%s", "line");
  EXPECT_EQ(fake.files.Content("C:\\logs\\env.log"), "line\r\n");
  EXPECT_FALSE(fake.files.Has("C:\\logs\\ignored.log"));
}

TEST_F(DebugOutputTest, MissingFolderOpensNothingSaysNothingAndTriesAgain) {
  SetArguments("--debug-log=C:\\later\\x.log");
  output.WriteDebugLine("%s", "dropped");
  EXPECT_FALSE(fake.files.Has("C:\\later\\x.log"));
  EXPECT_TRUE(fake.dialogs.shown.empty());
  fake.files.AddDirectory("C:\\later");
  output.WriteDebugLine("%s", "kept");
  EXPECT_EQ(fake.files.Content("C:\\later\\x.log"), "kept\r\n");
}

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

TEST_F(DebugOutputTest, StandardOutputLinesNeverReachTheLogFile) {
  SetArguments("--debug-log=C:\\logs\\x.log");
  output.WriteDebugLine("%s", "file line");
  output.WriteStdoutDebugLine("TCorvaneManager.Run starting ", std::string("C:\\x.exe"), " ...");
  EXPECT_EQ(fake.files.Content("C:\\logs\\x.log"), "file line\r\n");
}

}  // namespace
}  // namespace duviradi
