// The direct ad network stand-in: its own names over the shared simulation, banner size, and the
// suite that drives both networks from one Update.
#include "engine/sdk/AdNetworkSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/SdkSuite.h"
#include "tests/sdk/AdEventRecorder.h"
#include "tests/support/TestSupport.h"

namespace fw::sdk {
namespace {

using test::AdEventRecorder;
using Lines = std::vector<std::string>;

// Drives the direct network in simulated time: a test makes a request, steps the clock with
// Update, and compares the lines the recorder gathered since the last Take. The fixture's Start
// brings a network to the initialised state with an empty record, and tests that need another
// starting point build the objects themselves. The suite test at the end holds one recorder per
// network, so an event raised on the wrong one shows up in the comparison.
const std::string kBanner = "net-banner";
const std::string kInterstitial = "net-interstitial";
const std::string kVideo = "net-video";

class AdNetworkSdkTest : public ::testing::Test {
 protected:
  // The recorder is attached before Initialize so that it sees the start-up event. Take both
  // checks that event and clears it. A failed ASSERT here leaves Start but not the calling test.
  void Start(SimulatedAdConfig config = {}) {
    sdk = std::make_unique<AdNetworkSdk>(config);
    events = std::make_unique<AdEventRecorder>(*sdk);
    sdk->Initialize({"app-id", AdContentRating::PG, true});
    sdk->Update(1.0);
    ASSERT_EQ(events->Take(), Lines{"initialized"});
  }

