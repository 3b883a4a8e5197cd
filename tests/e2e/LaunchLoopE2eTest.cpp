/*
 * Runs the launcher in a sandbox and checks which IDE build it starts, with what command line,
 * what it asks or reports, and its own exit status. The base fixture puts the launcher in place
 * but no IDE, so a test lays out its builds, and where needed a script of exit statuses, before it
 * calls Run. The result then holds the dialogs seen and the runs recorded. Tests of the choice
 * between two builds share a fixture that installs both under different build ids.
 */
#include "tests/e2e/E2eFixture.h"

namespace duviradi::testkit {
namespace {

using LaunchLoopE2eTest = E2eTest;

TEST_F(LaunchLoopE2eTest, OnlyTheInstalledIdeStartsWithTheExactCommandLine) {
  sandbox.InstallIde();
  const LauncherResult result = sandbox.Run("--nsc");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_TRUE(result.dialogs.empty());
  // Compared to the letter, including the mixed slashes of the path and the two blanks before
  // --debug-log=. The launcher's own --nsc is not handed on.
  EXPECT_EQ(result.CommandLines(), (std::vector<std::string>{DefaultExe() + kFlags + "  --debug-log="}));
}

TEST_F(LaunchLoopE2eTest, Status99RestartsAndAnyOtherStatusEnds) {
  sandbox.InstallIde();
  // The first run ends with 99 and brings a second, which ends with `last` and closes the loop. 98
  // and 100 are the neighbours of 99, so a range check in place of equality would show. The
  // launcher returns 0 even when the IDE ended with 1.
  for (const char* last : {"0", "1", "98", "100"}) {
    sandbox.Script({"99", last});
    const LauncherResult result = sandbox.Run("--nsc");
    EXPECT_EQ(result.exit_code, 0u) << last;
    // The restarted IDE gets the flags and one trailing blank, without the --debug-log= of the
    // first start.
    EXPECT_EQ(result.CommandLines(),
              (std::vector<std::string>{DefaultExe() + kFlags + "  --debug-log=", DefaultExe() + kFlags + " "}))
        << last;
  }
}

class ChoiceE2eTest : public E2eTest {
 protected:
  // The ids "installed" and "custom" come back in runs[0].build, which tells the tests which of
  // the two builds ran.
  ChoiceE2eTest() {
    sandbox.InstallIde("", "installed");
    sandbox.InstallIde("cfg\\bin", "custom");
  }
  std::string CustomExe() const { return sandbox.Path("cfg\\bin") + "\\app/duviradi.exe"; }
  LauncherResult Run(const DialogAnswer& answer = {}) { return sandbox.Run("--nsc --pcp=cfg", answer); }
};

TEST_F(ChoiceE2eTest, NewerCustomBuildStartsWithoutAQuestion) {
  // Ageing the installed build makes the custom one the newer; the next test ages the custom build
  // instead, and that brings the question.
  sandbox.Age("app\\duviradi.exe", 2);
  const LauncherResult result = Run();
  EXPECT_TRUE(result.dialogs.empty());
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "custom");
}

TEST_F(ChoiceE2eTest, OlderCustomBuildAsksWhichToStart) {
  sandbox.Age("cfg\\bin\\app\\duviradi.exe", 2);
  struct Case {
    int answer;
    const char* started;
  };
  // 6, 7 and 3 are the ids of the three buttons, checked below. 2 is IDCANCEL, which no button
  // here carries; like Abort it starts nothing, and the launcher still ends with 0.
  for (const Case c : {Case{6, "installed"}, Case{7, "custom"}, Case{3, ""}, Case{2, ""}}) {
    const LauncherResult result = Run([&c](const DialogSeen&) { return c.answer; });
    ASSERT_EQ(result.dialogs.size(), 1u) << c.answer;
    const DialogSeen& question = result.dialogs[0].dialog;
    EXPECT_EQ(question.caption, "Multiple DuvirADI found");
    EXPECT_EQ(question.ButtonCaptions(),
              (std::vector<std::string>{"Start system default", "Start my custom", "Abort"}));
    EXPECT_EQ(question.buttons[0].id, 6);
    EXPECT_EQ(question.buttons[1].id, 7);
    EXPECT_EQ(question.buttons[2].id, 3);
    const std::string text = question.AllText();
    // rfind from position 0 matches at the very start or not at all, so this is a prefix check. It
    // stops before the date, which differs from run to run.
    EXPECT_EQ(
        text.rfind("Which DuvirADI should be started?\r\rThe system default executable\r" + DefaultExe() + "\r(date: ",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(")\r\rOr your custom executable\r" + CustomExe() + "\r(date: "), std::string::npos) << text;
    EXPECT_EQ(result.exit_code, 0u);
    if (*c.started == '\0') {
      EXPECT_TRUE(result.runs.empty()) << c.answer;
    } else {
      ASSERT_EQ(result.runs.size(), 1u) << c.answer;
      EXPECT_EQ(result.runs[0].build, c.started);
    }
  }
}

TEST_F(ChoiceE2eTest, MissingInstalledIdeIsReportedThenTheCustomOneStarts) {
  DeleteFileW(win32::Widen(DefaultExe()).c_str());
  const LauncherResult result = Run();
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "System default is missing");
  EXPECT_EQ(result.dialogs[0].dialog.ButtonCaptions(), std::vector<std::string>{"OK"});
  EXPECT_EQ(result.dialogs[0].dialog.AllText(), "The system default DuvirADI executable \"" + DefaultExe() +
                                                    "\" is missing, but your customexecutable is still there:\r" +
                                                    CustomExe() + "\rThis will be started ...");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "custom");
}

