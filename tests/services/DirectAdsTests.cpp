// The direct ads controller: reward event lists, the reward-and-reload routine, the interstitial
// timer, remove-ads and the natural orientation of the display.
#include "engine/device/DisplayOrientation.h"
#include "game/services/DirectAdsController.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Plain counters, because the subscribers are free functions. They outlive a test, so SetUp sets
// them back to zero.
int gShown = 0, gKept = 0, gNotShown = 0;
void OnShown() { ++gShown; }
void OnKept() { ++gKept; }
void OnNotShown() { ++gNotShown; }

class DirectAdsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gShown = gKept = gNotShown = 0;
    LoadScene(
        R"({"objects": [{"name": "Ads", "components": [{"type": "DirectAdsController", "fields": {"timeBetweenIntBanner": 2}}]}]})");
    // One frame lets the controller start before the tests use Instance, which Ads() dereferences
    // without a check.
    Frames(1);
    DirectAdsController::OnRewardedVideoShown.Add(&OnShown);
    DirectAdsController::OnRewardedVideoShown_DontClear.Add(&OnKept);
    DirectAdsController::OnRewardedVideoNotShown.Add(&OnNotShown);
  }
  DirectAdsController& Ads() { return *DirectAdsController::Instance; }
};

TEST_F(DirectAdsTest, AShownVideoTellsBothRewardListsAndEmptiesNeither) {
  Ads().RewardedVideoShown(true);
  EXPECT_EQ(gShown, 0);  // at the end of the frame
  Frames(1);
  EXPECT_EQ(gShown, 1);
  EXPECT_EQ(gKept, 1);
  EXPECT_EQ(gNotShown, 0);
  // GetDelegates counts the subscribers of OnRewardedVideoShown: still 1 after a shown video, but
  // 0 after one that was not shown.
  EXPECT_EQ(DirectAdsController::GetDelegates(), 1);
  EXPECT_EQ(DirectAdsController::OnRewardedVideoShown_DontClear.Count(), 1);
}

TEST_F(DirectAdsTest, AVideoNotShownTellsItsListAndDropsTheRewardSubscribers) {
  Ads().RewardedVideoShown(false);
  Frames(1);
  EXPECT_EQ(gNotShown, 1);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(DirectAdsController::GetDelegates(), 0);
  // Only the ordinary reward list is emptied; subscribers of the DontClear list stay for the next
  // video.
  EXPECT_EQ(DirectAdsController::OnRewardedVideoShown_DontClear.Count(), 1);
}

TEST_F(DirectAdsTest, RewardAndReloadPaysOnlyAnEarnedVideoAndAlwaysLoadsTheNext) {
  Ads().GiveRewardForVideo();
  Frames(2);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(DirectAdsController::GetDelegates(), 0);
  EXPECT_TRUE(Ads().loadingRewardedVideo);
  // The unearned attempt above dropped the reward subscribers, so one is added again before the
  // earned attempt.
  DirectAdsController::OnRewardedVideoShown.Add(&OnShown);
  Ads().canGiveReward = true;
  Ads().GiveRewardForVideo();
  Frames(2);
  EXPECT_EQ(gShown, 1);
  // The flag is used up by the payment, so one earned video cannot pay twice.
  EXPECT_FALSE(Ads().canGiveReward);
}

TEST_F(DirectAdsTest, TheInterstitialCooldownRunsOnlyOnceStartedAndRemoveAdsHidesTheBannerAtFrameEnd) {
  Ads().intBannerCanShow = false;
  // Longer than the 2 s set in the scene, yet nothing happens because startShowIntBanner is not
  // set.
  Seconds(3);
  EXPECT_FALSE(Ads().intBannerCanShow);
  Ads().startShowIntBanner = true;
  Seconds(1.9);
  EXPECT_FALSE(Ads().intBannerCanShow);
  // 1.9 s + 0.2 s = 2.1 s, just past the 2 s cooldown. The timer is then back at 0, ready for the
  // next round.
  Seconds(0.2);
  EXPECT_TRUE(Ads().intBannerCanShow);
  EXPECT_FLOAT_EQ(Ads().interstitialTimer, 0.0f);

  Ads().ShowNormalBanner();
  EXPECT_TRUE(Ads().normalBannerShowed);
  Ads().DisableAds();
  EXPECT_TRUE(Ads().adsDisabled);
  EXPECT_FALSE(Ads().useNormalBanner);
  EXPECT_TRUE(Ads().normalBannerShowed);
  Frames(1);
  EXPECT_FALSE(Ads().normalBannerShowed);
  // Once ads are disabled, a new request for the banner has no effect.
  Ads().ShowNormalBanner();
  EXPECT_FALSE(Ads().normalBannerShowed);
}

TEST_F(DirectAdsTest, TheNaturalOrientationOfPhonesAndTablets) {
  struct Case {
    int rotation, orientation, expected;
  };
  FixedOrientation display;
  ScopedDevice<DisplayOrientation> install(&display);
  // With rotation 0 or 2 the current orientation is the natural one; with 1 or 3 the display is
  // turned by a quarter, so the two swap. Rotation 1 with orientation 1 (portrait) therefore gives
  // LANDSCAPE.
  for (const Case& c : {Case{0, 1, DirectAdsController::PORTRAIT}, Case{0, 2, DirectAdsController::LANDSCAPE},
                        Case{1, 1, DirectAdsController::LANDSCAPE}, Case{3, 2, DirectAdsController::PORTRAIT},
                        Case{2, 2, DirectAdsController::LANDSCAPE}}) {
    display.rotation = c.rotation;
    display.orientation = c.orientation;
    EXPECT_EQ(Ads().GetDeviceDefaultOrientation(), c.expected) << c.rotation << "/" << c.orientation;
  }
}

}  // namespace
}  // namespace fw::game
