#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "splash/PictureScaling.h"
#include "splash/Splash.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testkit::FakePlatform;

class SplashFormTest : public ::testing::Test {
 protected:
  SplashFormTest() { RegisterSplashResources(); }
  ~SplashFormTest() override { EXPECT_EQ(fake.windows.live_windows, 0); }
  TSplashForm Form(bool wanted = true) {
    return TSplashForm(
        fake.windows, fake.pictures, fake.idle, [this](std::string_view line) { lines.emplace_back(line); }, wanted);
  }
  FakePlatform fake;
  std::vector<std::string> lines;
};

TEST_F(SplashFormTest, FirstShowMakesThePictureWindowWithItsIdleHandlerFirst) {
  std::optional<TSplashForm> splash;
  // A handler added before the splash existed: the splash goes in front of it.
  const int earlier = 0;
  bool splash_hidden_first = false;
  fake.idle.Add(
      &earlier, [&] { splash_hidden_first = !fake.windows.SplashVisible(); }, false);
  splash.emplace(fake.windows, fake.pictures, fake.idle, DebugLine(), true);
  EXPECT_EQ(fake.windows.live_windows, 0) << "made before it is shown";
  splash->Show();
  ASSERT_NE(fake.windows.last_window, nullptr);
  EXPECT_EQ(fake.windows.last_window->width, 450);
  EXPECT_EQ(fake.windows.last_window->height, 300);
  EXPECT_EQ(fake.windows.last_window->caption, "Ferra IDE");
  EXPECT_TRUE(fake.windows.SplashVisible());

  // In front: the splash hides before the earlier handler runs.
  fake.idle.Notify();
  EXPECT_TRUE(splash_hidden_first);
  fake.idle.Remove(&earlier);
}

TEST_F(SplashFormTest, IdleHidesItUntilShownAgain) {
  TSplashForm splash = Form();
  splash.Show();
  fake.windows.ProcessMessages();
  EXPECT_TRUE(fake.windows.SplashVisible());
  fake.idle.Notify();
  EXPECT_FALSE(fake.windows.SplashVisible());
  fake.windows.ProcessMessages();
  EXPECT_FALSE(fake.windows.SplashVisible());
  splash.Show();
  EXPECT_TRUE(fake.windows.SplashVisible());
}

TEST_F(SplashFormTest, EndRemovesTheWindowAndTheHandlerAndShowMakesItAgain) {
  TSplashForm splash = Form();
  splash.Show();
  splash.End();
  EXPECT_EQ(fake.windows.live_windows, 0);
  const std::vector<std::string> events = fake.events;
  fake.idle.Notify();
  EXPECT_EQ(fake.events, events);
  splash.Show();
  EXPECT_EQ(fake.windows.live_windows, 1);
  EXPECT_TRUE(fake.windows.SplashVisible());
}

// The form goes at the end of a run while dialogs may still come (a
// failure reported at the program's edge): no handler of it may be left to
// run then. Under AddressSanitizer a handler left behind reads freed memory.
TEST_F(SplashFormTest, EndedAndGoneLeavesNoIdleHandlerBehind) {
  auto splash = std::make_unique<TSplashForm>(fake.windows, fake.pictures, fake.idle, DebugLine(), true);
  splash->Show();
  splash->End();
  splash.reset();
  const std::vector<std::string> events = fake.events;
  fake.idle.Notify();
  EXPECT_EQ(fake.events, events);
}

TEST_F(SplashFormTest, UnwantedShowsNothingEver) {
  TSplashForm splash = Form(false);
  splash.Show();
  splash.Show();
  EXPECT_EQ(fake.windows.live_windows, 0);
  EXPECT_FALSE(fake.windows.SplashVisible());
}

TEST_F(SplashFormTest, UndecodablePictureIsSaidOnceAndLeavesNothing) {
  fake.pictures.decode_fails = true;
  TSplashForm splash = Form();
  splash.Show();
  EXPECT_EQ(fake.windows.live_windows, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("No splash: ", 0), 0u) << lines[0];
  const std::vector<std::string> events = fake.events;
  fake.idle.Notify();
  EXPECT_EQ(fake.events, events) << "no idle handler left behind";
}

struct ScaleCase {
  int dpi;
  int width, height;
};

TEST_F(SplashFormTest, KeepsItsPhysicalSizeAtEveryScale) {
  const ScaleCase cases[] = {{96, 450, 300}, {120, 563, 375}, {144, 675, 450}, {192, 900, 600}, {288, 1350, 900}};
  for (const ScaleCase& c : cases) {
    fake.windows.screen_dpi = c.dpi;
    const Picture picture = SplashPicture(fake.windows, fake.pictures);
    EXPECT_EQ(picture.width, c.width) << c.dpi;
    EXPECT_EQ(picture.height, c.height) << c.dpi;
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.width) * c.height) << c.dpi;
  }
}

Picture Row(std::vector<std::uint32_t> grey_levels) {
  Picture picture{static_cast<int>(grey_levels.size()), 1, {}};
  for (const std::uint32_t level : grey_levels) picture.pixels.push_back(0xFF000000u | level * 0x010101u);
  return picture;
}

std::vector<std::uint32_t> GreyLevels(const Picture& picture) {
  std::vector<std::uint32_t> levels;
  for (const std::uint32_t pixel : picture.pixels) {
    EXPECT_EQ(pixel >> 24, 0xFFu);  // stays opaque
    levels.push_back(pixel & 0xFF);
  }
  return levels;
}

TEST(ScalePictureTest, ShrinkingAveragesByCoverageGrowingInterpolates) {
  // Halving: each target pixel is the mean of two.
  EXPECT_EQ(GreyLevels(ScalePicture(Row({0, 200, 100, 100}), 2, 1)), (std::vector<std::uint32_t>{100, 100}));
  // Two thirds: the middle target pixel takes half of the second and third source pixel.
  EXPECT_EQ(GreyLevels(ScalePicture(Row({0, 90, 180}), 2, 1)), (std::vector<std::uint32_t>{30, 150}));
  // Growing a two-pixel edge makes a ramp, not blocks.
  EXPECT_EQ(GreyLevels(ScalePicture(Row({0, 200}), 4, 1)), (std::vector<std::uint32_t>{0, 50, 150, 200}));
  // The same size is the picture itself.
  EXPECT_EQ(GreyLevels(ScalePicture(Row({7, 9}), 2, 1)), (std::vector<std::uint32_t>{7, 9}));
}

}  // namespace
}  // namespace duviradi
