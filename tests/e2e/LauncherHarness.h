#pragma once

// Runs the real startduviradi.exe in a folder of its own with the stand-in
// IDE, answers its dialogs through the robot, and reports what the IDE
// received, which dialogs came up and when the splash window stood.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WindowsHeaders.h"
#include "tests/support/DialogRobot.h"

namespace duviradi::testkit {

struct IdeRun {
  std::string build;
  std::uint32_t start_tick = 0;
  std::string command_line;
};

struct DialogEvent {
  DialogSeen dialog;
  int pressed = 0;
  bool splash_visible = false;    // while the dialog waited for the answer
  std::uint32_t appeared_ms = 0;  // after the launcher's start
};

struct SplashSample {
  std::uint32_t tick;
  bool visible;
  WindowSeen window;
};

struct LauncherResult {
  std::uint32_t launched_tick = 0;  // just before the launcher's process was created
  std::uint32_t exit_code = 0;
  bool timed_out = false;
  bool killed = false;  // by RunOptions::kill_when
  std::vector<IdeRun> runs;
  std::vector<DialogEvent> dialogs;
  std::vector<SplashSample> splash;  // every change of the splash window's visibility

  bool SplashEverVisible() const;
  std::vector<std::string> CommandLines() const;
  std::vector<std::string> DialogCaptions() const;
  // Each dialog's caption and text, a line each: what a failing test shows.
  std::string DialogsSaid() const;
};

// Several launchers started at the same moment.
struct TogetherResult {
  std::vector<std::uint32_t> exit_codes;
  int stuck = 0;                          // still running at the time-out (then ended)
  int dialogs = 0;                        // of those, the ones that showed a dialog
  std::vector<std::string> dialog_texts;  // their captions and texts, for the failure message
  std::vector<IdeRun> runs;
};

// Answers a dialog with a button id; the default presses the first button.
using DialogAnswer = std::function<int(const DialogSeen&)>;
// An answer that presses nothing: the dialog stands until it goes on its own.
inline constexpr int kLeaveStanding = -1;

// Launchers that ran side by side, each answering its own dialogs.
struct CrowdResult {
  std::vector<std::uint32_t> exit_codes;
  std::vector<std::vector<DialogSeen>> dialogs;  // per launcher, in order
  int stuck = 0;                                 // still running at the time-out (then ended)
  std::vector<IdeRun> runs;

  std::size_t DialogCount() const;
};

struct RunOptions {
  std::string working_directory;                   // relative to the sandbox; "" = its root
  std::string launcher_folder;                     // where the launcher was installed
  std::string root;                                // the sandbox under another name; "" = Root()
  std::map<std::string, std::string> environment;  // set for this run only
  std::uint32_t timeout_ms = 60000;
  // Asked every 20 ms while the launcher runs: true kills it there, as a
  // user ending it in the task manager would.
  std::function<bool()> kill_when;
  // A window that tells of a wait (for the folder another launcher holds)
  // goes on its own: it is left standing, unseen, unless the test looks at it.
  bool see_told_waits = false;
};

class Sandbox {
 public:
  // A fresh folder under the temporary folder; `name` may hold blanks or
  // characters outside ASCII.
  explicit Sandbox(const std::string& name = "sandbox");
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const;

  // Copies `program` (the launcher as shipped, or a test's build of it) in as startduviradi.exe.
  void InstallLauncher(const std::string& folder = "", const std::string& program = DUVIRADI_LAUNCHER_EXE);
  // Puts the stand-in IDE at folder\app\duviradi.exe (or under another name).
  void InstallIde(const std::string& folder = "", const std::string& build = "original",
                  const std::string& name = "app/duviradi.exe");
  void WriteFile(const std::string& relative, const std::string& content);
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The names in a folder, sorted; the whole folder's state at a glance.
  std::vector<std::string> List(const std::string& relative) const;
  void MakeDirectory(const std::string& relative);
  // Sets the last-write time, in days before now.
  void Age(const std::string& relative, int days);
  // The stand-in's script: one "STATUS [ACTION ARG]..." line per run.
  void Script(const std::vector<std::string>& lines);

  LauncherResult Run(const std::string& arguments, const DialogAnswer& answer = {}, const RunOptions& options = {});
  // Starts `count` launchers at once and waits for all; none answers dialogs.
  // With `other_root` (the sandbox's folder under another name, say a second
  // drive letter), every second launcher is started through that name.
  TogetherResult RunTogether(int count, const std::string& arguments, std::uint32_t timeout_ms = 30000,
                             const std::string& other_root = "");
  // Starts one launcher per entry of `arguments` at once, calls `started`
  // (which may hold them up, say by holding a lock they need), then answers
  // each launcher's question once every other launcher still running waits
  // for the folder (and shows that it waits), and waits for all.
  CrowdResult RunCrowd(const std::vector<std::string>& arguments, const std::function<void()>& started,
                       const DialogAnswer& answer, std::uint32_t timeout_ms = 60000);
  // What the stand-in recorded, one entry per start (in another file where
  // its FAKEIDE_RECORD names one).
  std::vector<IdeRun> ReadRecord(const std::string& relative = "ide-record.txt") const;

 private:
  std::string root_;
};

// Whether `window` belongs to a process running `program` (a full path),
// so that launchers of tests running beside one another are told apart.
bool IsWindowOfProgram(HWND window, const std::string& program);
// Whether a launcher running `program` has its splash on screen.
bool SplashOfProgramVisible(const std::string& program);

// The build id the stand-in reports for a file, or "" when it is no stand-in.
std::string BuildOf(const std::string& bytes);
std::string LocalAppData();

}  // namespace duviradi::testkit
