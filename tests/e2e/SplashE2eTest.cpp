#include <thread>

#include "tests/e2e/E2eFixture.h"
#include "tests/support/TimingRoom.h"

namespace duviradi::testkit {
namespace {

class SplashE2eTest : public E2eTest {
 protected:
  SplashE2eTest() { sandbox.InstallIde(); }

  static int TimesShown(const LauncherResult& result) {
    int shown = 0;
    for (const SplashSample& sample : result.splash) shown += sample.visible ? 1 : 0;
    return shown;
  }
};

TEST_F(SplashE2eTest, StandsCentredOnTopFromBeforeTheStartUntilTheIdeHasHadItsTime) {
  // The IDE runs 7 s: a splash that stays until it ends fails.
  constexpr std::int64_t kIdeRunMs = 7000;
  sandbox.Script({"0 sleep 7000"});
  // The launcher held where its splash has just appeared: no IDE may have
  // started by then, however late this test looks.
  sandbox.InstallLauncher("", DUVIRADI_HELD_SPLASH_EXE);
  sandbox.MakeDirectory("hold");
  RunOptions options;
  options.environment = {{"DUVIRADI_SPLASH_HOLD", sandbox.Path("hold")}};
  bool ide_ran_before_the_splash = true;
  std::jthread look([&] {
    for (const DWORD began = GetTickCount(); !sandbox.Exists("hold\\shown-1") && GetTickCount() - began < 60000;) {
      Sleep(10);
    }
    ide_ran_before_the_splash = !sandbox.ReadRecord().empty();
    sandbox.WriteFile("hold\\go-1", "");
  });
  const LauncherResult result = sandbox.Run("", {}, options);
  look.join();
  EXPECT_FALSE(ide_ran_before_the_splash) << "the IDE started before the splash was shown";
  ASSERT_EQ(result.runs.size(), 1u);
  ASSERT_GE(result.splash.size(), 2u);
  const SplashSample& shown = result.splash.front();
  EXPECT_TRUE(shown.visible);
  EXPECT_TRUE(shown.window.topmost);
  EXPECT_EQ(shown.window.rect.left, 735);
  EXPECT_EQ(shown.window.rect.top, 390);
  EXPECT_EQ(shown.window.rect.right - shown.window.rect.left, 450);
  EXPECT_EQ(shown.window.rect.bottom - shown.window.rect.top, 300);
  const std::int64_t ide_started = result.runs[0].start_tick;
  const SplashSample& gone = result.splash.back();
  EXPECT_FALSE(gone.visible);
  // The launcher's 2 s for the IDE to load lie between its own start and
  // the splash's going, however slowly the machine starts programs and
  // however late this test looks: a splash that goes as the IDE starts
  // fails wherever the launcher reaches the start within 2 s.
  EXPECT_GE(std::int64_t{gone.tick} - result.launched_tick, 2000);
  // ... and it goes while the IDE still runs: 2 s after the start, with
  // the span after which Windows calls a program not responding to spare.
  static_assert(kIdeRunMs >= 2000 + kNotRespondingMs);
  EXPECT_LT(std::int64_t{gone.tick} - ide_started, kIdeRunMs);
  EXPECT_EQ(TimesShown(result), 1);
  ReportFigure("splash_gone_after_ide_start_ms", std::int64_t{gone.tick} - ide_started);
}

TEST_F(SplashE2eTest, RestartOptionPausesWithTheSplashStanding) {
  const LauncherResult result = sandbox.Run("-r");
  ASSERT_EQ(result.runs.size(), 1u);
  ASSERT_FALSE(result.splash.empty());
  EXPECT_TRUE(result.splash.front().visible);
  // The pause lies between the launcher's start and the IDE's, however late
  // this test first sees the splash.
  EXPECT_GE(std::int64_t{result.runs[0].start_tick} - result.launched_tick, 2500);
  EXPECT_EQ(result.CommandLines(), (std::vector<std::string>{DefaultExe() + kFlags + " -r  --debug-log="}));
}

TEST_F(SplashE2eTest, NoSplashOptionsShowNoWindowAtAnyTime) {
  sandbox.Script({"99", "0"});
  for (const char* option : {"--nsc", "--NO-SPLASH-SCREEN"}) {
    const LauncherResult result = sandbox.Run(option);
    EXPECT_EQ(result.runs.size(), 2u);
    EXPECT_FALSE(result.SplashEverVisible()) << option;
  }
}

TEST_F(SplashE2eTest, AppearsAgainOnRestart) {
  sandbox.Script({"99 sleep 2500", "0 sleep 2500"});
  const LauncherResult result = sandbox.Run("");
  EXPECT_EQ(result.runs.size(), 2u);
  EXPECT_EQ(TimesShown(result), 2);
}

TEST_F(SplashE2eTest, HidesWhileTheQuestionWaitsInsteadOfCoveringIt) {
  sandbox.InstallIde("cfg\\bin", "custom");
  sandbox.Age("cfg\\bin\\app\\duviradi.exe", 2);
  const LauncherResult result = sandbox.Run("--pcp=cfg", [](const DialogSeen&) { return 3; });
  ASSERT_EQ(result.dialogs.size(), 1u);
  EXPECT_TRUE(result.SplashEverVisible());
  EXPECT_FALSE(result.dialogs[0].splash_visible);
  EXPECT_TRUE(result.runs.empty());
}

// COM and the libraries it brings load only for the picture: a start
// without the splash, the quickest there is, never pays for them.
TEST_F(SplashE2eTest, ComLoadsForTheSplashPictureOnly) {
  sandbox.Script({"0 parent-modules " + sandbox.Path("modules.txt")});
  for (const auto& [option, com_loaded] : {std::pair{"", true}, std::pair{"--nsc", false}}) {
    sandbox.WriteFile("modules.txt", "");  // no list left from the run before
    EXPECT_EQ(sandbox.Run(option).exit_code, 0u) << option;
    const std::string modules = sandbox.ReadFile("modules.txt");
    ASSERT_NE(modules.find("kernel32.dll\n"), std::string::npos) << option << ": no libraries listed";
    EXPECT_EQ(modules.find("ole32.dll\n") != std::string::npos, com_loaded) << option;
  }
}

}  // namespace
}  // namespace duviradi::testkit
