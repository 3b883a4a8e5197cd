/*
 * Runs the launcher in a sandbox and compares the debug log it leaves with the exact text
 * expected. An argument names the log or, without one, an environment variable does. A log that
 * can't be opened, whether that passes silently or is reported, must still let the IDE run once
 * and leave exit code 0.
 */
#include <sstream>

#include "tests/e2e/E2eFixture.h"

namespace duviradi::testkit {
namespace {

class DebugLogE2eTest : public E2eTest {
 protected:
  DebugLogE2eTest() { sandbox.InstallIde(); }
};

TEST_F(DebugLogE2eTest, ArgumentChoosesTheLogAndLinesAreAppendedWithCrLf) {
  sandbox.WriteFile("launch.log", "earlier run\r\n");
  const LauncherResult result = sandbox.Run("--nsc new.src --debug-log=launch.log");
  EXPECT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(sandbox.ReadFile("launch.log"),
            "earlier run\r\nAdding \"new.src\" as a parameter\r\nAdding \"--debug-log=launch.log\" as a parameter\r\n");
}

TEST_F(DebugLogE2eTest, EnvironmentVariableChoosesTheLogWithoutArgument) {
  RunOptions options;
  options.environment["startduviradi*_debuglog"] = sandbox.Path("env.log");
  sandbox.Run("--nsc -x", {}, options);
  EXPECT_EQ(sandbox.ReadFile("env.log"), "Adding \"-x\" as a parameter\r\n");
}

TEST_F(DebugLogE2eTest, LogInAMissingFolderWritesNothingAndSaysNothing) {
  const LauncherResult result = sandbox.Run("--nsc --debug-log=missing\\launch.log");
  EXPECT_TRUE(result.dialogs.empty()) << result.DialogsSaid();
  EXPECT_FALSE(sandbox.Exists("missing"));
  EXPECT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.exit_code, 0u);
}

TEST_F(DebugLogE2eTest, LogThatIsAFolderIsReportedOnce) {
  sandbox.MakeDirectory("logdir");
  // Four arguments would each add a line, so a report per failed line would show four dialogs
  // instead of one.
  const LauncherResult result = sandbox.Run("--nsc a b c --debug-log=logdir");
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "Error");
  EXPECT_EQ(result.dialogs[0].dialog.AllText(), "Cannot open file: " + sandbox.Path("logdir"));
  EXPECT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.exit_code, 0u);
}

TEST_F(DebugLogE2eTest, LauncherAndIdeShareTheLogWithoutLosingALine) {
  const std::string log = sandbox.Path("shared.log");
  sandbox.Script({"0 log " + log + " 1000"});
  sandbox.Run("--nsc one two --debug-log=" + log);
  std::istringstream lines(sandbox.ReadFile("shared.log"));
  int launcher_lines = 0;
  int ide_lines = 0;
  int next_ide_line = 0;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty());
    // getline cuts at the \n and leaves the \r, so a line ended by \n alone fails here.
    ASSERT_EQ(line.back(), '\r') << line;
    line.pop_back();
    if (line.rfind("Adding ", 0) == 0) {
      ++launcher_lines;
    } else {
      // The number rises only on IDE lines, so launcher lines may fall anywhere between them,
      // while a lost, doubled or torn IDE line breaks the match.
      ASSERT_EQ(line, "ide line " + std::to_string(next_ide_line++));
      ++ide_lines;
    }
  }
  // One line each for "one", "two" and the --debug-log argument; --nsc leaves none.
  EXPECT_EQ(launcher_lines, 3);
  EXPECT_EQ(ide_lines, 1000);
}

}  // namespace
}  // namespace duviradi::testkit
