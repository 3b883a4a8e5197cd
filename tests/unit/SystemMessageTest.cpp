#include <gtest/gtest.h>

#include "base/Text.h"

namespace duviradi {
namespace {

// System messages as Windows and Wine word them, with the line end the
// system adds; the file's path goes where the message names it.
TEST(SystemMessageTest, TheFirstInsertGetsThePathOtherInsertsGoTheRestStays) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"%1 is not a valid Win32 application.\r\n", "C:\\ide.exe is not a valid Win32 application."},
      {"Bad EXE format for %1.\r\n", "Bad EXE format for C:\\ide.exe."},
      {"Iterated data exceeds 64k in %1.", "Iterated data exceeds 64k in C:\\ide.exe."},
      {"Message 0x%1 not found in file %2.", "Message 0xC:\\ide.exe not found in file ."},
      {"The file %2 is %1 or %12.", "The file  is C:\\ide.exe or ."},
      {"Access denied. \r\n \r\n", "Access denied."},
      {"%10 and %0 and 100% and %", " and %0 and 100% and %"},
      {"%1", "C:\\ide.exe"},
      {"Done.\n", "Done."},
      {"%9 left, %1 kept", " left, C:\\ide.exe kept"},
      {"\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(FillSystemMessage(c.message, "C:\\ide.exe"), c.shown);
  }
}

}  // namespace
}  // namespace duviradi