TEST_F(LaunchLoopE2eTest, NoIdeAnywhereShowsFileNotFoundWithTheInstalledPath) {
  const LauncherResult result = sandbox.Run("--nsc");
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "File not found");
  EXPECT_EQ(result.dialogs[0].dialog.AllText(), "Can't find the DuvirADI executable " + DefaultExe());
  EXPECT_EQ(result.dialogs[0].dialog.ButtonCaptions(), std::vector<std::string>{"Abort"});
  EXPECT_TRUE(result.dialogs[0].dialog.has_icon);
  EXPECT_TRUE(result.runs.empty());
  // Finding no build is a failure with status 1, unlike Abort at the choice between two builds,
  // which ends with 0.
  EXPECT_EQ(result.exit_code, 1u);
}

TEST_F(LaunchLoopE2eTest, InstallationFolderWithABlankIsQuoted) {
  sandbox.InstallLauncher("Program Files\\Launcher");
  sandbox.InstallIde("Program Files\\Launcher");
  RunOptions options;
  options.launcher_folder = "Program Files\\Launcher";
  const LauncherResult result = sandbox.Run("--nsc", {}, options);
  // The quotes enclose the path alone; the flags follow outside them. DefaultExe() can't serve
  // here, since it names the build under the sandbox root.
  EXPECT_EQ(result.CommandLines(), (std::vector<std::string>{"\"" + sandbox.Path("Program Files\\Launcher") +
                                                             "\\app/duviradi.exe\"" + kFlags + "  --debug-log="}));
}

TEST_F(LaunchLoopE2eTest, UnstartableIdeIsReportedAndEndsWithStatus1) {
  // The file exists, so the launcher gets past "File not found" and fails when it tries to start
  // it.
  sandbox.WriteFile("app\\duviradi.exe", "this is no program");
  const LauncherResult result = sandbox.Run("--nsc");
  EXPECT_FALSE(result.timed_out);
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_EQ(result.dialogs[0].dialog.caption, "Error");
  EXPECT_EQ(
      result.dialogs[0].dialog.AllText().rfind("Can't start the DuvirADI executable \"" + DefaultExe() + "\"\r", 0), 0u)
      << result.dialogs[0].dialog.AllText();
  // The system's reason is whole: no insert such as "%1" is left standing.
  EXPECT_EQ(result.dialogs[0].dialog.AllText().find('%'), std::string::npos) << result.dialogs[0].dialog.AllText();
  EXPECT_EQ(result.exit_code, 1u);
}

TEST_F(LaunchLoopE2eTest, OverlongCommandLineIsRefusedWithAClearMessage) {
  sandbox.InstallIde();
  // The word alone is below the 32766 of the message, so the launcher itself can be started with
  // it and reports the refusal in a dialog.
  const std::string word(20000, 'w');
  const LauncherResult result = sandbox.Run("--nsc " + word);
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_NE(result.dialogs[0].dialog.AllText().find("Windows accepts at most 32766"), std::string::npos)
      << result.dialogs[0].dialog.AllText().substr(0, 300);
  EXPECT_TRUE(result.runs.empty());
  EXPECT_EQ(result.exit_code, 1u);
}

}  // namespace
}  // namespace duviradi::testkit
