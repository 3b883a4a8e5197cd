// The launcher as a good citizen of the desktop: its windows answer other
// programs' broadcasts at every moment, and arguments reach the IDE exactly.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/E2eFixture.h"
#include "tests/support/TimingRoom.h"

namespace duviradi::testkit {
namespace {

using DesktopE2eTest = E2eTest;

// Every 100 ms sends WM_NULL to every top-level window, one after another
// as a broadcast does (an installer, the Control Panel), and keeps the
// longest answer of a launcher's window. Other windows get a broadcast's
// 200 ms; a launcher's window gets the span after which Windows calls it not
// responding, so a window that stops answering is told from a desktop that
// is merely slow (under the emulator each answer costs a few milliseconds
// of every process's emulated code).
class BroadcastProbe {
 public:
  explicit BroadcastProbe(const std::string& launcher)
      : launcher_(launcher), thread_([this] {
          while (!stop_) {
            std::vector<HWND> windows;
            EnumWindows(&AddWindow, reinterpret_cast<LPARAM>(&windows));
            for (HWND window : windows) {
              const bool launchers = IsWindowOfProgram(window, launcher_);
              const DWORD before = GetTickCount();
              DWORD_PTR result = 0;
              const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                                        launchers ? kNotRespondingMs : 200, &result) != 0;
              const DWORD took = GetTickCount() - before;
              if (!launchers) continue;
              // A window that went meanwhile answers nothing, and is no fault.
              if (!answered && GetLastError() == ERROR_TIMEOUT) ++unanswered_;
              if (took > longest_) longest_ = took;
              if (answered) {
                const std::lock_guard lock(mutex_);
                answers_.push_back({before, before + took});
              }
            }
            ++probes_;
            Sleep(100);
          }
        }) {}
  ~BroadcastProbe() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The longest a launcher's window took to answer.
  DWORD Longest() const { return longest_; }
  // A launcher's windows that gave no answer within kNotRespondingMs.
  int Unanswered() const { return unanswered_; }
  int Probes() const { return probes_; }
  // Whether a launcher's window was asked and answered between the two ticks.
  bool AnsweredWithin(std::uint32_t from, std::uint32_t to) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(answers_.begin(), answers_.end(), [&](const Answer& answer) {
      return std::int64_t{answer.asked} >= from && std::int64_t{answer.done} <= to;
    });
  }

 private:
  static BOOL CALLBACK AddWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
  }

  struct Answer {
    DWORD asked, done;
  };
  const std::string launcher_;
  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
  std::atomic<bool> stop_ = false;
  std::atomic<DWORD> longest_ = 0;
  std::atomic<int> unanswered_ = 0;
  std::atomic<int> probes_ = 0;
  std::thread thread_;
};

TEST_F(DesktopE2eTest, BroadcastsAreAnsweredAtEveryMomentOfARun) {
  sandbox.InstallIde();
  for (const char* arguments : {"", "--nsc", "-r", "--nsc -r"}) {
    sandbox.Script({"0 sleep 3000"});
    BroadcastProbe probe(sandbox.Path("startduviradi.exe"));
    const LauncherResult result = sandbox.Run(arguments);
    probe.Stop();
    ASSERT_EQ(result.runs.size(), 1u) << arguments;
    EXPECT_GT(probe.Probes(), 10) << arguments;
    EXPECT_EQ(probe.Unanswered(), 0) << arguments;
    EXPECT_LT(probe.Longest(), kNotRespondingMs) << arguments;
    ReportFigure(std::string("longest_broadcast_answer_ms[") + arguments + "]", probe.Longest());
    // The pauses answer as they go, not once they are over: the "-r" pause
    // (2.5 s from the splash's appearance) and the start pause (2 s from
    // the IDE's start until the splash goes), each given most of its span.
    if (result.splash.size() < 2) continue;
    const std::uint32_t shown = result.splash.front().tick;
    const std::uint32_t gone = result.splash.back().tick;
    if (std::string(arguments) == "-r") {
      EXPECT_TRUE(probe.AnsweredWithin(shown, shown + 2000)) << "nothing answered in the -r pause";
    }
    const std::uint32_t ide_started = result.runs[0].start_tick;
    if (std::int64_t{gone} - 300 - ide_started >= 500) {
      EXPECT_TRUE(probe.AnsweredWithin(ide_started, gone - 300))
          << arguments << ": nothing answered in the start pause";
    }
  }
}

