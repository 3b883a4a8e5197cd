/*
 * Pins the text rules behind command lines: how one is split into arguments, how names are quoted
 * for it, how message places are filled and how ASCII case is ignored. Splitting runs as a table
 * of parameterized cases. The quoting tests compare exact text, then feed quoted names back
 * through the splitter, so a change to either side must keep the two in step.
 */
#include <gtest/gtest.h>

#include "base/Text.h"

namespace duviradi {
namespace {

struct SplitCase {
  const char* command_line;
  StringList expected;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsByTheSharedRules) {
  EXPECT_EQ(SplitCommandLine(GetParam().command_line), GetParam().expected);
}

// A quote only switches quoting on or off and is dropped; it does not end an argument. So a"b c"d
// e gives "ab cd" and "e". An empty pair standing alone still makes an empty argument, while
// separators alone make none. An unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{" \t\r\n ", {}}, SplitCase{"launch.exe a  b", {"launch.exe", "a", "b"}},
        SplitCase{"launch.exe\ta\x01"
                  "b",
                  {"launch.exe", "a", "b"}},
        SplitCase{"x \"C:\\My Docs\\notes.txt\" y", {"x", "C:\\My Docs\\notes.txt", "y"}},
        SplitCase{"x \"\" y", {"x", "", "y"}}, SplitCase{"x \"\"", {"x", ""}}, SplitCase{"a\"\"b", {"ab"}},
        SplitCase{"a!b ~c", {"a!b", "~c"}},  // only codes 1 to 32 separate
        SplitCase{"\"a\"\"b c\"", {"ab c"}}, SplitCase{"a\"b c\"d e", {"ab cd", "e"}},
        // A backslash has no meaning of its own: it does not escape the quote.
        SplitCase{"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}}, SplitCase{"\"unterminated arg", {"unterminated arg"}},
        SplitCase{"caf\xc3\xa9 \xe6\x96\x87\xe4\xbb\xb6.txt", {"caf\xc3\xa9", "\xe6\x96\x87\xe4\xbb\xb6.txt"}}));

TEST(QuoteFileNameTest, QuotesOnlyWhatSplittingWouldBreak) {
  EXPECT_EQ(QuoteFileName("readme.txt"), "readme.txt");
  EXPECT_EQ(QuoteFileName("wow!.txt"), "wow!.txt");
  EXPECT_EQ(QuoteFileName("C:\\My Docs\\notes.txt"), "\"C:\\My Docs\\notes.txt\"");
  EXPECT_EQ(QuoteFileName("tab\there"), "\"tab\there\"");
  EXPECT_EQ(QuoteFileName("say\"hi"), "\"say\"\"hi\"");
  EXPECT_EQ(QuoteFileName("\xe6\x96\x87 x"), "\"\xe6\x96\x87 x\"");
}

// Names holding a quote are left out because they would not come back: "say""hi" splits into
// sayhi, both inner quotes lost. A trailing backslash is harmless even before the closing quote.
TEST(QuoteFileNameTest, NamesWithoutQuotesSurviveTheTripThroughSplitting) {
  const StringList names = {"plain", "with blank", "C:\\My Docs\\a b\\", "trailing\\", "\xc3\xa9t\xc3\xa9 x"};
  std::string command_line = "launch.exe";
  for (const std::string& name : names) command_line += ' ' + QuoteFileName(name);
  StringList expected = {"launch.exe"};
  expected.insert(expected.end(), names.begin(), names.end());
  EXPECT_EQ(SplitCommandLine(command_line), expected);
}

// The three rules side by side on the same texts: where they differ is
// what the IDE reads, so each difference is pinned here.
TEST(QuotingRulesTest, FileNamesParametersAndTheProgramPathEachByTheirOwnRule) {
  // Only file_name doubles an inner quote. The tab and \x01 rows show that program_path is not
  // wrapped for control codes, only for a blank. Empty text stays empty under all three rules.
  const struct {
    const char* text;
    const char* file_name;
    const char* ide_item;
    const char* program_path;
  } rows[] = {
      {"plain", "plain", "plain", "plain"},
      {"with blank", "\"with blank\"", "\"with blank\"", "\"with blank\""},
      {"tab\there", "\"tab\there\"", "\"tab\there\"", "tab\there"},
      {"x\x01y", "\"x\x01y\"", "\"x\x01y\"", "x\x01y"},
      {"say\"hi", "\"say\"\"hi\"", "say\"hi", "say\"hi"},
      {"a\"b c", "\"a\"\"b c\"", "\"a\"b c\"", "\"a\"b c\""},
      {"", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(QuoteFileName(row.text), row.file_name);
    EXPECT_EQ(QuoteIdeItem(row.text), row.ide_item);
    EXPECT_EQ(QuoteProgramPath(row.text), row.program_path);
  }
}

// Inserted text is not scanned again, so the %s brought in by "100%s" stays as it is. Surplus
// values are ignored.
TEST(FormatTextTest, FillsPlacesInOrderAndLeavesInsertedTextAlone) {
  EXPECT_EQ(FormatText("Can't rename \"%s\" to \"%s\"\r%s", {"a", "b", "c"}), "Can't rename \"a\" to \"b\"\rc");
  EXPECT_EQ(FormatText("%s is a file", {"100%s"}), "100%s is a file");
  EXPECT_EQ(FormatText("no places", {"x"}), "no places");
}

TEST(CaseTest, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("--ZAP", "--zap"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("ABYZ", "abyz"));
  // These two codes differ by 32, just as a letter's two cases do, so folding without a check for
  // letters would wrongly match them.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("--No-Splash-Screen", "--no-splash-screen"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("--nsc=1", "--nsc"));
  EXPECT_TRUE(ContainsIgnoringCase({"x", "-R"}, "-r"));
  EXPECT_FALSE(ContainsIgnoringCase({"-rx"}, "-r"));
}

}  // namespace
}  // namespace duviradi
