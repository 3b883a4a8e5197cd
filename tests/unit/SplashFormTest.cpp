#include "splash/Splash.h"

#include <gtest/gtest.h>

#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testing::FakePlatform;

class SplashFormTest : public ::testing::Test {
 protected:
  ~SplashFormTest() override { EXPECT_EQ(SplashForm, nullptr); }
  FakePlatform fake;
  Component owner;
};

TEST_F(SplashFormTest, ConstructionLeavesItHiddenWithThePictureAndTheIdleHandlerFirst) {
  const int earlier = 0;
  fake.application.AddIdleHandler(&earlier, [](bool&) {}, false);
  SplashForm = &owner.Create<TSplashForm>(fake.application);
  EXPECT_FALSE(SplashForm->IsVisible());
  EXPECT_EQ(SplashForm->Image().width, 450);
  EXPECT_EQ(SplashForm->Image().height, 300);
  EXPECT_EQ(fake.application.last_window->caption, "Ferra IDE");
  EXPECT_TRUE(fake.application.HasIdleHandler(SplashForm));

  // In front: the splash hides before any earlier handler runs.
  bool splash_hidden_first = false;
  fake.application.RemoveIdleHandler(&earlier);
  fake.application.AddIdleHandler(&earlier, [&](bool&) { splash_hidden_first = !SplashForm->IsVisible(); }, false);
  SplashForm->Show();
  fake.application.NotifyIdle();
  EXPECT_TRUE(splash_hidden_first);
  fake.application.RemoveIdleHandler(&earlier);
  owner.Destroy(SplashForm);
}

TEST_F(SplashFormTest, IdleHidesItUntilShownAgain) {
  SplashForm = &owner.Create<TSplashForm>(fake.application);
  SplashForm->Show();
  fake.application.ProcessMessages();
  EXPECT_TRUE(SplashForm->IsVisible());
  fake.application.NotifyIdle();
  EXPECT_FALSE(SplashForm->IsVisible());
  fake.application.ProcessMessages();
  EXPECT_FALSE(SplashForm->IsVisible());
  SplashForm->Show();
  EXPECT_TRUE(SplashForm->IsVisible());
  owner.Destroy(SplashForm);
}

TEST_F(SplashFormTest, DestructionEmptiesTheVariableAndRemovesTheHandler) {
  TSplashForm* form = &owner.Create<TSplashForm>(fake.application);
  SplashForm = form;
  owner.Destroy(form);
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_FALSE(fake.application.HasIdleHandler(form));
  EXPECT_EQ(fake.application.live_windows, 0);
  fake.application.NotifyIdle();  // touches no window
}

TEST_F(SplashFormTest, DestroyingTheOwnerDestroysTheWindow) {
  {
    Component parent;
    SplashForm = &parent.Create<TSplashForm>(fake.application);
  }
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_EQ(fake.application.live_windows, 0);
}

TEST_F(SplashFormTest, UndecodablePictureFailsConstructionAndLeavesNothing) {
  fake.application.decode_fails = true;
  EXPECT_THROW(owner.Create<TSplashForm>(fake.application), std::runtime_error);
  EXPECT_EQ(fake.application.live_windows, 0);
  EXPECT_FALSE(owner.Owns(nullptr));
}

}  // namespace
}  // namespace duviradi
