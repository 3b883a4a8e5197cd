/*
 * Checks where the configuration folder lies by default and how a folder that is set gets
 * expanded, stored and reported. A fake environment supplies the folders and the launcher's path
 * that PrimaryConfig works from, and its debug lines are collected for comparison.
 */
#include <gtest/gtest.h>

#include "config/PrimaryConfig.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testkit::FakePlatform;

class PrimaryConfigTest : public ::testing::Test {
 protected:
  FakePlatform fake;
  // Built from fake.environment, so it must stay declared after fake.
  LauncherPath launcher{fake.environment};
  std::vector<std::string> lines;
  // Lines as the program's debug output would write them, without a log file.
  DebugLine output = [this](std::string_view line) { lines.push_back(std::string(line) + "\r\n"); };
};

TEST_F(PrimaryConfigTest, DefaultsToLocalAppDataWithoutTrailingBackslash) {
  EXPECT_EQ(PrimaryConfig(fake.environment, launcher, output).GetPrimaryConfigPath(),
            "C:\\Users\\U\\AppData\\Local\\corvane");
  // This value ends in a backslash, and the joined path must still have only one there.
  fake.environment.local_app_data = "C:\\Users\\\xc3\x9c\\AppData\\Local\\";
  EXPECT_EQ(PrimaryConfig(fake.environment, launcher, output).GetPrimaryConfigPath(),
            "C:\\Users\\\xc3\x9c\\AppData\\Local\\corvane");
}

// Without a local data folder the launcher's path is used: launch.exe lies in C:\Tools\Launcher,
// whose parent C:\Tools gets corvane added.
TEST_F(PrimaryConfigTest, FallsBackToTheParentOfTheLauncherFolder) {
  fake.environment.local_app_data = std::nullopt;
  fake.environment.module_file_name = "C:\\Tools\\Launcher\\launch.exe";
  EXPECT_EQ(PrimaryConfig(fake.environment, launcher, output).GetPrimaryConfigPath(), "C:\\Tools\\corvane");
}

// The debug line shows the expanded path, while the getter returns the stored one, which ends in
// one backslash whether or not the input did.
struct SetCase {
  const char* new_value;
  const char* expanded;
  const char* stored;
};

TEST_F(PrimaryConfigTest, SetExpandsWritesItsLineAndStoresWithBackslash) {
  const SetCase cases[] = {
      {"cfg", "C:\\work\\cfg", "C:\\work\\cfg\\"},
      {"D:\\conf\\", "D:\\conf\\", "D:\\conf\\"},
      {"d:/conf/../cfg", "D:\\cfg", "D:\\cfg\\"},
      // Every drive letter is upper-cased, the last one too.
      {"z:\\cfg", "Z:\\cfg", "Z:\\cfg\\"},
      {"a:cfg", "A:\\cfg", "A:\\cfg\\"},
      // A drive with a name after it: that drive's own current folder.
      {"E:cfg", "E:\\builds\\cfg", "E:\\builds\\cfg\\"},
      {"\xe8\xa8\xad\xe5\xae\x9a", "C:\\work\\\xe8\xa8\xad\xe5\xae\x9a", "C:\\work\\\xe8\xa8\xad\xe5\xae\x9a\\"},
  };
  // Only E is given a current folder here, so E:cfg expands below E:\builds, while a:cfg lands at
  // the root as A:\cfg.
  fake.environment.drive_directories['E'] = "E:\\builds";
  for (const SetCase& c : cases) {
    PrimaryConfig config(fake.environment, launcher, output);
    // The list is shared by the cases, so it is emptied to leave just the line of the call below.
    lines.clear();
    config.SetPrimaryConfigPath(c.new_value);
    EXPECT_EQ(config.GetPrimaryConfigPath(), c.stored);
    EXPECT_EQ(lines, (std::vector<std::string>{"SetPrimaryConfigPath NewValue=\"" + std::string(c.new_value) +
                                               "\" -> \"" + c.expanded + "\"\r\n"}));
  }
}

}  // namespace
}  // namespace duviradi
