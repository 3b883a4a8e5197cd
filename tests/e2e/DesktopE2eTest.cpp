// The launcher as a good citizen of the desktop: its windows answer other
// programs' broadcasts at every moment, and arguments reach the IDE exactly.

#include <atomic>
#include <thread>

#include "tests/e2e/E2eFixture.h"

namespace duviradi::testkit {
namespace {

// Broadcasts WM_NULL every 100 ms, as an installer or the Control Panel
// would, and keeps the longest time one took to be answered by all.
class BroadcastProbe {
 public:
  BroadcastProbe()
      : thread_([this] {
          while (!stop_) {
            const DWORD before = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 200, &result);
            const DWORD took = GetTickCount() - before;
            if (took > longest_) longest_ = took;
            ++probes_;
            Sleep(100);
          }
        }) {}
  ~BroadcastProbe() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  DWORD Longest() const { return longest_; }
  int Probes() const { return probes_; }

 private:
  std::atomic<bool> stop_ = false;
  std::atomic<DWORD> longest_ = 0;
  std::atomic<int> probes_ = 0;
  std::thread thread_;
};

TEST_F(E2eTest, BroadcastsAreAnsweredAtEveryMomentOfARun) {
  sandbox.InstallIde();
  // The first window of a fresh Wine session makes Wine bring up its own
  // desktop process, which answers a broadcast late (measured: 640 ms, before
  // the launcher had a window). That one start goes unprobed.
  sandbox.Run("");
  for (const char* arguments : {"", "--nsc", "-r", "--nsc -r"}) {
    sandbox.Script({"0 sleep 3000"});
    BroadcastProbe probe;
    const LauncherResult result = sandbox.Run(arguments);
    probe.Stop();
    ASSERT_EQ(result.runs.size(), 1u) << arguments;
    EXPECT_GT(probe.Probes(), 20) << arguments;
    // 200 ms is the probe's own time-out: a window that does not answer costs that much.
    EXPECT_LT(probe.Longest(), 200u) << arguments;
    RecordProperty(std::string("longest_broadcast_ms") + arguments, static_cast<int>(probe.Longest()));
  }
}

TEST_F(E2eTest, IdeThatBroadcastsIsNeverBlockedByItsLauncher) {
  sandbox.InstallIde();
  // Once right away (the launcher is still in its start pause) and once later.
  sandbox.Script({"0 broadcast sleep 2500 broadcast"});
  RunOptions options;
  options.timeout_ms = 20000;
  const LauncherResult result = sandbox.Run("", {}, options);
  EXPECT_FALSE(result.timed_out);
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.exit_code, 0u);
}

// "\xed\xa0\x80" is a lone high surrogate, "\xed\xb0\x80" a lone low one:
// valid in Windows names and command lines, carried inside as WTF-8.
TEST_F(E2eTest, LoneSurrogatesReachTheIdeUnchanged) {
  sandbox.InstallIde();
  sandbox.MakeDirectory("work");
  // A different, existing file: U+FFFD where the argument has the surrogate.
  sandbox.WriteFile("work\\e\xef\xbf\xbd" "f.txt", "x");
  const std::string parameter = "--name=a\xed\xa0\x80z";
  const std::string lookalike = "e\xed\xa0\x80" "f.txt";
  RunOptions options;
  options.working_directory = "work";
  const LauncherResult result = sandbox.Run(parameter + " " + lookalike + " --tail=\xed\xb0\x80", {}, options);
  ASSERT_EQ(result.runs.size(), 1u);
  // Both go on as parameters, code unit for code unit; the name is no file.
  // After them the file-name text, which takes every argument that is no option.
  EXPECT_EQ(result.runs[0].command_line, DefaultExe() + kFlags + " " + parameter + " " + lookalike +
                                             " --tail=\xed\xb0\x80 " + lookalike + " --debug-log=");
}

TEST_F(E2eTest, ItemWithATabStaysOneItem) {
  sandbox.InstallIde();
  const LauncherResult result = sandbox.Run("\"a\t--pcp=D:\\evil\" plain");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].command_line,
            DefaultExe() + kFlags + " \"a\t--pcp=D:\\evil\" plain \"a\t--pcp=D:\\evil\" plain --debug-log=");
}

}  // namespace
}  // namespace duviradi::testkit