TEST_F(DesktopE2eTest, IdeThatBroadcastsIsNeverBlockedByItsLauncher) {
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
TEST_F(DesktopE2eTest, LoneSurrogatesReachTheIdeUnchanged) {
  sandbox.InstallIde();
  sandbox.MakeDirectory("work");
  // A different, existing file: U+FFFD where the argument has the surrogate.
  sandbox.WriteFile(
      "work\\e\xef\xbf\xbd"
      "f.txt",
      "x");
  const std::string parameter = "--name=a\xed\xa0\x80z";
  const std::string lookalike =
      "e\xed\xa0\x80"
      "f.txt";
  RunOptions options;
  options.working_directory = "work";
  const LauncherResult result = sandbox.Run(parameter + " " + lookalike + " --tail=\xed\xb0\x80", {}, options);
  ASSERT_EQ(result.runs.size(), 1u);
  // Both go on as parameters, code unit for code unit; the name is no file.
  // After them the file-name text, which takes every argument that is no option.
  EXPECT_EQ(result.runs[0].command_line, DefaultExe() + kFlags + " " + parameter + " " + lookalike +
                                             " --tail=\xed\xb0\x80 " + lookalike + " --debug-log=");
}

TEST_F(DesktopE2eTest, ItemWithATabStaysOneItem) {
  sandbox.InstallIde();
  const LauncherResult result = sandbox.Run("\"a\t--pcp=D:\\evil\" plain");
  ASSERT_EQ(result.runs.size(), 1u);
  EXPECT_EQ(result.runs[0].command_line,
            DefaultExe() + kFlags + " \"a\t--pcp=D:\\evil\" plain \"a\t--pcp=D:\\evil\" plain --debug-log=");
}

// The screen's pixels in a rectangle, as the user sees them.
std::vector<std::uint32_t> Capture(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                    static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(width) * height);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

// Covers the rectangle with a black top-most window of this process, as
// another program's window would, until `done` says so (at most
// `milliseconds`), then takes it away again.
void CoverUntil(const RECT& rect, const std::atomic<bool>& done, DWORD milliseconds) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = L"DuvirADI.Cover";
  RegisterClassExW(&window_class);
  const HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"DuvirADI.Cover", L"", WS_POPUP, rect.left,
                                     rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  const DWORD until = GetTickCount() + milliseconds;
  while (!done.load() && GetTickCount() < until) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  DestroyWindow(cover);
}

// The screen in `rect` once it shows what `wanted` says (or after
// kNotRespondingMs): the window system maps and paints on its own time,
// longer on a loaded machine.
std::vector<std::uint32_t> CaptureOnce(const RECT& rect,
                                       const std::function<bool(const std::vector<std::uint32_t>&)>& wanted) {
  std::vector<std::uint32_t> seen = Capture(rect);
  for (const DWORD began = GetTickCount(); !wanted(seen) && GetTickCount() - began < kNotRespondingMs;) {
    Sleep(20);
    seen = Capture(rect);
  }
  return seen;
}

// The launcher is held with its splash shown, its thread handling messages
// as in every wait of the launcher's, while another window covers the
// splash and goes again.
TEST_F(DesktopE2eTest, SplashUncoveredShowsItsPictureAgain) {
  sandbox.InstallLauncher("", DUVIRADI_HELD_SPLASH_EXE);
  sandbox.InstallIde();
  sandbox.MakeDirectory("hold");
  RunOptions options;
  options.environment = {{"DUVIRADI_SPLASH_HOLD", sandbox.Path("hold")}, {"DUVIRADI_SPLASH_HOLD_ANSWERING", "1"}};
  std::vector<std::uint32_t> before, covered, after;
  // Joined however the test ends: a run that throws fails the test, rather
  // than ending the test program with a thread still running.
  std::jthread user([&] {
    for (const DWORD began = GetTickCount(); !sandbox.Exists("hold\\shown-1") && GetTickCount() - began < 60000;) {
      Sleep(10);
    }
    // Its window class tells the launcher's splash; nothing else has it.
    const HWND splash = FindWindowW(L"StartDuvirADI.Splash", nullptr);
    RECT rect{};
    if (splash != nullptr && IsWindowVisible(splash) && GetWindowRect(splash, &rect)) {
      // Settled: two looks alike.
      std::vector<std::uint32_t> previous;
      before = CaptureOnce(
          rect, [&](const std::vector<std::uint32_t>& seen) { return std::exchange(previous, seen) == seen; });
      std::atomic<bool> seen_covered = false;
      std::thread cover([&] { CoverUntil(rect, seen_covered, 2 * kNotRespondingMs); });
      covered = CaptureOnce(rect, [&](const std::vector<std::uint32_t>& seen) { return seen != before; });
      seen_covered = true;
      cover.join();
      after = CaptureOnce(rect, [&](const std::vector<std::uint32_t>& seen) { return seen == before; });
    }
    sandbox.WriteFile("hold\\go-1", "");
  });
  const LauncherResult result = sandbox.Run("", {}, options);
  user.join();
  ASSERT_EQ(result.runs.size(), 1u);
  ASSERT_FALSE(before.empty()) << "the splash was never seen";
  EXPECT_NE(covered, before) << "the cover did not cover the splash";
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) differing += before[i] != after[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "of " << before.size() << " pixels";
}

}  // namespace
}  // namespace duviradi::testkit
