#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Processes.h"
#include "tests/e2e/BuildMarker.h"
#include "tests/support/StartProgram.h"
#include "tests/support/TimingRoom.h"
#include "tests/support/WinePath.h"

namespace duviradi::win32 {
namespace {

class ProcessesTest : public ::testing::Test {
 protected:
  ProcessesTest() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    script_ = Narrow(temp) + "duviradi-script-" + std::to_string(GetCurrentProcessId()) + ".txt";
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", Widen(script_).c_str());
  }
  ~ProcessesTest() override {
    SetEnvironmentVariableW(L"FAKEIDE_SCRIPT", nullptr);
    DeleteFileW(Widen(script_).c_str());
  }
  void Script(const std::string& line) { std::ofstream(Widen(script_).c_str()) << line << "\n"; }

  std::string script_;
  CallbackFailures failures;
  Win32Processes processes{failures};
};

TEST_F(ProcessesTest, ReportsTheChildsExitStatus) {
  for (const char* status : {"99", "0", "100"}) {
    Script(status);
    const std::string ide = testkit::WinePath(DUVIRADI_FAKE_IDE_EXE);
    auto child = processes.Start(ide, ide + " --x").process;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->WaitForExit(), static_cast<std::uint32_t>(std::stoul(status)));
  }
}

// The IDE's window comes up normally: neither minimized nor hidden.
TEST_F(ProcessesTest, IdeIsAskedToShowItsWindowNormally) {
  const std::string shown = script_ + ".startup";
  Script("0 startup " + shown);
  const std::string ide = testkit::WinePath(DUVIRADI_FAKE_IDE_EXE);
  auto child = processes.Start(ide, ide).process;
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->WaitForExit(), 0u);
  std::ifstream file(Widen(shown).c_str());
  DWORD flags = 0;
  unsigned show = 0;
  file >> flags >> show;
  file.close();
  DeleteFileW(Widen(shown).c_str());
  EXPECT_NE(flags & STARTF_USESHOWWINDOW, 0u);
  EXPECT_EQ(show, static_cast<unsigned>(SW_SHOW));
}

// A blank in the program's path makes a shorter name of it for a system
// that reads the program from the command line ("C:\\x\\my app.exe" read as
// "C:\\x\\my.exe"): the program named is the one that runs, and its command
// line arrives as it was given.
TEST_F(ProcessesTest, ProgramNamedIsTheOneThatRunsEvenWhereAShorterNameExists) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = Narrow(temp) + "duviradi-prefix-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  const std::string ide_bytes = [] {
    std::ifstream file(Widen(testkit::WinePath(DUVIRADI_FAKE_IDE_EXE)).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  const std::string shorter = folder + "\\my.exe";
  const std::string named = folder + "\\my app.exe";
  std::ofstream(Widen(shorter).c_str(), std::ios::binary) << testkit::WithBuildId(ide_bytes, "shorter");
  std::ofstream(Widen(named).c_str(), std::ios::binary) << testkit::WithBuildId(ide_bytes, "named");
  const std::string record = folder + "\\record.txt";
  SetEnvironmentVariableW(L"FAKEIDE_RECORD", Widen(record).c_str());
  Script("0");
  auto child = processes.Start(named, named + " --x").process;
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->WaitForExit(), 0u);
  SetEnvironmentVariableW(L"FAKEIDE_RECORD", nullptr);
  std::ifstream recorded(Widen(record).c_str());
  std::string build, tick, command_line;
  std::getline(recorded, build, '\t');
  std::getline(recorded, tick, '\t');
  std::getline(recorded, command_line);
  recorded.close();
  EXPECT_EQ(build, "named");
  EXPECT_EQ(command_line, named + " --x");
  for (const std::string& path : {shorter, named, record}) DeleteFileW(Widen(path).c_str());
  RemoveDirectoryW(Widen(folder).c_str());
}

// Each start leaves nothing open once the IDE has ended and been waited
// for: a handle kept to its first thread would keep that thread's object
// (and one handle more per restart) for as long as the launcher runs.
TEST_F(ProcessesTest, EndedIdeLeavesNoHandleToItsThread) {
  const std::string ide = testkit::WinePath(DUVIRADI_FAKE_IDE_EXE);
  const std::string thread_file = script_ + ".thread";
  Script("0 thread " + thread_file);
  {
    auto child = processes.Start(ide, ide).process;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->WaitForExit(), 0u);
  }
  DWORD thread_id = 0;
  std::ifstream(Widen(thread_file).c_str()) >> thread_id;
  DeleteFileW(Widen(thread_file).c_str());
  ASSERT_NE(thread_id, 0u);
  const UniqueHandle thread(OpenThread(SYNCHRONIZE, FALSE, thread_id));
  EXPECT_FALSE(thread) << "the IDE's first thread is still known";
}

