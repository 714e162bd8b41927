// The simulated mediation SDK, driven through its public surface the way the ads backend drives
// it: initialise, load, show, react to events, all on the frame clock passed to Update.
#include "engine/sdk/MediationSdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/sdk/AdEventRecorder.h"

namespace fw::sdk {
namespace {

using test::AdEventRecorder;
using Lines = std::vector<std::string>;

// Checks the simulated mediation SDK as a state machine driven by Update: calls such as load and
// show change its state, and the recorder collects the events that later steps raise. Start builds
// and initialises the SDK, Run moves the clock in 60 Hz frames, and LoadRewarded brings a video to
// the ready state, so most tests begin where their subject begins. Time limits are checked from
// both sides, with one step that stops short of the limit and another that passes it. Take clears
// the record between phases, so each expected list covers one phase.
const std::string kInterstitial = "unit-interstitial-0001";
const std::string kRewarded = "unit-rewarded-0002";
const std::string kBanner = "unit-banner-0003";
constexpr double kFrame = 1.0 / 60.0;

class MediationSdkTest : public ::testing::Test {
 protected:
  // Builds an initialised SDK; the events of the start-up are dropped.
  void Start(SimulatedAdConfig config = {}) {
    // Replaces the SDK of an earlier Start, so a test can call this several times for fresh runs.
    // The recorder is replaced right after it, because the old one listened to the old SDK.
    sdk = std::make_unique<MediationSdk>(config);
    events = std::make_unique<AdEventRecorder>(*sdk);
    sdk->SetSdkKey("sdk-key-for-tests");
    sdk->InitializeSdk();
    // The extra 0.05 s is three frames, which keeps rounding in the summed frame times from
    // leaving the SDK just short of its delay.
    Run(config.initSeconds + 0.05);
    ASSERT_TRUE(sdk->IsInitialized());
    events->Take();
  }
  // Steps the SDK frame by frame at 60 frames per second.
  void Run(double seconds) {
    // The number of frames is fixed up front by rounding: 0.45 s gives 27 frames. Adding up 1/60
    // until the total is reached could run one frame more or less.
    for (long i = std::lround(seconds / kFrame); i > 0; --i) sdk->Update(kFrame);
  }
  void LoadRewarded() {
    sdk->LoadRewardedAd(kRewarded);
    // Reads the delay from the SDK's own configuration, so the helper also works in tests that
    // change it.
    Run(sdk->Config().loadSeconds + 0.05);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(sdk->IsRewardedAdReady(kRewarded));
    events->Take();
  }

