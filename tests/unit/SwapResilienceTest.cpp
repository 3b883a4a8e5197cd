// The swap on a desktop that is not quiet: files held for a moment, a
// second IDE running from the previous version, read-only and broken builds.

#include <gtest/gtest.h>

#include <utility>

#include "launcher/PatientFiles.h"
#include "launcher/ProgramImage.h"
#include "tests/unit/LauncherFixture.h"

namespace duviradi::testkit {
namespace {

const std::string kAside1 = "C:\\T\\app/duviradi.old.1.exe";
const std::string kAside2 = "C:\\T\\app/duviradi.old.2.exe";
const std::string kIncomplete = "C:\\T\\app/duviradi.new.exe.incomplete";

class SwapResilienceTest : public LauncherTest {
 protected:
  void LayAll() {
    fake.files.AddProgram(kPending, "new");
    fake.files.AddProgram(kCurrent, "cur");
    fake.files.AddProgram(kPrevious, "old");
  }
};

struct HeldCase {
  const char* name;
  FileError kind;
  int failures;  // how many calls the hold refuses
  bool reported;
  std::size_t pauses;
};

class HeldCurrentTest : public SwapResilienceTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldCurrentTest, InUseIsWaitedOutOtherErrorsAreReportedAtOnce) {
  const HeldCase& c = GetParam();
  LayAll();
  fake.files.Lock(kCurrent, "Sharing violation.", c.kind, c.failures);
  EXPECT_EQ(Swap(kDir), c.reported ? SwapStatus::kStop : SwapStatus::kGoOn);
  EXPECT_EQ(fake.dialogs.shown.size(), c.reported ? 1u : 0u);
  const std::vector<std::uint32_t> schedule = {50, 100, 200, 400, 800, 1600};
  EXPECT_EQ(fake.clock.sleeps, std::vector<std::uint32_t>(schedule.begin(), schedule.begin() + c.pauses));
  // Whatever happened, both working builds are still there.
  EXPECT_EQ(fake.files.Content(c.reported ? kCurrent : kPrevious), "cur");
  EXPECT_EQ(fake.files.Content(c.reported ? kPending : kCurrent), "new");
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldCurrentTest,
                         ::testing::Values(HeldCase{"InUseOnce", FileError::kInUse, 1, false, 1},
                                           HeldCase{"InUseSixTimes", FileError::kInUse, 6, false, 6},
                                           HeldCase{"InUseLonger", FileError::kInUse, -1, true, 6},
                                           HeldCase{"OtherError", FileError::kOther, 1, true, 0}),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST_F(SwapResilienceTest, PreviousInUseIsMovedAsideAndRemovedOnceFree) {
  LayAll();
  fake.files.RunFrom(kPrevious);  // a second IDE still runs the previous version
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Content(kCurrent), "new");
  EXPECT_EQ(fake.files.Content(kPrevious), "cur");
  EXPECT_EQ(fake.files.Content(kAside1), "old");

  // Next update: the set-aside copy is still in use and stays; the name after it is taken.
  fake.files.AddProgram(kPending, "newer");
  fake.files.RunFrom(kPrevious);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Content(kAside1), "old");
  EXPECT_EQ(fake.files.Content(kAside2), "cur");

  // Once nothing runs from them, the next update removes them without a word.
  fake.files.StopRunning(kAside1);
  fake.files.StopRunning(kAside2);
  fake.files.AddProgram(kPending, "newest");
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Snapshot(),
            (std::map<std::string, std::string>{{"c:\\t\\app\\duviradi.exe", "newest"},
                                                {"c:\\t\\app\\duviradi.old.exe", "newer"},
                                                {"c:\\t\\app\\duviradi.trial", RecordNaming(fake.files, kCurrent)}}));
  EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(SwapResilienceTest, PreviousInUseSkipsSetAsideNamesItCannotUse) {
  LayAll();
  fake.files.RunFrom(kPrevious);
  fake.files.AddDirectory(kAside1);
  fake.files.Lock(kAside2, "Sharing violation.");
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.dialogs.shown.empty());
  EXPECT_EQ(fake.files.Content(kCurrent), "new");
  EXPECT_EQ(fake.files.Content(kPrevious), "cur");
  EXPECT_EQ(fake.files.Content("C:\\T\\app/duviradi.old.3.exe"), "old");
}

