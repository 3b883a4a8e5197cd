/*
 * Checks how Windows paths are expanded, joined and split. Rows of a table, each a path, a current
 * directory and the wanted result, go through ExpandPath in one parameterised test. A callback
 * supplies the folder kept for each drive, so expected results are fixed in the test and not taken
 * from the machine. Joining and splitting have direct checks, and a last test feeds expanded paths
 * back in and wants them unchanged.
 */
#include <gtest/gtest.h>

#include "base/WindowsPath.h"

namespace duviradi {
namespace {

struct ExpandCase {
  const char* path;
  const char* current_directory;
  const char* expected;
};

class ExpandPathTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandPathTest, ExpandsLikeWindows) {
  const ExpandCase& c = GetParam();
  // C: gets a folder below its root and other drives get their root, so a result shows where it
  // came from. "C:foo" gives C:\src\lib\foo while the current directory is on D:, but C:\work\foo
  // when that is C:\work: the current directory wins on its own drive.
  const auto drive_directory = [](char drive) {
    return drive == 'C' ? std::string("C:\\src\\lib") : std::string(1, drive) + ":\\";
  };
  EXPECT_EQ(ExpandPath(c.path, c.current_directory, drive_directory), c.expected);
}

// ".." stops at the root: in \\server\share\a\..\..\b the first one removes a, the second finds
// nothing left above the share, and b lands directly under it. A trailing backslash in the path
// survives expansion.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExpandPathTest,
    ::testing::Values(
        ExpandCase{"cfg", "C:\\work", "C:\\work\\cfg"}, ExpandCase{"D:\\conf\\", "C:\\work", "D:\\conf\\"},
        ExpandCase{"d:/conf/../cfg", "C:\\work", "D:\\cfg"},
        ExpandCase{"\\\\server\\share\\a\\..\\..\\b", "C:\\work", "\\\\server\\share\\b"},
        ExpandCase{"C:foo", "D:\\other", "C:\\src\\lib\\foo"}, ExpandCase{"c:foo", "C:\\work", "C:\\work\\foo"},
        // The current directory's drive letter in lower case is the same drive.
        ExpandCase{"C:foo", "c:\\work", "C:\\work\\foo"}, ExpandCase{"\\top\\x", "E:\\work\\deep", "E:\\top\\x"},
        ExpandCase{"\\top", "\\\\srv\\share\\dir", "\\\\srv\\share\\top"},
        // A network root: one backslash between server and share, however written.
        ExpandCase{"\\\\srv\\share", "C:\\work", "\\\\srv\\share"},
        ExpandCase{"\\\\srv\\share\\", "C:\\work", "\\\\srv\\share\\"},
        ExpandCase{"//srv/share/cfg", "C:\\work", "\\\\srv\\share\\cfg"},
        ExpandCase{"\\\\srv\\share\\\\cfg", "C:\\work", "\\\\srv\\share\\cfg"},
        ExpandCase{"\\\\srv\\\\share\\cfg", "C:\\work", "\\\\srv\\share\\cfg"},
        ExpandCase{"cfg", "\\\\srv\\share\\", "\\\\srv\\share\\cfg"}, ExpandCase{"..\\..\\..\\x", "C:\\a", "C:\\x"},
        ExpandCase{".\\x\\.\\y\\", "C:\\work", "C:\\work\\x\\y\\"}, ExpandCase{"..", "C:\\work", "C:\\"},
        ExpandCase{"", "C:\\work", "C:\\work"},
        // A drive letter alone: that drive's current folder.
        ExpandCase{"C:", "D:\\other", "C:\\src\\lib"}, ExpandCase{"z:", "C:\\work", "Z:\\"},
        ExpandCase{"C:\\Program Files\\Ünïcode\\", "D:\\", "C:\\Program Files\\Ünïcode\\"}));

TEST(WindowsPathTest, JoinsWithExactlyOneBackslash) {
  EXPECT_EQ(JoinPath("C:\\Tools\\Launcher", "app/duviradi.exe"), "C:\\Tools\\Launcher\\app/duviradi.exe");
  EXPECT_EQ(JoinPath("C:\\Tools\\Launcher\\", "app/duviradi.exe"), "C:\\Tools\\Launcher\\app/duviradi.exe");
  // An empty directory adds no backslash, which would turn a relative name into one starting at
  // the drive's root.
  EXPECT_EQ(JoinPath("", "app/duviradi.exe"), "app/duviradi.exe");
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

TEST(WindowsPathTest, SplitsDirectoryAndName) {
  EXPECT_EQ(DirectoryPart("C:\\Tools\\Launcher\\launch.exe"), "C:\\Tools\\Launcher\\");
  // The cut falls after the colon, so the part stays relative to the drive's current folder; "C:\"
  // would name another place.
  EXPECT_EQ(DirectoryPart("C:launch.exe"), "C:");
  EXPECT_EQ(DirectoryPart("launch.exe"), "");
  EXPECT_EQ(FileNamePart("C:\\Tools/launch.exe"), "launch.exe");
}

}  // namespace
}  // namespace duviradi

namespace duviradi {
namespace {

// Found by fuzzing: network roots with an empty server or share.
TEST(ExpandPathRegressionTest, ExpandingAnExpandedPathGivesItself) {
  const auto drive_directory = [](char drive) { return std::string(1, drive) + ":\\d"; };
  // The length is given because the text holds nul bytes: built from the pointer alone, the string
  // would end after six bytes.
  const std::string crash_current = std::string("\\\\\xff\xff_\xc0\0\0\x11\x05r", 12);
  for (const auto& [path, current] : std::vector<std::pair<std::string, std::string>>{{"..\\", crash_current},
                                                                                      {"\\\\srv\\", "C:\\"},
                                                                                      {"\\\\", "C:\\"},
                                                                                      {"x", "\\\\srv\\"},
                                                                                      {"..\\..", "\\\\srv\\share\\a"},
                                                                                      {"\\\\srv\\\\x\\..", "C:\\"},
                                                                                      {"", "\\\\"}}) {
    // The first result is the second input, so a root written in a form that ExpandPath would read
    // differently shows up as a mismatch.
    const std::string once = ExpandPath(path, current, drive_directory);
    EXPECT_EQ(ExpandPath(once, current, drive_directory), once) << path;
  }
}

}  // namespace
}  // namespace duviradi
