#include <gtest/gtest.h>

#include "cmdline/IdeParameters.h"

namespace duviradi {
namespace {

TEST(BuildIdeParametersTest, PutsFlagsFirstAndItemsAsStored) {
  EXPECT_EQ(BuildIdeParameters({}, true), " --no-splash-screen --started-by-startferraide");
  EXPECT_EQ(BuildIdeParameters({"-r", "\"--pcp=C:\\My Config\""}, true),
            " --no-splash-screen --started-by-startferraide -r \"--pcp=C:\\My Config\"");
  EXPECT_EQ(BuildIdeParameters({}, false), "");
  EXPECT_EQ(BuildIdeParameters({"x", ""}, false), " x ");
}

TEST(IdeCommandLineTest, ExecutableThenFlagsAndItemsThenTheFileNameText) {
  EXPECT_EQ(IdeCommandLine("C:\\L\\app/duviradi.exe", {"-r"}, "a.txt --debug-log="),
            "C:\\L\\app/duviradi.exe --no-splash-screen --started-by-startferraide -r a.txt --debug-log=");
  // After the first start the text ends with the blank before the empty file-name text.
  EXPECT_EQ(IdeCommandLine("C:\\My Tools\\app/duviradi.exe", {}, ""),
            "\"C:\\My Tools\\app/duviradi.exe\" --no-splash-screen --started-by-startferraide ");
}

TEST(BuildFileNameTextTest, JoinsQuotedNamesAndEndsWithTheEmptyLogOption) {
  EXPECT_EQ(BuildFileNameText(std::nullopt), " --debug-log=");
  EXPECT_EQ(BuildFileNameText(StringList{"readme.txt", "C:\\My Docs\\notes.txt", "new.src"}),
            "readme.txt \"C:\\My Docs\\notes.txt\" new.src --debug-log=");
  EXPECT_EQ(BuildFileNameText(StringList{"a\"b"}), "\"a\"\"b\" --debug-log=");
}

}  // namespace
}  // namespace duviradi