  // Declared before the recorder, so on destruction the recorder goes first and the network after
  // it.
  std::unique_ptr<AdNetworkSdk> sdk;
  std::unique_ptr<AdEventRecorder> events;
};

TEST_F(AdNetworkSdkTest, KeepsItsSettings) {
  Start();
  EXPECT_EQ(sdk->Settings().appId, "app-id");
  EXPECT_EQ(sdk->Settings().contentRating, AdContentRating::PG);
  EXPECT_TRUE(sdk->Settings().testMode);
}

TEST_F(AdNetworkSdkTest, BannerSizeIsZeroUntilLoaded) {
  Start();
  // An identifier that was never requested gives a zero size, not an error.
  EXPECT_EQ(sdk->GetBannerSize(kBanner), AdSize{});
  sdk->RequestBanner(kBanner, BannerPosition::BottomCenter);
  EXPECT_EQ(sdk->GetBannerSize(kBanner), AdSize{});
  sdk->Update(1.0);
  EXPECT_EQ(events->Take(), Lines{"banner.loaded"});
  EXPECT_EQ(sdk->GetBannerSize(kBanner), AdNetworkSdk::kBannerSize);

  // A new request reloads in place and keeps the banner shown.
  sdk->ShowBanner(kBanner);
  sdk->RequestBanner(kBanner, BannerPosition::TopCenter);
  // The reload drops the size back to zero at once, while visibility stays and the position
  // changes without waiting for the load.
  EXPECT_EQ(sdk->GetBannerSize(kBanner), AdSize{});
  EXPECT_TRUE(sdk->GetBanner(kBanner)->visible);
  EXPECT_EQ(sdk->GetBanner(kBanner)->position, BannerPosition::TopCenter);
  sdk->Update(1.0);
  EXPECT_EQ(events->Take(), Lines{"banner.loaded"}) << "one load for the new request";
  sdk->HideBanner(kBanner);
  EXPECT_FALSE(sdk->GetBanner(kBanner)->visible);
  sdk->DestroyBanner(kBanner);
  EXPECT_EQ(sdk->GetBannerSize(kBanner), AdSize{});
}

TEST_F(AdNetworkSdkTest, RewardedVideoEarnsThenCloses) {
  SimulatedAdConfig config;
  config.reward = {"video", 1};
  Start(config);
  sdk->RequestRewardedVideo(kVideo, "rewardedVideo");
  EXPECT_FALSE(sdk->IsRewardedVideoLoaded(kVideo));
  sdk->Update(1.0);
  EXPECT_TRUE(sdk->IsRewardedVideoLoaded(kVideo));
  sdk->ShowRewardedVideo(kVideo);
  EXPECT_EQ(events->Lines(), Lines{"rewarded.loaded"}) << "show raises nothing by itself";
  // One long step covers the whole video, and the events still come out one by one in their proper
  // order.
  sdk->Update(10.0);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(events->Take(), (Lines{"rewarded.loaded", "rewarded.displayed", "rewarded.reward video 1", "rewarded.hidden"}));
}

TEST_F(AdNetworkSdkTest, InterstitialFailuresUseTheNetworkEvents) {
  Start();
  // The script is spent by the first request, so the second one follows the configuration again
  // and loads.
  sdk->ScriptNextLoad(AdFormat::Interstitial, LoadScript::Fails(3));
  sdk->RequestInterstitial(kInterstitial);
  sdk->Update(1.0);
  sdk->RequestInterstitial(kInterstitial);
  sdk->Update(1.0);
  ASSERT_TRUE(sdk->IsInterstitialLoaded(kInterstitial));
  sdk->ScriptNextShow(AdFormat::Interstitial, ShowScript::FailsToDisplay(1));
  sdk->ShowInterstitial(kInterstitial);
  sdk->Update(0.1);
  EXPECT_EQ(events->Take(), (Lines{"interstitial.loadFailed 3", "interstitial.loaded", "interstitial.displayFailed 1"}));
}

TEST_F(AdNetworkSdkTest, RequestsBeforeInitialisationAreIgnored) {
  // Start is not used because this network must stay uninitialised.
  sdk = std::make_unique<AdNetworkSdk>();
  events = std::make_unique<AdEventRecorder>(*sdk);
  LogCapture log;
  sdk->RequestInterstitial(kInterstitial);
  sdk->RequestBanner(kBanner, BannerPosition::BottomCenter);
  // Five seconds are enough for a load to finish elsewhere in these tests, so a request that was
  // merely delayed would show up here.
  sdk->Update(5.0);
  EXPECT_TRUE(events->Lines().empty());
  EXPECT_EQ(log.Count("before the network is initialised"), 2);
}

TEST(SdkSuiteTest, UpdateDrivesBothNetworksAndCloseReachesTheOneOnScreen) {
  fw::test::TempDir folder;
  SdkSettings settings;
  settings.dataFolder = folder.path();
  // Without this the interstitial could end during the five-second step below, and there would be
  // nothing left to close.
  settings.networkAds.closeAutomatically = false;
  SdkSuite suite(settings);
  MediationSdk& mediation = suite.Mediation();
  AdNetworkSdk& network = suite.AdNetwork();
  AdEventRecorder mediationEvents(mediation);
  AdEventRecorder networkEvents(network);

  mediation.InitializeSdk();
  network.Initialize({"app", AdContentRating::G, false});
  // One suite step has to initialise both networks, as neither is updated directly.
  suite.Update(1.0);
  network.RequestInterstitial(kInterstitial);
  suite.Update(1.0);
  EXPECT_EQ(mediationEvents.Take(), Lines{"initialized"});
  EXPECT_EQ(networkEvents.Take(), (Lines{"initialized", "interstitial.loaded"}));

  EXPECT_FALSE(suite.CurrentAd().has_value());
  network.ShowInterstitial(kInterstitial);
  // The ad is still current after five seconds because it waits for a close call.
  suite.Update(5.0);
  ASSERT_TRUE(suite.CurrentAd().has_value());
  EXPECT_EQ(suite.CurrentAd()->format, AdFormat::Interstitial);
  suite.CloseCurrentAd();
  // The hidden line is compared after a further short step, which gives the close time to be
  // reported.
  suite.Update(0.1);
  EXPECT_EQ(networkEvents.Take(), (Lines{"interstitial.displayed", "interstitial.hidden"}));
  EXPECT_FALSE(suite.CurrentAd().has_value());
}

}  // namespace
}  // namespace fw::sdk