// The IDE inherits what its caller handed down as inheritable, and nothing
// the launcher opened for itself: every handle of its own (the folder's
// lock among them) is made without inheritance.
TEST_F(ProcessesTest, IdeInheritsOnlyWhatWasMadeInheritable) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const UniqueHandle handed(CreateSemaphoreW(&inheritable, 5, 100, nullptr));
  const UniqueHandle own(CreateSemaphoreW(nullptr, 7, 100, nullptr));
  ASSERT_TRUE(handed && own);
  const std::string ide = testkit::WinePath(DUVIRADI_FAKE_IDE_EXE);
  const struct {
    HANDLE handle;
    const char* seen;
  } cases[] = {{handed.Get(), "5"}, {own.Get(), "none"}};
  for (const auto& c : cases) {
    const std::string seen_file = script_ + ".seen";
    Script("0 semaphore " + std::to_string(reinterpret_cast<std::uintptr_t>(c.handle)) + " " + seen_file);
    auto child = processes.Start(ide, ide).process;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->WaitForExit(), 0u);
    std::string seen;
    std::ifstream(Widen(seen_file).c_str()) >> seen;
    DeleteFileW(Widen(seen_file).c_str());
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(ProcessesTest, UnstartableProgramGivesTheSystemsReason) {
  // A file that is no program: the system's text has a place for its name
  // ("%1 is not a valid Win32 application"), which gets the program's path,
  // never the whole command line.
  const std::string not_a_program = script_ + ".exe";
  std::ofstream(Widen(not_a_program).c_str()) << "not a program\n";
  const struct {
    std::string program;
    std::vector<DWORD> errors;  // any of these, as the system words them
  } cases[] = {
      {"C:\\no such\\program.exe", {ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND}},
      {not_a_program, {ERROR_BAD_EXE_FORMAT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const StartResult started = processes.Start(c.program, "\"" + c.program + "\" --x");
    EXPECT_EQ(started.process, nullptr);
    ASSERT_TRUE(started.failure.has_value());
    EXPECT_EQ(started.failure->cause, StartFailure::Cause::kProgram);
    const std::string& reason = started.failure->reason;
    bool systems_text = false;
    for (const DWORD error : c.errors) systems_text = systems_text || reason == SystemErrorText(error, c.program);
    EXPECT_TRUE(systems_text) << reason;
    EXPECT_EQ(reason.find("--x"), std::string::npos) << reason;
  }
  DeleteFileW(Widen(not_a_program).c_str());
}

struct LengthCase {
  std::string command_line;
  std::size_t utf16_length;  // 0: within the limit
};

// The limit is counted in UTF-16 units where the text is converted: "é"
// takes two UTF-8 bytes but one unit, a character beyond U+FFFF four bytes
// and two units.
TEST_F(ProcessesTest, CommandLineOverTheLimitIsRefusedWithItsLength) {
  const std::string missing = "C:\\no\\such\\program.exe ";
  std::string e_acute;
  for (int i = 0; i < 20000; ++i) e_acute += "\xc3\xa9";
  std::string clef;
  for (int i = 0; i < 16372; ++i) clef += "\xf0\x9d\x84\x9e";
  const LengthCase cases[] = {
      {missing + std::string(32766 - missing.size(), 'x'), 0},
      {missing + std::string(32767 - missing.size(), 'x'), 32767},
      {missing + e_acute, 0},
      {missing + clef, missing.size() + 2 * 16372},
  };
  for (const LengthCase& c : cases) {
    const StartResult started = processes.Start("C:\\no\\such\\program.exe", c.command_line);
    ASSERT_TRUE(started.failure.has_value()) << "started a missing program";
    const std::string& text = started.failure->reason;
    const bool refused_for_length = started.failure->cause == StartFailure::Cause::kCommandLine;
    EXPECT_EQ(refused_for_length, c.utf16_length != 0) << text.substr(0, 120);
    if (c.utf16_length != 0) {
      EXPECT_EQ(text, "Its command line is " + std::to_string(c.utf16_length) +
                          " characters long; Windows accepts at most 32766.");
    }
  }
}

TEST_F(ProcessesTest, OnlyAProcessStartedBeforeThisOneIsWaitedFor) {
  // No process with the id: nothing to wait for.
  for (const std::int32_t id : {0x7FFFFFF0, -5}) {
    const EarlierProcess none = processes.OpenEarlierProcess(id);
    EXPECT_EQ(none.process, nullptr);
    EXPECT_FALSE(none.started_later);
  }
  // A program started after this one holds an id handed out again: it is
  // not the one meant, and is not waited for.
  Script("0 sleep 2000");
  const testkit::StartedProgram later = testkit::StartProgram(Widen(testkit::WinePath(DUVIRADI_FAKE_IDE_EXE)));
  ASSERT_TRUE(later.Started()) << SystemErrorText(later.error);
  const EarlierProcess started_later = processes.OpenEarlierProcess(static_cast<std::int32_t>(later.id));
  EXPECT_EQ(started_later.process, nullptr);
  EXPECT_TRUE(started_later.started_later);
  // One started before it (this process stands in for it, as it never ends
  // during the test): a look, and a wait that ends with its bound.
  const EarlierProcess earlier = processes.OpenEarlierProcess(static_cast<std::int32_t>(GetCurrentProcessId()));
  ASSERT_NE(earlier.process, nullptr);
  EXPECT_FALSE(earlier.started_later);
  EXPECT_FALSE(earlier.process->WaitForEnd(0));
  EXPECT_FALSE(earlier.process->WaitForEnd(100));
  WaitForSingleObject(later.process.Get(), 30000);
}

}  // namespace
}  // namespace duviradi::win32
