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

TEST(CollectFileArgumentsTest, TakesEveryNonOptionAfterTheLauncher) {
  EXPECT_EQ(CollectFileArguments({"launch.exe"}), std::nullopt);
  EXPECT_EQ(CollectFileArguments({"launch.exe", "-r", "", "--pcp=x"}), std::nullopt);
  EXPECT_EQ(CollectFileArguments({"launch.exe", "readme.txt", "-r", "C:\\My Docs\\n.txt", "new.src"}),
            (StringList{"readme.txt", "C:\\My Docs\\n.txt", "new.src"}));
}

TEST(BuildFileNameTextTest, JoinsQuotedNamesAndEndsWithTheEmptyLogOption) {
  EXPECT_EQ(BuildFileNameText(std::nullopt), " --debug-log=");
  EXPECT_EQ(BuildFileNameText(StringList{"readme.txt", "C:\\My Docs\\notes.txt", "new.src"}),
            "readme.txt \"C:\\My Docs\\notes.txt\" new.src --debug-log=");
  EXPECT_EQ(BuildFileNameText(StringList{"a\"b"}), "\"a\"\"b\" --debug-log=");
}

struct PcpCase {
  StringList items;
  const char* expected;
};

TEST(FindPrimaryConfigPathOptionTest, TakesTheLastExactCaseItem) {
  const PcpCase cases[] = {
      {{}, ""},
      {{"--pcp=A", "--primary-config-path=B"}, "B"},
      {{"--primary-config-path=B", "--pcp="}, ""},
      {{"--PCP=D:\\x"}, ""},
      {{"--pcp=..\\cfg"}, "..\\cfg"},
      // As ReadLauncherOptions leaves an item with a blank or a tab: quoted.
      {{"\"--pcp=C:\\My Config\""}, "C:\\My Config"},
      {{"\"--primary-config-path=C:\\a\tb\""}, "C:\\a\tb"},
      // Quotes of the user's own, with nothing to separate: kept, so no option.
      {{"\"--pcp=C:\\x\""}, ""},
      {{"\"\"--pcp=a b\"\""}, ""},
      {{"\"--pcp=C:\\My Config\"", "--pcp="}, ""},
      {{"--pcp=C:\\a", "-r"}, "C:\\a"},
  };
  for (const PcpCase& c : cases) EXPECT_EQ(FindPrimaryConfigPathOption(c.items), c.expected);
}

}  // namespace
}  // namespace duviradi