  // Declared before the recorder, which is therefore destroyed first.
  std::unique_ptr<MediationSdk> sdk;
  std::unique_ptr<AdEventRecorder> events;
};

TEST_F(MediationSdkTest, InitialisedEventComesFromUpdateAfterTheDelay) {
  SimulatedAdConfig config;
  config.initSeconds = 0.5;
  sdk = std::make_unique<MediationSdk>(config);
  events = std::make_unique<AdEventRecorder>(*sdk);
  sdk->SetSdkKey("k");
  sdk->InitializeSdk();
  EXPECT_TRUE(events->Lines().empty()) << "never raised from inside InitializeSdk";
  // 27 frames are 0.45 s, short of the 0.5 s delay. The next 0.1 s brings the clock to 0.55 s.
  Run(0.45);
  EXPECT_FALSE(sdk->IsInitialized());
  EXPECT_TRUE(events->Lines().empty());
  Run(0.1);
  EXPECT_TRUE(sdk->IsInitialized());
  sdk->InitializeSdk();  // a second call reports nothing more
  Run(1.0);
  EXPECT_EQ(events->Take(), Lines{"initialized"});
}

TEST_F(MediationSdkTest, CallsBeforeInitialisationAreIgnoredWithAWarning) {
  sdk = std::make_unique<MediationSdk>();
  events = std::make_unique<AdEventRecorder>(*sdk);
  LogCapture log;
  sdk->LoadInterstitial(kInterstitial);
  sdk->ShowRewardedAd(kRewarded);
  sdk->CreateBanner(kBanner, BannerPosition::BottomCenter);
  // Gives a deferred load or banner two seconds to show up; ignored calls must not be queued for
  // later.
  Run(2.0);
  // One warning for each of the load, the show and the banner.
  EXPECT_EQ(log.Count("before the SDK is initialised"), 3);
  EXPECT_TRUE(events->Lines().empty());
  EXPECT_FALSE(sdk->IsInterstitialReady(kInterstitial));
}

TEST_F(MediationSdkTest, LoadLatencyIsCountedInUpdateTime) {
  SimulatedAdConfig config;
  config.loadSeconds = 1.5;
  Start(config);
  sdk->LoadInterstitial(kInterstitial);
  sdk->LoadInterstitial(kInterstitial);  // already loading: no second load
  // 1.4 s is just short of the 1.5 s latency, and the 0.2 s below takes it to 1.6 s. A second load
  // started by the repeated call would add another "loaded" line.
  Run(1.4);
  EXPECT_FALSE(sdk->IsInterstitialReady(kInterstitial));
  EXPECT_TRUE(events->Lines().empty());
  Run(0.2);
  EXPECT_TRUE(sdk->IsInterstitialReady(kInterstitial));
  EXPECT_EQ(events->Take(), Lines{"interstitial.loaded"});

  // One long frame (a hitch) is as good as many short ones.
  sdk->LoadRewardedAd(kRewarded);
  sdk->Update(5.0);
  EXPECT_EQ(events->Take(), Lines{"rewarded.loaded"});
}

// One row of the fill table: the configured rate, an optional script that overrides it, and the
// outcome expected for both fullscreen formats.
struct FillCase {
  const char* name;
  double fillRate;
  std::optional<LoadScript> script;
  bool ready;
  std::string event;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

// Adds the table parameter to the common fixture, so Start and Run are available here too.
class MediationFillTest : public MediationSdkTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(MediationFillTest, LoadOutcome) {
  const FillCase& c = GetParam();
  SimulatedAdConfig config;
  config.fillRate = c.fillRate;
  config.noFillErrorCode = 204;
  Start(config);
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    // Scripts are kept per format, so each format needs its own. Without a script the fill rate
    // decides.
    if (c.script) sdk->ScriptNextLoad(format, *c.script);
  }
  sdk->LoadInterstitial(kInterstitial);
  sdk->LoadRewardedAd(kRewarded);
  Run(1.0);
  EXPECT_EQ(sdk->IsInterstitialReady(kInterstitial), c.ready);
  EXPECT_EQ(sdk->IsRewardedAdReady(kRewarded), c.ready);
  // Both loads finish in the same run, and their events come in the order of the requests.
  EXPECT_EQ(events->Take(), (Lines{"interstitial." + c.event, "rewarded." + c.event}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediationFillTest,
    ::testing::Values(FillCase{"Fills", 1.0, std::nullopt, true, "loaded"},
                      FillCase{"NoFill", 0.0, std::nullopt, false, "loadFailed 204"},
                      FillCase{"ScriptedFailure", 1.0, LoadScript::Fails(-1009), false, "loadFailed -1009"},
                      FillCase{"ScriptedFillBeatsRate", 0.0, LoadScript::Fills(), true, "loaded"}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(MediationSdkTest, FailedLoadCanBeRetried) {
  Start();
  // Applies to one load; the retry succeeds because nothing is scripted for it.
  sdk->ScriptNextLoad(AdFormat::Rewarded, LoadScript::Fails(7));
  sdk->LoadRewardedAd(kRewarded);
  Run(1.0);
  sdk->LoadRewardedAd(kRewarded);  // the next load uses the configuration again
  Run(1.0);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.loadFailed 7", "rewarded.loaded"}));
  EXPECT_TRUE(sdk->IsRewardedAdReady(kRewarded));
}

TEST_F(MediationSdkTest, FillRateFollowsItsSeed) {
  // Plays 400 loads on a fresh SDK and returns one character for each: '1' for a fill, '0' for
  // none.
  auto outcomes = [this](std::uint64_t seed) {
    SimulatedAdConfig config;
    config.seed = seed;
    config.fillRate = 0.3;
    // With no latency, the single Update after each request already settles it.
    config.loadSeconds = 0.0;
    Start(config);
    std::string pattern;
    for (int i = 0; i < 400; ++i) {
      sdk->LoadInterstitial(kInterstitial);
      sdk->Update(kFrame);
      pattern += sdk->IsInterstitialReady(kInterstitial) ? '1' : '0';
      if (sdk->IsInterstitialReady(kInterstitial)) {
        // Showing uses the ad up, and closing it frees the screen, so the next pass starts with
        // nothing ready and has to load again.
        sdk->ShowInterstitial(kInterstitial);
        sdk->CloseCurrentAd();
      }
    }
    return pattern;
  };
  std::string a = outcomes(11);
  EXPECT_EQ(a, outcomes(11)) << "same seed, same run";
  EXPECT_NE(a, outcomes(12));
  auto filled = std::count(a.begin(), a.end(), '1');
  // The tolerance is about three standard deviations for 400 draws at 0.3, so between 92 and 148
  // fills pass.
  EXPECT_NEAR(static_cast<double>(filled) / 400.0, 0.3, 0.07);
}

TEST_F(MediationSdkTest, WatchedRewardedVideoPaysBeforeItHides) {
  Start();
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  EXPECT_TRUE(events->Lines().empty()) << "nothing is raised from inside ShowRewardedAd";
  EXPECT_FALSE(sdk->IsRewardedAdReady(kRewarded)) << "a shown ad is used up";
  // One frame is enough for the displayed event, since a show has no latency of its own.
  Run(kFrame);
  EXPECT_EQ(events->Take(), Lines{"rewarded.displayed"});
  // With the frame above, the video is now about 0.08 s from its end; the next 0.2 s passes it,
  // and the reward and the hidden event arrive together.
  Run(sdk->Config().rewardedSeconds - 0.1);
  EXPECT_TRUE(events->Lines().empty());
  Run(0.2);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.reward reward 1", "rewarded.hidden"}));
  EXPECT_FALSE(sdk->CurrentAd().has_value());
}

TEST_F(MediationSdkTest, RewardCanBeReportedAfterTheHiddenEvent) {
  SimulatedAdConfig config;
  config.rewardTiming = RewardTiming::AfterHidden;
  config.reward = {"coins", 5};
  Start(config);
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  Run(10.0);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.hidden", "rewarded.reward coins 5"}));

  // A script overrides the configured order for one video.
  LoadRewarded();
  // The other fields keep their defaults, so this video still plays to its end and pays the
  // configured 5 coins.
  ShowScript script;
  script.rewardTiming = RewardTiming::BeforeHidden;
  sdk->ScriptNextShow(AdFormat::Rewarded, script);
  sdk->ShowRewardedAd(kRewarded);
  Run(10.0);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.reward coins 5", "rewarded.hidden"}));
}

TEST_F(MediationSdkTest, VideoClosedEarlyHidesWithoutReward) {
  SimulatedAdConfig config;
  config.rewardedWatchedToEnd = false;
  config.rewardedSeconds = 4.0;
  // A quarter of 4 seconds puts the close at 1.0 s. The run of 0.9 s stops before it, and the next
  // 0.2 s reaches 1.1 s.
  config.earlyCloseFraction = 0.25;
  Start(config);
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  Run(0.9);
  EXPECT_EQ(events->Take(), Lines{"rewarded.displayed"});
  Run(0.2);
  EXPECT_EQ(events->Take(), Lines{"rewarded.hidden"}) << "closed after a quarter of the video";
  Run(10.0);
  EXPECT_TRUE(events->Lines().empty()) << "no late reward";
}

TEST_F(MediationSdkTest, ScriptedEarlyCloseAppliesToTheNextVideoOnly) {
  Start();
  // Scripted before the ad is even loaded: the script waits for the next show of its format, and
  // the load in between does not use it up.
  sdk->ScriptNextShow(AdFormat::Rewarded, ShowScript::ClosesEarly());
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  Run(10.0);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.hidden"}));
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  Run(10.0);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.reward reward 1", "rewarded.hidden"}));
}

TEST_F(MediationSdkTest, DisplayFailureReportsItsCodeAndUsesTheAdUp) {
  SimulatedAdConfig config;
  // A rate of 1 makes every show fail without a script.
  config.displayFailureRate = 1.0;
  config.displayErrorCode = -4205;
  Start(config);
  sdk->LoadInterstitial(kInterstitial);
  Run(1.0);
  events->Take();
  sdk->ShowInterstitial(kInterstitial);
  Run(kFrame);
  EXPECT_EQ(events->Take(), Lines{"interstitial.displayFailed -4205"});
  EXPECT_FALSE(sdk->IsInterstitialReady(kInterstitial));
  EXPECT_FALSE(sdk->CurrentAd().has_value());

  // Scripted failure with its own code, on a network that otherwise displays.
  config.displayFailureRate = 0.0;
  // Changes the rates of a running SDK, which stays initialised, so no new start-up is needed.
  sdk->SetConfig(config);
  LoadRewarded();
  sdk->ScriptNextShow(AdFormat::Rewarded, ShowScript::FailsToDisplay(-99));
  sdk->ShowRewardedAd(kRewarded);
  Run(10.0);
  // The list holds nothing else after ten seconds: a video that failed to display neither pays nor
  // hides.
  EXPECT_EQ(events->Take(), Lines{"rewarded.displayFailed -99"});
}

TEST_F(MediationSdkTest, ShowingWhatCannotBeShownFailsToDisplay) {
  Start();
  // Even a refused show is answered with an event from the next Update, so a caller waiting for a
  // result gets one.
  sdk->ShowInterstitial(kInterstitial);  // never loaded
  Run(kFrame);
  EXPECT_EQ(events->Take(), (Lines{"interstitial.displayFailed " + std::to_string(AdErrorCode::kAdNotReady)}));

  LoadRewarded();
  sdk->LoadInterstitial(kInterstitial);
  Run(1.0);
  events->Take();
  sdk->ShowRewardedAd(kRewarded);
  // Both shows come before the next Update, so the screen counts as taken from the call itself,
  // not from the displayed event.
  sdk->ShowInterstitial(kInterstitial);  // a video is already on screen
  Run(kFrame);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "interstitial.displayFailed " +
                                                              std::to_string(AdErrorCode::kAdAlreadyShowing)}));
  EXPECT_TRUE(sdk->IsInterstitialReady(kInterstitial)) << "the refused interstitial is still ready";
}

TEST_F(MediationSdkTest, InterstitialCyclePlaysAndClickIsReported) {
  SimulatedAdConfig config;
  config.interstitialSeconds = 3.0;
  Start(config);
  sdk->LoadInterstitial(kInterstitial);
  Run(1.0);
  ShowScript script;
  // The click is scripted because the simulation has no player to press the ad; it is reported
  // between the displayed and hidden events.
  script.click = true;
  sdk->ScriptNextShow(AdFormat::Interstitial, script);
  sdk->ShowInterstitial(kInterstitial);
  // 2.9 s is short of the 3 s length, so the hidden event must still be missing here; 0.2 s more
  // brings it.
  Run(2.9);
  EXPECT_EQ(events->Take(), (Lines{"interstitial.loaded", "interstitial.displayed", "interstitial.clicked"}));
  Run(0.2);
  EXPECT_EQ(events->Take(), Lines{"interstitial.hidden"});
}

TEST_F(MediationSdkTest, HandlersThatLoadAgainGetTheirEventsInLaterUpdates) {
  SimulatedAdConfig config;
  config.fillRate = 0.0;
  config.loadSeconds = 0.0;
  Start(config);
  int failures = 0;
  // A backend that reloads at once on failure: with no latency this must not spin inside one Update.
  sdk->interstitial.OnAdLoadFailed.Add([&](const std::string& unit, int) {
    // Counts the handler's runs. The load it then starts belongs to a later Update, so the count
    // grows by one per step: 1 after the first, 3 after the third.
    ++failures;
    sdk->LoadInterstitial(unit);
  });
  sdk->LoadInterstitial(kInterstitial);
  sdk->Update(kFrame);
  EXPECT_EQ(failures, 1);
  sdk->Update(kFrame);
  sdk->Update(kFrame);
  EXPECT_EQ(failures, 3);
}

TEST_F(MediationSdkTest, CurrentAdCountsDownAndWaitsForTheCloseButton) {
  SimulatedAdConfig config;
  config.closeAutomatically = false;  // the windowed front-end
  config.rewardedSeconds = 3.0;
  Start(config);
  EXPECT_FALSE(sdk->CurrentAd().has_value());
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  // The ad is current straight after the show call, before any Update has raised the displayed
  // event.
  ASSERT_TRUE(sdk->CurrentAd().has_value());
  Run(1.0);
  ShowingAd ad = *sdk->CurrentAd();
  EXPECT_EQ(ad.format, AdFormat::Rewarded);
  EXPECT_DOUBLE_EQ(ad.duration, 3.0);
  // Sixty steps of 1/60 do not add up to exactly one second, hence the small tolerance.
  EXPECT_NEAR(ad.secondsLeft, 2.0, 1e-6);
  EXPECT_FALSE(ad.countdownDone);

  // Four seconds have now passed for a video of three. The time left stops at zero and does not go
  // negative.
  Run(3.0);
  ASSERT_TRUE(sdk->CurrentAd().has_value()) << "stays until the player closes it";
  EXPECT_TRUE(sdk->CurrentAd()->countdownDone);
  EXPECT_DOUBLE_EQ(sdk->CurrentAd()->secondsLeft, 0.0);
  // The reward is due at the end of the countdown and does not wait for the close button.
  EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.reward reward 1"}));

  sdk->CloseCurrentAd();
  EXPECT_FALSE(sdk->CurrentAd().has_value());
  EXPECT_TRUE(events->Lines().empty()) << "the hidden event waits for the next Update";
  Run(kFrame);
  EXPECT_EQ(events->Take(), Lines{"rewarded.hidden"});
}

TEST_F(MediationSdkTest, ClosingRewardedVideoBeforeItsEndPaysNothing) {
  // Tried with both timings, because a reward set to follow the hidden event must not slip through
  // after an early close. Each pass starts a fresh SDK.
  for (RewardTiming timing : {RewardTiming::BeforeHidden, RewardTiming::AfterHidden}) {
    SimulatedAdConfig config;
    config.rewardTiming = timing;
    Start(config);
    LoadRewarded();
    sdk->ShowRewardedAd(kRewarded);
    Run(1.0);
    sdk->CloseCurrentAd();
    // Runs well past the point where the video would have ended, so a reward still pending would
    // be seen.
    Run(10.0);
    EXPECT_EQ(events->Take(), (Lines{"rewarded.displayed", "rewarded.hidden"}));
  }
}

TEST_F(MediationSdkTest, CloseButtonAfterTheEndPaysWhenRewardComesAfterHidden) {
  SimulatedAdConfig config;
  config.closeAutomatically = false;
  config.rewardTiming = RewardTiming::AfterHidden;
  Start(config);
  LoadRewarded();
  sdk->ShowRewardedAd(kRewarded);
  Run(config.rewardedSeconds + 1.0);
  // The countdown is over, but the reward is held back because it must follow the hidden event,
  // which has not happened yet.
  EXPECT_EQ(events->Take(), Lines{"rewarded.displayed"});
  sdk->CloseCurrentAd();
  Run(kFrame);
  EXPECT_EQ(events->Take(), (Lines{"rewarded.hidden", "rewarded.reward reward 1"}));
}

TEST_F(MediationSdkTest, BannerLoadsByItselfAndIsShownAndHiddenByTheApp) {
  SimulatedAdConfig config;
  config.bannerRefreshSeconds = 3.0;
  Start(config);
  sdk->CreateBanner(kBanner, BannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(kBanner, AdColor{0, 0, 0, 255});
  ASSERT_TRUE(sdk->GetBanner(kBanner).has_value());
  EXPECT_FALSE(sdk->GetBanner(kBanner)->visible) << "created hidden";
  EXPECT_FALSE(sdk->GetBanner(kBanner)->loaded);
  // The first load comes 0.5 s after creation, so 0.6 s covers exactly one.
  Run(0.6);
  EXPECT_EQ(events->Take(), Lines{"banner.loaded"});
  EXPECT_TRUE(sdk->GetBanner(kBanner)->loaded);

  sdk->ShowBanner(kBanner);
  BannerView view = *sdk->GetBanner(kBanner);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.position, BannerPosition::BottomCenter);
  EXPECT_EQ(view.background, (AdColor{0, 0, 0, 255}));
  sdk->HideBanner(kBanner);
  EXPECT_FALSE(sdk->GetBanner(kBanner)->visible);
  EXPECT_TRUE(events->Lines().empty()) << "showing and hiding raise nothing";

  // Each refresh is reported, also within one long step: 0.5 s, then every 3 s.
  sdk->Update(9.5);
  EXPECT_EQ(events->Take(), (Lines{"banner.loaded", "banner.loaded", "banner.loaded"}));

  sdk->DestroyBanner(kBanner);
  EXPECT_FALSE(sdk->GetBanner(kBanner).has_value());
  Run(10.0);
  EXPECT_TRUE(events->Lines().empty()) << "a destroyed banner stops refreshing";
}

TEST_F(MediationSdkTest, BannerWithoutFillReportsFailureOnEveryRefresh) {
  SimulatedAdConfig config;
  // Banners have a fill rate of their own, apart from the one for fullscreen ads.
  config.bannerFillRate = 0.0;
  config.bannerRefreshSeconds = 2.0;
  config.noFillErrorCode = 204;
  Start(config);
  sdk->CreateBanner(kBanner, BannerPosition::TopCenter);
  sdk->ShowBanner(kBanner);
  // Attempts fall at 0.5 and 2.5 s, which gives two failures in 3 seconds. A failure does not stop
  // the refresh cycle.
  Run(3.0);
  EXPECT_EQ(events->Take(), (Lines{"banner.loadFailed 204", "banner.loadFailed 204"}));
  EXPECT_FALSE(sdk->GetBanner(kBanner)->loaded);
  // Visible and loaded are independent: a banner can be switched on with nothing to display.
  EXPECT_TRUE(sdk->GetBanner(kBanner)->visible);
  // Taken up by the refresh at 4.5 s, inside the next two seconds, without a new call from the
  // app.
  sdk->ScriptNextLoad(AdFormat::Banner, LoadScript::Fills());
  Run(2.0);
  EXPECT_EQ(events->Take(), Lines{"banner.loaded"});
  EXPECT_TRUE(sdk->GetBanner(kBanner)->loaded);
}

TEST_F(MediationSdkTest, BannerMisuseIsLoggedAndIgnored) {
  Start();
  LogCapture log;
  sdk->ShowBanner(kBanner);
  sdk->CreateBanner(kBanner, BannerPosition::BottomCenter);
  // The second creation is refused and not treated as a move, so the first position stands.
  sdk->CreateBanner(kBanner, BannerPosition::TopLeft);
  EXPECT_EQ(sdk->GetBanner(kBanner)->position, BannerPosition::BottomCenter);
  EXPECT_TRUE(log.Contains("ShowBanner: no such banner"));
  EXPECT_TRUE(log.Contains("already exists"));
  EXPECT_EQ(sdk->Banners().size(), 1u);
}

TEST_F(MediationSdkTest, KeysAndAdUnitsNeverReachTheLog) {
  const std::string key = "Zk3-secret-sdk-key-value";
  // Created before the SDK, so that messages from its constructor and from start-up are checked as
  // well.
  LogCapture log;
  SimulatedAdConfig config;
  config.fillRate = 0.0;  // failures and misuse are where identifiers could leak
  sdk = std::make_unique<MediationSdk>(config);
  sdk->SetSdkKey(key);
  sdk->LoadInterstitial(kInterstitial);  // before initialisation
  sdk->InitializeSdk();
  Run(1.0);
  sdk->LoadInterstitial(kInterstitial);
  sdk->ShowInterstitial(kInterstitial);
  sdk->CreateBanner(kBanner, BannerPosition::BottomCenter);
  sdk->CreateBanner(kBanner, BannerPosition::BottomCenter);
  sdk->DestroyBanner(kBanner);
  sdk->HideBanner(kBanner);
  Run(2.0);
  // With an empty log the loops below would pass without checking anything.
  ASSERT_FALSE(log.Lines().empty());
  for (const LogLine& line : log.Lines()) {
    // Covers the identifiers this test passed in; a new format used above needs its unit added
    // here.
    for (const std::string& secret : {key, kInterstitial, kBanner}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
}

TEST_F(MediationSdkTest, EmptyKeyStillGivesAWorkingGame) {
  LogCapture log;
  sdk = std::make_unique<MediationSdk>();
  events = std::make_unique<AdEventRecorder>(*sdk);
  sdk->InitializeSdk();
  Run(1.0);
  // A missing key gives a warning and no failure: initialisation still completes and reports
  // success.
  EXPECT_TRUE(log.Contains("without an SDK key"));
  EXPECT_EQ(events->Take(), Lines{"initialized"});
}

TEST_F(MediationSdkTest, BadConfigurationAndTimeStepsAreClampedWithAWarning) {
  // Has to exist before the SDK is built, because the configuration is checked in the constructor.
  LogCapture log;
  SimulatedAdConfig config;
  config.fillRate = 1.5;
  config.loadSeconds = -2.0;
  config.bannerRefreshSeconds = 0.0;
  sdk = std::make_unique<MediationSdk>(config);
  EXPECT_DOUBLE_EQ(sdk->Config().fillRate, 1.0);
  EXPECT_DOUBLE_EQ(sdk->Config().loadSeconds, 0.0);
  // The refresh interval needs a positive floor: at zero, a single step would hold an endless
  // number of refreshes.
  EXPECT_GE(sdk->Config().bannerRefreshSeconds, 1.0);
  // One warning for each of the three bad fields.
  EXPECT_EQ(log.Count("out of range"), 3);

  sdk->InitializeSdk();
  sdk->Update(-1.0);
  // NaN needs its own check: added to the clock it would stay there, and comparisons with it come
  // out false.
  sdk->Update(std::nan(""));
  EXPECT_EQ(log.Count("time step"), 2);
  EXPECT_FALSE(sdk->IsInitialized()) << "bad steps do not move the clock";
  // A normal step still works after the rejected ones, which shows that the clock was left intact.
  sdk->Update(1.0);
  EXPECT_TRUE(sdk->IsInitialized());
}

}  // namespace
}  // namespace fw::sdk
