/*
 * Checks data built into the program: it is registered under a name and a type, found again by
 * name, and given to LoadPicture, which throws for a missing entry or a type it does not know. The
 * last test uses the list shared through InProgramResources, the others one of their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "splash/ResourceList.h"
#include "splash/Splash.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

TEST(ResourceListTest, LooksUpWithoutCaseAndStoresTheTypeInUpperCase) {
  ResourceList list;
  list.Register("splash_logo", "png", {"ab", "", "cde"});
  for (const char* name : {"splash_logo", "SPLASH_LOGO", "Splash_Logo"}) {
    const ResourceEntry* entry = list.Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->type, "PNG");
    EXPECT_EQ(entry->value, "abcde");
  }
  EXPECT_EQ(list.Find("splash"), nullptr);
}

TEST(ResourceListTest, LoadingReportsAMissingEntryAndAnUnknownType) {
  testkit::FakePlatform fake;
  ResourceList list;
  list.Register("notes", "txt", {"hello"});
  // The handler checks the message and throws again, because EXPECT_THROW only sees an exception
  // that leaves the block.
  EXPECT_THROW(
      {
        try {
          LoadPicture(list, fake.pictures, "nothing");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Resource \"nothing\" not found");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW(
      {
        try {
          // The name is found in spite of its case, so the failure comes from the type "TXT".
          LoadPicture(list, fake.pictures, "NOTES");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Unknown picture extension");
          throw;
        }
      },
      std::runtime_error);
}

TEST(ResourceListTest, RegisteredSplashLogoIsTheCommittedPicture) {
  RegisterSplashResources();
  const std::size_t registered = InProgramResources().Count();
  RegisterSplashResources();
  EXPECT_EQ(InProgramResources().Count(), registered) << "a second call registers nothing twice";
  const ResourceEntry* entry = InProgramResources().Find("splash_logo");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, "PNG");
  std::ifstream file(SPLASH_LOGO_FILE, std::ios::binary);
  const std::string committed{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(entry->value, committed);

  const std::string& png = entry->value;
  // The PNG signature takes 8 bytes and the IHDR chunk 25, so 33 bytes cover each read below; a
  // shorter value stops the test here.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto byte = [&png](std::size_t at) { return static_cast<unsigned char>(png[at]); };
  auto read32 = [&](std::size_t at) {
    // Big-endian: 00 00 01 C2 gives 256 + 194 = 450. The top byte is made unsigned first, as
    // shifting an int by 24 could reach its sign bit.
    return (std::uint32_t{byte(at)} << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  };
  EXPECT_EQ(read32(16), 450u);
  EXPECT_EQ(read32(20), 300u);
  EXPECT_EQ(byte(24), 8);  // bit depth
  EXPECT_EQ(byte(25), 6);  // colour type: RGBA
  EXPECT_EQ(byte(28), 0);  // no interlace
}

}  // namespace
}  // namespace duviradi
