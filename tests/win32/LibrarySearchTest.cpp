#include <gtest/gtest.h>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/WindowsHeaders.h"

namespace duviradi::win32 {
namespace {

// Process-wide: ctest runs each test in a process of its own.
TEST(LibrarySearchTest, LibraryBesideTheProgramLoadsByBareNameOnlyUntilTheSearchIsRestricted) {
  const HMODULE before = LoadLibraryW(L"duviradi_probe.dll");
  ASSERT_NE(before, nullptr) << "the probe library is not beside the test program";
  FreeLibrary(before);
  LoadLibrariesFromTheSystemFolderOnly();
  SetLastError(0);
  const HMODULE after = LoadLibraryW(L"duviradi_probe.dll");
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (after != nullptr) FreeLibrary(after);
  // System libraries still load.
  const HMODULE system = LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system != nullptr) FreeLibrary(system);
}

}  // namespace
}  // namespace duviradi::win32
