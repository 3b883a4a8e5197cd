#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/FileHolders.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Environment.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32RegionalFormats.h"
#include "tests/support/FileHolder.h"

namespace duviradi::win32 {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    directory_ = Narrow(temp) + "duviradi-fs-" + std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryW(Widen(directory_).c_str(), nullptr);
  }
  ~FileSystemTest() override {
    for (const char* name : {"a.exe", "b.exe", "log.txt", "sub\\x", "\xc3\xa9t\xc3\xa9.exe"}) {
      DeleteFileW(Widen(Path(name)).c_str());
    }
    RemoveDirectoryW(Widen(Path("sub")).c_str());
    RemoveDirectoryW(Widen(directory_).c_str());
  }
  std::string Path(const std::string& name) const { return directory_ + "\\" + name; }
  void Write(const std::string& name, const std::string& content) {
    const UniqueFileHandle file(CreateFileW(Widen(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  }
  std::string Read(const std::string& name) {
    const UniqueFileHandle file(CreateFileW(Widen(Path(name)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr);
    return std::string(buffer, read);
  }

  std::string directory_;
  Win32FileSystem files;
};

TEST_F(FileSystemTest, TellsFilesFromFoldersWithAnyName) {
  Write("\xc3\xa9t\xc3\xa9.exe", "x");
  CreateDirectoryW(Widen(Path("sub")).c_str(), nullptr);
  EXPECT_TRUE(files.FileExists(Path("\xc3\xa9t\xc3\xa9.exe")));
  EXPECT_FALSE(files.FileExists(Path("sub")));
  EXPECT_TRUE(files.DirectoryExists(Path("sub")));
  EXPECT_TRUE(files.DirectoryExists(directory_ + "\\"));
  EXPECT_FALSE(files.FileExists(Path("missing.exe")));
  EXPECT_FALSE(files.DirectoryExists(Path("missing")));
  EXPECT_FALSE(files.DirectoryExists(Path("\xc3\xa9t\xc3\xa9.exe")));
}

// The image check reads a build's first bytes: exactly those, and the size of
// the whole file.
TEST_F(FileSystemTest, ReadsTheHeadOfAFileAndItsWholeSize) {
  std::string content;
  for (int i = 0; i < 40; ++i) content += static_cast<char>('A' + i);
  Write("build.exe", content);
  FileHead head;
  ASSERT_TRUE(files.ReadHead(Path("build.exe"), 16, head));
  EXPECT_EQ(head.bytes, content.substr(0, 16));
  EXPECT_EQ(head.size, 40u);
  ASSERT_TRUE(files.ReadHead(Path("build.exe"), 100, head));
  EXPECT_EQ(head.bytes, content);
  EXPECT_EQ(files.ReadHead(Path("missing.exe"), 16, head).error, FileError::kOther);
}

TEST_F(FileSystemTest, FilesMatchingAPatternComeWithTheirFolderAndWithoutSubfolders) {
  Write("duviradi.exe.failed", "x");
  Write("duviradi.exe.failed2", "x");
  Write("other.exe", "x");
  CreateDirectoryW(Widen(Path("duviradi.exe.failed.d")).c_str(), nullptr);
  std::vector<std::string> found = files.FilesMatching(Path("duviradi.exe.failed*"));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{Path("duviradi.exe.failed"), Path("duviradi.exe.failed2")}));
  EXPECT_TRUE(files.FilesMatching(Path("nothing*")).empty());
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingFile) {
  Write("a.exe", "a");
  Write("b.exe", "b");
  const FileResult refused = files.RenameFile(Path("a.exe"), Path("b.exe"));
  EXPECT_EQ(refused.error, FileError::kOther);
  EXPECT_EQ(refused.text, SystemErrorText(ERROR_ALREADY_EXISTS, Path("a.exe")));
  EXPECT_EQ(Read("a.exe"), "a");
  EXPECT_EQ(Read("b.exe"), "b");
  DeleteFileW(Widen(Path("b.exe")).c_str());
  // Mixed separators, as the launcher forms its names.
  EXPECT_TRUE(files.RenameFile(directory_ + "\\sub/../a.exe", directory_ + "/b.exe"));
  EXPECT_EQ(Read("b.exe"), "a");
}

TEST_F(FileSystemTest, HeldFileCanBeNeitherDeletedNorRenamed) {
  Write("a.exe", "a");
  testkit::FileHolder holder(Path("a.exe"));
  ASSERT_TRUE(holder.Holding());
  const FileResult held = files.RemoveFile(Path("a.exe"));
  EXPECT_EQ(held.error, FileError::kInUse);
  EXPECT_EQ(held.text, SystemErrorText(ERROR_SHARING_VIOLATION, Path("a.exe")));
  EXPECT_FALSE(files.RenameFile(Path("a.exe"), Path("b.exe")));
  holder.Release();
  EXPECT_TRUE(files.RemoveFile(Path("a.exe")));
}

TEST_F(FileSystemTest, FolderIdentityIsTheSameThroughEveryNameOfTheFolder) {
  Win32FileSystem files;
  CreateDirectoryW(Widen(Path("sub")).c_str(), nullptr);
  const auto identity = files.FolderIdentity(directory_);
  ASSERT_TRUE(identity.has_value());
  wchar_t short_name[MAX_PATH] = {};
  GetShortPathNameW(Widen(directory_).c_str(), short_name, MAX_PATH);
  std::string upper = directory_;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const std::string& name :
       {directory_ + "\\", "\\\\?\\" + directory_, Narrow(short_name), upper, Path("sub\\..")}) {
    EXPECT_EQ(files.FolderIdentity(name), identity) << name;
  }
  EXPECT_NE(files.FolderIdentity(Path("sub")), identity);
  Write("a.exe", "x");
  EXPECT_EQ(files.FolderIdentity(Path("a.exe")), std::nullopt);
  EXPECT_EQ(files.FolderIdentity(Path("missing")), std::nullopt);
}

TEST_F(FileSystemTest, FileAgeIsTheLocalModificationTimeInTwoSecondSteps) {
  // Run once more in a zone east of UTC (tests/win32/CMakeLists.txt), where
  // a time shown in UTC would be hours off: there the zone must be in force.
  wchar_t expected_bias[16] = {};
  if (GetEnvironmentVariableW(L"DUVIRADI_EXPECTED_ZONE_BIAS", expected_bias, 16) > 0) {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    ASSERT_EQ(zone.Bias, std::stol(expected_bias));
  }
  Write("a.exe", "a");
  SYSTEMTIME local{2025, 6, 0, 15, 14, 30, 7, 0};
  FILETIME local_time, utc;
  SystemTimeToFileTime(&local, &local_time);
  LocalFileTimeToFileTime(&local_time, &utc);
  {
    const UniqueFileHandle file(
        CreateFileW(Widen(Path("a.exe")).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetFileTime(file.Get(), nullptr, nullptr, &utc);
  }
  const auto age = files.FileAge(Path("a.exe"));
  ASSERT_TRUE(age.has_value());
  EXPECT_EQ(age->year, 2025);
  EXPECT_EQ(age->month, 6);
  EXPECT_EQ(age->day, 15);
  EXPECT_EQ(age->hour, 14);
  EXPECT_EQ(age->minute, 30);
  EXPECT_EQ(age->second, 6);
  EXPECT_EQ(files.FileAge(Path("missing.exe")), std::nullopt);
}

TEST_F(FileSystemTest, AppendLogIsSharedWithAnotherWriter) {
  auto log = files.OpenForAppend(Path("log.txt"));
  ASSERT_NE(log, nullptr);
  log->Write("one\r\n");
  const UniqueFileHandle other(CreateFileW(Widen(Path("log.txt")).c_str(), FILE_APPEND_DATA,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(other);
  DWORD written = 0;
  WriteFile(other.Get(), "two\r\n", 5, &written, nullptr);
  log->Write("three\r\n");
  EXPECT_EQ(Read("log.txt"), "one\r\ntwo\r\nthree\r\n");
  CreateDirectoryW(Widen(Path("sub")).c_str(), nullptr);
  EXPECT_EQ(files.OpenForAppend(Path("sub")), nullptr);
}

// Installed deeper than the first buffer holds (MAX_PATH in the program),
// the whole path is read, never one cut short.
TEST(EnvironmentTest, OwnPathIsReadWholeWhateverTheFirstBuffer) {
  const std::string whole = Win32Environment().ModuleFileName();
  for (const std::size_t first_size : {1u, 5u, 16u}) {
    EXPECT_EQ(ModuleFileNameFrom(first_size), whole) << first_size;
  }
}

TEST(EnvironmentTest, ReportsItsOwnPlaceAndTheUserFolders) {
  Win32Environment environment;
  const std::string module = environment.ModuleFileName();
  EXPECT_EQ(module.substr(module.size() - 15), "win32_tests.exe");
  EXPECT_NE(environment.CommandLine().find("win32_tests"), std::string::npos);
  const auto local = environment.LocalAppDataFolder();
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(Win32FileSystem().DirectoryExists(*local));
  // The current folder exactly, and the one the process keeps for its drive.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder(temp);
  if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  EXPECT_EQ(environment.CurrentDirectory(), Narrow(folder));
  // Wine ends it with a separator, Windows doesn't: either names the folder.
  std::string drive_folder = environment.DriveCurrentDirectory(static_cast<char>(folder[0]));
  if (drive_folder.size() > 3 && drive_folder.back() == '\\') drive_folder.pop_back();
  EXPECT_EQ(drive_folder, Narrow(folder));
  SetCurrentDirectoryW(previous);
  SetEnvironmentVariableW(L"DUVIRADI_EMPTY", L"");
  SetEnvironmentVariableW(L"DUVIRADI_LONG", std::wstring(1000, L'v').c_str());
  EXPECT_EQ(environment.Variable("DUVIRADI_MISSING"), std::nullopt);
  // Set but empty, right after a look-up that found nothing: still set.
  EXPECT_EQ(environment.Variable("DUVIRADI_EMPTY"), std::string{});
  EXPECT_EQ(environment.Variable("DUVIRADI_LONG"), std::string(1000, 'v'));
}

TEST(RegionalFormatsTest, WriteAMomentAsTheSystemDoesInTheUsersFormats) {
  Win32RegionalFormats formats;
  // The user's own formats, as the system writes the same moment.
  const FileTime moment{2026, 11, 15, 13, 34, 56};
  SYSTEMTIME system{};
  system.wYear = 2026;
  system.wMonth = 11;
  system.wDay = 15;
  system.wHour = 13;
  system.wMinute = 34;
  system.wSecond = 56;
  wchar_t date[128];
  wchar_t time[128];
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, date, 128), 0);
  ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &system, nullptr, time, 128), 0);
  EXPECT_EQ(formats.ShortDateText(moment), Narrow(date));
  EXPECT_EQ(formats.LongTimeText(moment), Narrow(time));
}

}  // namespace
}  // namespace duviradi::win32

