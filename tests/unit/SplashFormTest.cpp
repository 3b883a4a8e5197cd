#include <gtest/gtest.h>

#include "splash/Splash.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi {
namespace {

using testkit::FakePlatform;

class SplashFormTest : public ::testing::Test {
 protected:
  SplashFormTest() { RegisterSplashResources(); }
  ~SplashFormTest() override { EXPECT_EQ(SplashForm, nullptr); }
  FakePlatform fake;
  Component owner;
};

TEST_F(SplashFormTest, ConstructionLeavesItHiddenWithThePictureAndTheIdleHandlerFirst) {
  const int earlier = 0;
  fake.idle.Add(
      &earlier, [](bool&) {}, false);
  SplashForm = &owner.Create<TSplashForm>(fake.application, fake.idle);
  EXPECT_FALSE(SplashForm->IsVisible());
  EXPECT_EQ(SplashForm->Image().width, 450);
  EXPECT_EQ(SplashForm->Image().height, 300);
  EXPECT_EQ(fake.application.last_window->caption, "Ferra IDE");
  EXPECT_TRUE(fake.idle.Has(SplashForm));

  // In front: the splash hides before any earlier handler runs.
  bool splash_hidden_first = false;
  fake.idle.Remove(&earlier);
  fake.idle.Add(
      &earlier, [&](bool&) { splash_hidden_first = !SplashForm->IsVisible(); }, false);
  SplashForm->Show();
  fake.idle.Notify();
  EXPECT_TRUE(splash_hidden_first);
  fake.idle.Remove(&earlier);
  owner.Destroy(SplashForm);
}

TEST_F(SplashFormTest, IdleHidesItUntilShownAgain) {
  SplashForm = &owner.Create<TSplashForm>(fake.application, fake.idle);
  SplashForm->Show();
  fake.application.ProcessMessages();
  EXPECT_TRUE(SplashForm->IsVisible());
  fake.idle.Notify();
  EXPECT_FALSE(SplashForm->IsVisible());
  fake.application.ProcessMessages();
  EXPECT_FALSE(SplashForm->IsVisible());
  SplashForm->Show();
  EXPECT_TRUE(SplashForm->IsVisible());
  owner.Destroy(SplashForm);
}

TEST_F(SplashFormTest, DestructionEmptiesTheVariableAndRemovesTheHandler) {
  TSplashForm* form = &owner.Create<TSplashForm>(fake.application, fake.idle);
  SplashForm = form;
  owner.Destroy(form);
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_FALSE(fake.idle.Has(form));
  EXPECT_EQ(fake.application.live_windows, 0);
  fake.idle.Notify();  // touches no window
}

TEST_F(SplashFormTest, DestroyingTheOwnerDestroysTheWindow) {
  {
    Component parent;
    SplashForm = &parent.Create<TSplashForm>(fake.application, fake.idle);
  }
  EXPECT_EQ(SplashForm, nullptr);
  EXPECT_EQ(fake.application.live_windows, 0);
}

TEST_F(SplashFormTest, UndecodablePictureFailsConstructionAndLeavesNothing) {
  fake.application.decode_fails = true;
  EXPECT_THROW(owner.Create<TSplashForm>(fake.application, fake.idle), std::runtime_error);
  EXPECT_EQ(fake.application.live_windows, 0);
}

}  // namespace
}  // namespace duviradi