// A program that holds the previous build open (a scanner, a copy) lets it
// go soon: it is waited for, never moved aside under a new name it would
// leave behind.
TEST_F(SwapResilienceTest, HeldPreviousBuildIsWaitedForNotMovedAside) {
  LayAll();
  fake.files.Lock(kPrevious, "Sharing violation.", FileError::kInUse, 4);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.dialogs.shown.empty());
  EXPECT_EQ(fake.files.Snapshot(),
            (std::map<std::string, std::string>{{"c:\\t\\app\\duviradi.exe", "new"},
                                                {"c:\\t\\app\\duviradi.old.exe", "cur"},
                                                {"c:\\t\\app\\duviradi.trial", RecordNaming(fake.files, kCurrent)}}));
}

// While the previous build is held for a moment, a launcher the folder's
// lock does not reach (a share without byte-range locks) swaps: the working
// build now stands under the previous name. The delete tried again leaves
// it alone, and the user is asked; no build is lost.
TEST_F(SwapResilienceTest, HeldPreviousBuildReplacedMeanwhileIsNotDeleted) {
  LayAll();
  fake.files.Lock(kPrevious, "Sharing violation.", FileError::kInUse, 2);
  bool swapped_elsewhere = false;
  fake.clock.after_pause = [&] {
    if (std::exchange(swapped_elsewhere, true)) return;
    fake.files.RemoveFile(kPrevious);
    fake.files.RenameFile(kCurrent, kPrevious);
    fake.files.RenameFile(kPending, kCurrent);
  };
  EXPECT_EQ(Swap(kDir), SwapStatus::kStop);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].text.rfind("Can't delete \"" + kPrevious +
                                                 "\"\rAnother file took its place meanwhile, and was left as it is.",
                                             0),
            0u)
      << fake.dialogs.shown[0].text;
  EXPECT_EQ(fake.files.Content(kCurrent), "new");
  EXPECT_EQ(fake.files.Content(kPrevious), "cur");
}

// Where the folder refuses every rename too, a few names are tried, not a
// thousand, and the user is asked.
TEST_F(SwapResilienceTest, RunningPreviousBuildInAFolderThatRefusesRenamesTriesAFewNames) {
  LayAll();
  fake.files.RunFrom(kPrevious);
  fake.files.Lock(kPrevious, "Access denied.", FileError::kDenied);
  EXPECT_EQ(Swap(kDir), SwapStatus::kStop);
  std::size_t asides = 0;
  for (const std::string& operation : fake.files.operations) {
    if (operation.rfind("rename " + kPrevious + " -> ", 0) == 0) ++asides;
  }
  EXPECT_EQ(asides, static_cast<std::size_t>(kMoveAsideTries));
  EXPECT_TRUE(fake.clock.sleeps.empty());
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].text.rfind("Can't delete \"" + kPrevious + "\"\rAccess denied.\r", 0), 0u);
}

// Copies moved aside earlier that still run (IDE windows of older builds)
// keep their names, however many they are; the next free name is used.
TEST_F(SwapResilienceTest, ManyCopiesStillRunningAreSteppedOver) {
  LayAll();
  for (int number = 1; number <= kMoveAsideTries + 1; ++number) {
    fake.files.AddProgram(MovedAsideName(kPrevious, number), "older" + std::to_string(number));
    fake.files.RunFrom(MovedAsideName(kPrevious, number));
  }
  fake.files.RunFrom(kPrevious);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.dialogs.shown.empty());
  EXPECT_EQ(fake.files.Content(MovedAsideName(kPrevious, kMoveAsideTries + 2)), "old");
  EXPECT_EQ(fake.files.Content(MovedAsideName(kPrevious, 1)), "older1");
}

