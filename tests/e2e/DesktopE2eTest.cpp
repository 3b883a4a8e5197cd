// The launcher as a good citizen of the desktop: its windows answer other
// programs' broadcasts at every moment, and arguments reach the IDE exactly.

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/UniqueHandle.h"
#include "tests/e2e/E2eFixture.h"

namespace duviradi::testkit {
namespace {

// Whether `window` belongs to a launcher, by its process's program file.
bool IsLaunchersWindow(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  wchar_t image[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!QueryFullProcessImageNameW(process.Get(), 0, image, &length)) return false;
  const std::wstring name(image, length);
  const std::wstring launcher = L"startduviradi.exe";
  return name.size() >= launcher.size() &&
         _wcsicmp(name.c_str() + name.size() - launcher.size(), launcher.c_str()) == 0;
}

// Every 100 ms sends WM_NULL to every top-level window, one after another
// as a broadcast does (an installer, the Control Panel), each with the
// broadcast's 200 ms time-out, and keeps the longest answer of a launcher's
// window. A broadcast's whole time is the sum over all the desktop's
// windows: under the emulator each answer costs a few milliseconds of
// every process's emulated code, so the whole can pass 200 ms while every
// window answers at once. Timing each window tells a launcher that stops
// answering from a desktop that is merely slow.
class BroadcastProbe {
 public:
  BroadcastProbe()
      : thread_([this] {
          while (!stop_) {
            std::vector<HWND> windows;
            EnumWindows(&AddWindow, reinterpret_cast<LPARAM>(&windows));
            for (HWND window : windows) {
              const DWORD before = GetTickCount();
              DWORD_PTR result = 0;
              SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 200, &result);
              const DWORD took = GetTickCount() - before;
              if (took > longest_ && IsLaunchersWindow(window)) longest_ = took;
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
  int Probes() const { return probes_; }

 private:
  static BOOL CALLBACK AddWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
  }

  std::atomic<bool> stop_ = false;
  std::atomic<DWORD> longest_ = 0;
  std::atomic<int> probes_ = 0;
  std::thread thread_;
};

TEST_F(E2eTest, BroadcastsAreAnsweredAtEveryMomentOfARun) {
  sandbox.InstallIde();
  for (const char* arguments : {"", "--nsc", "-r", "--nsc -r"}) {
    sandbox.Script({"0 sleep 3000"});
    BroadcastProbe probe;
    const LauncherResult result = sandbox.Run(arguments);
    probe.Stop();
    ASSERT_EQ(result.runs.size(), 1u) << arguments;
    EXPECT_GT(probe.Probes(), 10) << arguments;
    // 200 ms is the time-out: a window that does not answer costs that much.
    // A timing bound: under a load of about 15 an answer took 201 and 231 ms
    // once, and passed when run again; the run again the Windows presets
    // give a failing test is kept for such bounds.
    EXPECT_LT(probe.Longest(), 200u) << arguments;
    RecordProperty(std::string("longest_answer_ms") + arguments, static_cast<int>(probe.Longest()));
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

TEST_F(E2eTest, ItemWithATabStaysOneItem) {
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

TEST_F(E2eTest, SplashUncoveredDuringTheStartPauseShowsItsPictureAgain) {
  sandbox.InstallIde();
  // The stand-in says when it runs: from then on the launcher is in its 2 s start pause.
  const std::string started_name = "Local\\DuvirADI.Test.IdeStarted." + std::to_string(GetCurrentProcessId());
  const win32::UniqueHandle started(CreateEventW(nullptr, TRUE, FALSE, win32::Widen(started_name).c_str()));
  ASSERT_TRUE(started);
  sandbox.Script({"0 signal " + started_name + " sleep 3000"});
  std::vector<std::uint32_t> before, covered, after;
  std::thread user([&] {
    // Its window class tells the launcher's splash; nothing else has it.
    std::optional<WindowSeen> splash;
    for (int i = 0; i < 500 && !splash; ++i) {
      Sleep(10);
      const HWND window = FindWindowW(L"StartDuvirADI.Splash", nullptr);
      if (window == nullptr || !IsWindowVisible(window)) continue;
      splash.emplace();
      splash->window = window;
      GetWindowRect(window, &splash->rect);
    }
    if (!splash || WaitForSingleObject(started.Get(), 30000) != WAIT_OBJECT_0) return;
    before = Capture(splash->rect);
    // Each picture is taken as soon as the screen shows it: the window
    // system maps and paints on its own time, longer on a loaded machine.
    const auto capture_until = [&](bool same_as_before) {
      std::vector<std::uint32_t> seen = Capture(splash->rect);
      for (DWORD began = GetTickCount(); (seen == before) != same_as_before && GetTickCount() - began < 800;) {
        Sleep(20);
        seen = Capture(splash->rect);
      }
      return seen;
    };
    std::atomic<bool> seen_covered = false;
    std::thread cover([&] { CoverUntil(splash->rect, seen_covered, 1000); });
    covered = capture_until(false);
    seen_covered = true;
    cover.join();
    after = capture_until(true);
  });
  const LauncherResult result = sandbox.Run("");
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
