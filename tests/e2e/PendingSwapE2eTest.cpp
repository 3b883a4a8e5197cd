#include <set>

#include "tests/e2e/E2eFixture.h"
#include "tests/support/FileHolder.h"

namespace duviradi::testkit {
namespace {

const char* const kPending = "app\\duviradi.new.exe";
const char* const kCurrent = "app\\duviradi.exe";
const char* const kPrevious = "app\\duviradi.old.exe";

class SwapE2eTest : public E2eTest {
 protected:
  // Only adds files, so a test that lays out several cases in one sandbox clears the three names
  // first.
  void Lay(bool pending, bool current, bool previous) {
    if (pending) sandbox.InstallIde("", "new", kPending);
    if (current) sandbox.InstallIde("", "cur", kCurrent);
    if (previous) sandbox.InstallIde("", "old", kPrevious);
  }
  // The build under each of the three names, "" where there is none.
  std::vector<std::string> Builds() const {
    return {BuildOf(sandbox.ReadFile(kPending)), BuildOf(sandbox.ReadFile(kCurrent)),
            BuildOf(sandbox.ReadFile(kPrevious))};
  }
  // Gives the path as the launcher's messages spell it, with a slash before the file name:
  // app\duviradi.exe ends as app/duviradi.exe.
  std::string Name(const char* relative) const {
    std::string name = sandbox.Path("") + "\\" + relative;
    name[name.rfind('\\')] = '/';
    return name;
  }
};

struct SwapRow {
  bool pending, current, previous;
  const char* started;
  std::vector<std::string> after;  // pending, current, previous
};

TEST_F(SwapE2eTest, EveryRowOfTheTableOnRealFiles) {
  // Without a pending build nothing moves. Without a current one, the pending build takes its name
  // and "old" stays. With both, "cur" becomes the previous build, and in the last row it replaces
  // "old".
  const SwapRow rows[] = {
      {false, true, true, "cur", {"", "cur", "old"}},
      {true, false, true, "new", {"", "new", "old"}},
      {true, true, false, "new", {"", "new", "cur"}},
      {true, true, true, "new", {"", "new", "cur"}},
  };
  for (const SwapRow& row : rows) {
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(row.pending, row.current, row.previous);
    const LauncherResult result = sandbox.Run("--nsc");
    EXPECT_TRUE(result.dialogs.empty());
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].build, row.started);
    EXPECT_EQ(Builds(), row.after);
  }
}

TEST_F(SwapE2eTest, HeldFilesStopTheSwapLoseNothingAndTheNextStartCompletesIt) {
  const std::string pending = Name(kPending);
  const std::string current = Name(kCurrent);
  const std::string previous = Name(kPrevious);
  // The expected states follow the order of the swap: delete previous, rename current to previous,
  // rename pending to current. Holding the current file therefore stops it with "old" already
  // gone, and holding the pending one stops it with no current build but "cur" kept under the
  // previous name.
  const struct {
    const char* held;
    std::string message_start;
    std::vector<std::string> after_failure;
  } cases[] = {
      {kPrevious, "Can't delete \"" + previous + "\"\r", {"new", "cur", "old"}},
      {kCurrent, "Can't rename \"" + current + "\" to \"" + previous + "\"\r", {"new", "cur", ""}},
      {kPending, "Can't rename \"" + pending + "\" to \"" + current + "\"\r", {"new", "", "cur"}},
  };
  int tried = 0;
  int lost = 0;
  for (const auto& c : cases) {
    for (const char* name : {kPending, kCurrent, kPrevious}) DeleteFileW(win32::Widen(sandbox.Path(name)).c_str());
    Lay(true, true, true);
    // Taken after Lay, which has to write the file first.
    FileHolder holder(sandbox.Path(c.held));
    ASSERT_TRUE(holder.Holding());

    const LauncherResult failed = sandbox.Run("--nsc");
    ++tried;
    ASSERT_EQ(failed.dialogs.size(), 1u) << c.held;
    const DialogSeen& dialog = failed.dialogs[0].dialog;
    EXPECT_EQ(dialog.caption, "Error");
    EXPECT_EQ(dialog.ButtonCaptions(), std::vector<std::string>{"OK"});
    const std::string text = dialog.AllText();
    EXPECT_EQ(text.rfind(c.message_start, 0), 0u) << text;
    // The launcher's own line ends at \r; anything longer means the system's reason follows it.
    EXPECT_GT(text.size(), c.message_start.size()) << "no system text: " << text;
    EXPECT_TRUE(failed.runs.empty());
    EXPECT_EQ(failed.exit_code, 1u);
    // Nobody can read the held file: let go of it before looking at the disk.
    holder.Release();
    EXPECT_EQ(Builds(), c.after_failure) << c.held;
    const std::vector<std::string> builds = Builds();
    const std::set<std::string> kept(builds.begin(), builds.end());
    // "old" may go, since the swap replaces it; losing "new" or "cur" counts as a loss.
    if (kept.count("new") == 0 || kept.count("cur") == 0) ++lost;

    // Starts from what the failure left, with no new Lay: even {"new", "", "cur"} must end as {"",
    // "new", "cur"}.
    const LauncherResult retried = sandbox.Run("--nsc");
    EXPECT_TRUE(retried.dialogs.empty()) << c.held;
    ASSERT_EQ(retried.runs.size(), 1u);
    EXPECT_EQ(retried.runs[0].build, "new");
    EXPECT_EQ(Builds(), (std::vector<std::string>{"", "new", "cur"})) << c.held;
  }
  EXPECT_EQ(lost, 0) << "of " << tried << " failure cases";
  RecordProperty("swap_failure_cases_tried", tried);
  RecordProperty("swap_failure_cases_losing_a_build", lost);
}

TEST_F(SwapE2eTest, BuildLeftByTheIdeIsStartedOnRestart) {
  sandbox.InstallIde();
  // The first run leaves a pending build and exits with 99, which makes the launcher start the IDE
  // again; the second exits with 0 and ends it.
  sandbox.Script({"99 drop-pending second", "0"});
  const LauncherResult result = sandbox.Run("--nsc");
  ASSERT_EQ(result.runs.size(), 2u);
  EXPECT_EQ(result.runs[0].build, "original");
  EXPECT_EQ(result.runs[1].build, "second");
  EXPECT_EQ(Builds(), (std::vector<std::string>{"", "second", "original"}));
}

TEST_F(SwapE2eTest, PendingBuildInTheCustomFolderIsSwappedToo) {
  sandbox.InstallIde("cfg\\bin", "custom-old");
  sandbox.InstallIde("cfg\\bin", "custom-new", kPending);
  const LauncherResult result = sandbox.Run("--nsc --pcp=cfg");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].build, "custom-new");
  // Builds() looks only in the sandbox's own app folder, so the custom folder's previous build is
  // read by its path.
  EXPECT_EQ(BuildOf(sandbox.ReadFile(std::string("cfg\\bin\\") + kPrevious)), "custom-old");
}

}  // namespace
}  // namespace duviradi::testkit