TEST_F(SwapResilienceTest, ScannerOpeningTheNewBuildAtTheLastRenameIsWaitedOut) {
  LayAll();
  bool opened = false;
  fake.files.before_call = [&](const std::string& call, const std::string& path) {
    if (call != "rename" || path != kPending || opened) return;
    opened = true;
    fake.files.Lock(kPending, "Sharing violation.", FileError::kInUse, 2);
  };
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_TRUE(fake.dialogs.shown.empty());
  EXPECT_EQ(fake.clock.sleeps, (std::vector<std::uint32_t>{50, 100}));
  EXPECT_EQ(fake.files.Content(kCurrent), "new");
  EXPECT_EQ(fake.files.Content(kPrevious), "cur");
}

TEST_F(SwapResilienceTest, ReadOnlyPreviousBuildIsDeletedNotMovedAside) {
  LayAll();
  fake.files.SetReadOnly(kPrevious);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Snapshot(),
            (std::map<std::string, std::string>{{"c:\\t\\app\\duviradi.exe", "new"},
                                                {"c:\\t\\app\\duviradi.old.exe", "cur"},
                                                {"c:\\t\\app\\duviradi.trial", RecordNaming(fake.files, kCurrent)}}));
}

TEST_F(SwapResilienceTest, LastStepFailingWithoutACurrentBuildLeavesThePendingOneWhereItWas) {
  fake.files.AddProgram(kPending, "new");
  fake.files.AddProgram(kPrevious, "old");
  fake.files.Lock(kPending, "Access denied.", FileError::kOther, 2);
  EXPECT_EQ(Swap(kDir), SwapStatus::kStop);
  // Nothing was moved before the failure, so nothing is moved back.
  EXPECT_EQ(fake.files.Snapshot(), (std::map<std::string, std::string>{{"c:\\t\\app\\duviradi.new.exe", "new"},
                                                                       {"c:\\t\\app\\duviradi.old.exe", "old"}}));
}

TEST_F(SwapResilienceTest, LastStepFailingPutsTheWorkingBuildBack) {
  LayAll();
  // Readable, but the rename into place fails (once for the read, once for the rename).
  fake.files.Lock(kPending, "Access denied.", FileError::kOther, 2);
  EXPECT_EQ(Swap(kDir), SwapStatus::kStop);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(fake.dialogs.shown[0].text, "Can't rename \"" + kPending + "\" to \"" + kCurrent + "\"\rAccess denied.");
  EXPECT_EQ(fake.files.Content(kCurrent), "cur");
  EXPECT_EQ(fake.files.Content(kPending), "new");
}