namespace duviradi::win32 {
namespace {

// What an error dialog says of a failed call: the call, then the system's
// reason, for an error code and a COM call's result alike.
TEST(SystemErrorTextTest, FailedCallIsNamedBeforeTheSystemsReason) {
  EXPECT_EQ(std::string(Win32Error("CreateMutexW", ERROR_ACCESS_DENIED).what()),
            "CreateMutexW failed: " + SystemErrorText(ERROR_ACCESS_DENIED));
  const std::string com = Win32Error("CoCreateInstance", E_ACCESSDENIED).what();
  EXPECT_EQ(com.rfind("CoCreateInstance failed: ", 0), 0u) << com;
  EXPECT_GT(com.size(), std::string("CoCreateInstance failed: ").size()) << "the system's reason is missing";
}

TEST(SystemErrorTextTest, TheFilesPathFillsTheInsertAndNoOtherIsLeft) {
  // Windows and Wine both word this one with "%1" ("... is not a valid Win32
  // application", "Bad EXE format for %1.").
  const std::string text = SystemErrorText(ERROR_BAD_EXE_FORMAT, "C:\\x\\ide.exe");
  EXPECT_NE(text.find("C:\\x\\ide.exe"), std::string::npos) << text;
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
  EXPECT_EQ(SystemErrorText(ERROR_BAD_EXE_FORMAT).find('%'), std::string::npos);
  // Digits that are no insert stay: "Int24 failure." (Wine), "Fail on INT 24."
  // (Windows).
  EXPECT_NE(SystemErrorText(ERROR_FAIL_I24).find("24"), std::string::npos) << SystemErrorText(ERROR_FAIL_I24);
}

// Every hold another program keeps for a moment is waited out alike: a
// byte-range lock (a backup tool, a database) as much as a sharing one.
// Access denied is no hold: a folder this user may not change stays so.
TEST(FileSystemErrorTest, HoldsAreInUseAccessDeniedIsNot) {
  const struct {
    DWORD error;
    FileError kind;
  } cases[] = {
      {ERROR_SUCCESS, FileError::kNone},         {ERROR_SHARING_VIOLATION, FileError::kInUse},
      {ERROR_LOCK_VIOLATION, FileError::kInUse}, {ERROR_ACCESS_DENIED, FileError::kDenied},
      {ERROR_FILE_NOT_FOUND, FileError::kOther}, {ERROR_PATH_NOT_FOUND, FileError::kOther},
      {ERROR_ALREADY_EXISTS, FileError::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(FileErrorOf(c.error), c.kind) << c.error;
}

TEST(FileSystemErrorTest, HeldFilesCountAsInUseMissingOnesDoNot) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path = Narrow(temp) + "duviradi-held-" + std::to_string(GetCurrentProcessId()) + ".exe";
  Win32FileSystem files;
  CloseHandle(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  {
    testkit::FileHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(files.RemoveFile(path).error, FileError::kInUse);
    FileHead head;
    EXPECT_EQ(files.ReadHead(path, 16, head).error, FileError::kInUse);
  }
  // A writer still at work keeps the file from being read.
  {
    const UniqueFileHandle writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    FileHead head;
    EXPECT_EQ(files.ReadHead(path, 16, head).error, FileError::kInUse);
  }
  // A build tool still writing it: the file has its identity all the same,
  // so that a launcher waiting for the swap knows it again.
  {
    const UniqueFileHandle writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_TRUE(files.FileIdentity(path).has_value());
  }
  FileHead head;
  EXPECT_TRUE(files.ReadHead(path, 16, head));
  SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  files.ClearReadOnly(path);
  EXPECT_EQ(GetFileAttributesW(Widen(path).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(files.RemoveFile(path));
  EXPECT_EQ(files.RemoveFile(path).error, FileError::kOther);
}

// Where the system names nobody (Wine's Restart Manager never does), the
// question goes without the line: nothing comes back, and it comes back
// for a held file, a missing one and none alike.
TEST(FileHoldersTest, NobodyNamedIsNothing) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path = Narrow(temp) + "duviradi-unheld-" + std::to_string(GetCurrentProcessId()) + ".exe";
  CloseHandle(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  Win32FileSystem files;
  EXPECT_TRUE(files.HoldersOf({path}).empty());
  EXPECT_TRUE(files.HoldersOf({path + ".missing"}).empty());
  EXPECT_TRUE(files.HoldersOf({}).empty());
  DeleteFileW(Widen(path).c_str());
}

// Wine's Restart Manager names nobody, so the system's side is played
// here: an answer that comes within the launcher's wait makes the line; one
// that does not come in time is left out, and the launcher goes on while
// the question ends on its own.
TEST(FileHoldersTest, AnswerWithinTheWaitIsTakenALateOneIsLeftOut) {
  const std::vector<FileHolder> named =
      HoldersOf({"C:\\a.exe", "C:\\b.exe"}, kHoldersWaitMs, [](const std::vector<std::wstring>& paths) {
        Sleep(50);  // a tenth of the launcher's wait
        return std::vector<FileHolder>{{"Scanner of " + Narrow(paths.back()), 7}};
      });
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].name, "Scanner of C:\\b.exe");
  EXPECT_EQ(named[0].process_id, 7u);

  static const UniqueHandle answer_now(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const std::vector<FileHolder> late = HoldersOf({"C:\\a.exe"}, 100, [](const std::vector<std::wstring>&) {
    // Far beyond the wait: an answer that waited for it would come back.
    WaitForSingleObject(answer_now.Get(), 20000);
    return std::vector<FileHolder>{{"Too late", 1}};
  });
  EXPECT_TRUE(late.empty());
  SetEvent(answer_now.Get());
}

}  // namespace
}  // namespace duviradi::win32
