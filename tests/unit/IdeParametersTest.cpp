/*
 * Checks the exact command line that IdeCommandLine builds for the IDE from an executable,
 * parameters, optional file names and the kind of start. A single loop compares whole strings from
 * a table, so every blank and quote counts.
 */
#include <gtest/gtest.h>

#include "cmdline/IdeParameters.h"

namespace duviradi {
namespace {

struct CommandLineCase {
  const char* executable;
  StringList parameters;
  // Unset means no names at all. With no parameters either, two blanks in a row stand before
  // --debug-log=.
  std::optional<StringList> file_names;
  IdeStart start;
  const char* expected;
};

// A file name with a blank or a quote is wrapped in quotes and its inner quotes are doubled.
// Parameters go in as given, so an empty one still adds its blank.
TEST(IdeParametersTest, ExecutableFlagsParametersThenTheFileNamesOnTheFirstStartOnly) {
  const CommandLineCase cases[] = {
      {"C:\\L\\app/duviradi.exe",
       {},
       std::nullopt,
       IdeStart::kFirst,
       "C:\\L\\app/duviradi.exe --no-splash-screen --started-by-startferraide  --debug-log="},
      {"C:\\L\\app/duviradi.exe",
       {"-r", "\"--pcp=C:\\My Config\""},
       StringList{"a.txt"},
       IdeStart::kFirst,
       "C:\\L\\app/duviradi.exe --no-splash-screen --started-by-startferraide -r \"--pcp=C:\\My Config\" a.txt "
       "--debug-log="},
      {"C:\\L\\app/duviradi.exe",
       {"x", ""},
       StringList{"readme.txt", "C:\\My Docs\\notes.txt", "a\"b"},
       IdeStart::kFirst,
       "C:\\L\\app/duviradi.exe --no-splash-screen --started-by-startferraide x  readme.txt "
       "\"C:\\My Docs\\notes.txt\" \"a\"\"b\" --debug-log="},
      // After the first start the text ends with the blank before where the names were.
      {"C:\\My Tools\\app/duviradi.exe",
       {"-r"},
       StringList{"a.txt"},
       IdeStart::kAgain,
       "\"C:\\My Tools\\app/duviradi.exe\" --no-splash-screen --started-by-startferraide -r "},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(IdeCommandLine(c.executable, c.parameters, c.file_names, c.start), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace duviradi