// When the working build can't go back at once either, it goes back once
// free; when it can't at all, the user learns where it is.
TEST_F(SwapResilienceTest, WorkingBuildGoesBackPatientlyOrTheUserLearnsWhereItIs) {
  const struct {
    const char* name;
    FileError kind;
    int failures;
    const char* current_after;
    std::string said;
  } cases[] = {
      {"held for a moment", FileError::kInUse, 2, "cur", ""},
      {"refused", FileError::kOther, -1, "",
       "\rThe folder has no current build now; the working build is \"" + kPrevious + "\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRig rig;
    FakeFileSystem& files = rig.fake.files;
    files.AddProgram(kPending, "new");
    files.AddProgram(kCurrent, "cur");
    files.AddProgram(kPrevious, "old");
    files.Lock(kPending, "Access denied.", FileError::kOther, 2);
    // The working build is held from the moment the last rename is tried.
    files.before_call = [&](const std::string& call, const std::string& path) {
      if (call == "rename" && path == kPending) files.Lock(kPrevious, "Sharing violation.", c.kind, c.failures);
    };
    EXPECT_EQ(rig.Swap(kDir), SwapStatus::kStop);
    ASSERT_EQ(rig.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.fake.dialogs.shown[0].text,
              "Can't rename \"" + kPending + "\" to \"" + kCurrent + "\"\rAccess denied." + c.said);
    EXPECT_EQ(files.Has(kCurrent) ? files.Content(kCurrent) : "", c.current_after);
    EXPECT_EQ(files.Content(kPending), "new");
  }
}

TEST_F(SwapResilienceTest, ReadOnlyBuildsDoNotBlockLaterUpdates) {
  fake.files.AddProgram(kPending, "first");
  fake.files.SetReadOnly(kPending);
  for (const char* build : {"second", "third"}) {
    EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
    fake.files.AddProgram(kPending, build);
    fake.files.SetReadOnly(kPending);
  }
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_EQ(fake.files.Content(kCurrent), "third");
  EXPECT_EQ(fake.files.Content(kPrevious), "second");
  EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(SwapResilienceTest, OnlyOurOwnSetAsideNamesAreRemoved) {
  const std::string kept[] = {"C:\\T\\app/duviradi.old.exe", "C:\\T\\app/duviradi.old.x.exe",
                              "C:\\T\\app/duviradi.old.01.exe", "C:\\T\\app/duviradi.old..exe"};
  for (const std::string& name : kept) EXPECT_FALSE(IsMovedAsideName(kPrevious, name)) << name;
  // Names the system's wildcards match through short names.
  for (const char* name : {"C:\\T\\app/duviradx.old.1.exe", "C:\\T\\app/duviradi.old.1.exe2"}) {
    EXPECT_FALSE(IsMovedAsideName(kPrevious, name)) << name;
  }
  // A swap removes a read-only copy of ours and leaves the others alone.
  LayAll();
  for (const std::string& name : kept) fake.files.AddFile(name, "keep");
  fake.files.AddProgram(kAside1, "aside");
  fake.files.SetReadOnly(kAside1);
  EXPECT_EQ(Swap(kDir), SwapStatus::kGoOn);
  EXPECT_FALSE(fake.files.Has(kAside1));
  for (const std::string& name : {kept[1], kept[2], kept[3]}) EXPECT_EQ(fake.files.Content(name), "keep") << name;
  EXPECT_TRUE(IsMovedAsideName(kPrevious, "c:\\t\\APP\\duviradi.OLD.12.exe"));
}

struct BrokenCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

using Layout = FakeProgramLayout;

class BrokenBuildTest : public SwapResilienceTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenBuildTest, IsSetAsideAndTheCurrentBuildStarts) {
  const BrokenCase& c = GetParam();
  fake.files.AddFile("C:\\Tools\\Launcher\\app/duviradi.new.exe", c.bytes);
  fake.files.AddProgram(kDefaultExe, "cur");
  fake.files.AddFile("C:\\Tools\\Launcher\\app/duviradi.new.exe.incomplete", "an earlier one");
  // Read-only, as a copy from a read-only place stays: it is replaced all the same.
  fake.files.SetReadOnly("C:\\Tools\\Launcher\\app/duviradi.new.exe.incomplete");
  EXPECT_EQ(StartAndRun(), 0);
  ASSERT_EQ(fake.dialogs.shown.size(), 1u);
  const Dialog& dialog = fake.dialogs.shown[0];
  EXPECT_EQ(dialog.caption, "New build not used");
  EXPECT_EQ(dialog.text, "The new build \"C:\\Tools\\Launcher\\app/duviradi.new.exe\" is not a complete program (" +
                             std::string(c.reason) +
                             ").\rIt was renamed to \"C:\\Tools\\Launcher\\app/duviradi.new.exe.incomplete\". The "
                             "current build is started.");
  ASSERT_EQ(dialog.buttons.size(), 1u);
  EXPECT_EQ(dialog.buttons[0].modal_result, ModalResult::kOk);
  EXPECT_EQ(fake.files.Snapshot(),
            (std::map<std::string, std::string>{{"c:\\tools\\launcher\\app\\duviradi.exe", "cur"},
                                                {"c:\\tools\\launcher\\app\\duviradi.new.exe.incomplete", c.bytes}}));
  EXPECT_EQ(StartedCommandLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Images, BrokenBuildTest,
    ::testing::Values(
        BrokenCase{"Empty", "", "the file is empty"}, BrokenCase{"Text", "echo this is no program\r\n", "no MZ header"},
        BrokenCase{"HeaderOnly", ProgramImage("build").substr(0, 0x30), "no MZ header"},
        BrokenCase{"NoPeSignature", WithByte(ProgramImage("build"), Layout::kPeHeaderAt, 'X'), "no PE signature"},
        // Cut between the signature and the end of the file header, and right after it.
        BrokenCase{"CutInsideTheFileHeader", ProgramImage("build").substr(0, Layout::kPeHeaderAt + 10),
                   "no PE signature"},
        BrokenCase{"CutOneShortOfTheFileHeader", ProgramImage("build").substr(0, Layout::kPeHeaderAt + 23),
                   "no PE signature"},
        BrokenCase{"CutAfterTheFileHeader", ProgramImage("build").substr(0, Layout::kPeHeaderAt + 24),
                   "truncated headers"},
        BrokenCase{"NoSections", WithByte(ProgramImage("build"), Layout::kSectionCountAt, '\0'), "no sections"},
        // Two sections announced, one in the file before its data.
        BrokenCase{"TruncatedHeaders",
                   WithByte(ProgramImage("build"), Layout::kSectionCountAt, '\2')
                       .substr(0, Layout::kSectionTableAt + Layout::kSectionSize + 8),
                   "truncated headers"},
        BrokenCase{"Truncated", ProgramImage("a whole build").substr(0, Layout::kHeadersEnd + 4),
                   "truncated: a section ends past the end of the file"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The same program with its PE header moved `offset` bytes into the file.
std::string WithHeadersAt(std::size_t offset) {
  const std::string image = ProgramImage("far");
  const std::size_t shift = offset - Layout::kPeHeaderAt;
  std::string moved =
      image.substr(0, Layout::kPeHeaderAt) + std::string(shift, '\0') + image.substr(Layout::kPeHeaderAt);
  moved[0x3C] = static_cast<char>(offset & 0xFF);
  moved[0x3D] = static_cast<char>((offset >> 8) & 0xFF);
  moved[0x3E] = static_cast<char>((offset >> 16) & 0xFF);
  // The section's data moved along.
  const std::size_t data_at = Layout::kSectionTableAt + shift + 20;
  const auto data = static_cast<std::uint32_t>(Layout::kHeadersEnd + shift);
  for (std::size_t i = 0; i < 4; ++i) moved[data_at + i] = static_cast<char>((data >> (8 * i)) & 0xFF);
  return moved;
}

TEST_F(SwapResilienceTest, ProgramWhoseHeadersLieFarIntoTheFileIsAWholeProgram) {
  for (const std::size_t offset : {std::size_t{0x10000 - 8}, std::size_t{0x30000}}) {
    LauncherRig rig;
    const std::string far = WithHeadersAt(offset);
    rig.fake.files.AddFile(kPending, far);
    rig.fake.files.AddProgram(kCurrent, "cur");
    EXPECT_EQ(rig.Swap(kDir), SwapStatus::kGoOn) << offset;
    EXPECT_TRUE(rig.fake.dialogs.shown.empty()) << offset;
    EXPECT_EQ(rig.fake.files.Content(kCurrent), far) << offset;
  }
}

}  // namespace
}  // namespace duviradi::testkit
