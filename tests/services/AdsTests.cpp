// The ads facade over the simulated mediation SDK: the reward contract every reward giver relies
// on, the interstitial cooldown, removing ads, the backend's retries and the account settings.
#include <fstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/RewardedVideoController.h"
#include "game/services/AdsAddCrystalls.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsSettings.h"
#include "game/services/MediationAdsBackend.h"
#include "game/services/RewardedAdsChecker.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// A reward giver as the game writes them: subscribes itself once, removes itself when paid.
class Payer : public Component {
 public:
  // Unlike SdkEvent, which removes by id, the facade's lists remove by object and method, so the
  // payer has no id to keep between Subscribe and Pay.
  FW_COMPONENT(Payer)
  int paid = 0;
  // Removing before adding leaves one entry for this payer however often it subscribes, so one
  // completed video cannot pay it twice. On the first call there is nothing to remove.
  void Subscribe() {
    AdsManager::OnRewardedVideoShown.Remove(this, &Payer::Pay);
    AdsManager::OnRewardedVideoShown.Add(this, &Payer::Pay);
  }
  // Leaves the list before counting, so one subscription is worth one payment. A payer that wants
  // the next video too must call Subscribe again.
  void Pay() {
    AdsManager::OnRewardedVideoShown.Remove(this, &Payer::Pay);
    ++paid;
  }
};

// Counts the lock list's notifications.
class LockListener : public Component {
 public:
  FW_COMPONENT(LockListener)
  int told = 0;
  // Stays subscribed after being told, unlike Payer, so the count shows how many notifications
  // were sent.
  void Tell() { ++told; }
};

// Removes ads from inside its first frame and notes whether the banner was still up right after.
class Remover : public Component {
 public:
  // DisableAds has a delayed effect on the banner that is visible only from within a frame, which
  // is why a component makes the call and not the test body.
  FW_COMPONENT(Remover)
  bool visibleAfterCall = false;
  bool done = false;
  // Must name an existing banner before the first frame runs, because OnUpdate uses the result of
  // GetBanner without checking it.
  std::string unit;
  // The flag is set before the call so that later frames do nothing, and the value noted comes
  // from the one frame in which ads were removed.
  void OnUpdate() override {
    if (done) return;
    done = true;
    AdsManager::DisableAds();
    visibleAfterCall = SdkSystem::Suite()->Mediation().GetBanner(unit)->visible;
  }
};

// The cooldown tests take their numbers from the 60 here, and the log tests need useLogging to be
// on. Without dntDestroyOnLoad the manager belongs to its scene.
constexpr const char* kAdsScene = R"({"objects": [
  {"name": "Ads", "components": [
    {"type": "AdsManager", "fields": {"useLogging": true, "useRewardBasedVideo": true, "timeBetweenIntBanner": 60}},
    {"type": "MediationAdsBackend"}]}
]})";

class AdsTest : public test::EngineTest {
 protected:
  // The base SetUp comes first because Install needs the engine. The simulated SDK must be in
  // place before a test loads its scene or scripts a load.
  void SetUp() override {
    EngineTest::SetUp();
    PlatformOptions options;
    // The tests' waits are built on these times. At 60 frames a second, start-up and one load take
    // 0.7 s, about 42 frames, and a rewarded video runs for about 300 frames.
    options.sdk.mediationAds.initSeconds = 0.2;
    options.sdk.mediationAds.loadSeconds = 0.5;
    options.sdk.mediationAds.rewardedSeconds = 5.0;
    options.sdk.mediationAds.interstitialSeconds = 2.0;
    Platform::Install(engine(), options);
  }

  sdk::MediationSdk& Sdk() { return SdkSystem::Suite()->Mediation(); }

  // Loads the ads object and runs until the backend is bound and a rewarded video is ready.
  void StartAds(const char* scene = kAdsScene) {
    // The wait is capped at 300 frames, or 5 s, far beyond the 0.7 s a first load needs. A failed
    // ASSERT in a helper returns from the helper alone, so the calling test still continues.
    LoadScene(scene);
    for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
    ASSERT_TRUE(AdsManager::isInit);
    ASSERT_TRUE(AdsManager::IsRewardedAvailable());
  }

  // For a video after the first one: it waits as StartAds does but does not load the scene again,
  // so subscribers and the binding stay as they were.
  void WaitForReady() {
    for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
    ASSERT_TRUE(AdsManager::IsRewardedAvailable());
  }

  // Runs until no full-screen ad is on screen any more (the simulated player watches to the end).
  void WatchToTheEnd() {
    // Stops at the first frame without an ad. The cap of 1200 frames is 20 s, four times the
    // length of a rewarded video. With no ad up the loop ends at once, so request the show first.
    for (int i = 0; i < 1200 && Sdk().CurrentAd(); ++i) Frames(1);
    Frames(2);  // the hidden / reward events arrive at the start of a frame
    ASSERT_FALSE(Sdk().CurrentAd());
  }

  // Gives each payer its own object, so a test can destroy one without touching another.
  Payer* NewPayer(const std::string& name) { return CreateGameObject(name)->AddComponent<Payer>(); }
};

// ---------------------------------------------------------------------------------------------
// The reward contract, by how the video ends.

struct EndingCase {
  // The instantiation uses this as the test's name suffix, so it must be unique and made of
  // letters, digits or underscores.
  const char* name;
  sdk::ShowScript script;
  int paid;      // calls of the subscribed handler
  int lockTold;  // OnRewardedVideoShown_Lock notifications
  // Whether the payer is still in the list once the video has ended, whether it left by being paid
  // or was dropped unpaid.
  bool stillSubscribed;
};

// Changes the timing alone and leaves the rest of the script at its defaults, so the video is
// hidden first and the reward is reported after that.
sdk::ShowScript RewardAfterHidden() {
  sdk::ShowScript s;
  s.rewardTiming = sdk::RewardTiming::AfterHidden;
  return s;
}

class RewardEndingTest : public AdsTest, public ::testing::WithParamInterface<EndingCase> {};

// The order matters: subscribe, script the ending, then show. The script applies to the next show,
// and a handler subscribed after the show would not be paid.
TEST_P(RewardEndingTest, PaysOnlyForAWatchedVideo) {
  const EndingCase& c = GetParam();
  StartAds();
  Payer* payer = NewPayer("payer");
  auto* lock = CreateGameObject("lock")->AddComponent<LockListener>();
  AdsManager::OnRewardedVideoShown_Lock.Add(lock, &LockListener::Tell);

  payer->Subscribe();
  Sdk().ScriptNextShow(sdk::AdFormat::Rewarded, c.script);
  AdsManager::ShowRewarded();
  WatchToTheEnd();

  EXPECT_EQ(payer->paid, c.paid);
  EXPECT_EQ(lock->told, c.lockTold);
  EXPECT_EQ(AdsManager::OnRewardedVideoShown.Contains(payer, &Payer::Pay), c.stillSubscribed);
}

// A reward reported after the close counts like an early close: no payment, one lock notification
// and the subscriber dropped. A failed display differs because no video was seen: the lock list
// hears nothing and the subscriber keeps waiting.
INSTANTIATE_TEST_SUITE_P(Endings, RewardEndingTest,
                         ::testing::Values(EndingCase{"Watched", sdk::ShowScript::Completes(), 1, 2, false},
                                           EndingCase{"RewardReportedAfterClose", RewardAfterHidden(), 0, 1, false},
                                           EndingCase{"ClosedEarly", sdk::ShowScript::ClosesEarly(), 0, 1, false},
                                           EndingCase{"DisplayFailed", sdk::ShowScript::FailsToDisplay(-4205), 0, 0,
                                                      true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Who gets paid is settled when the video is shown. A giver that subscribes later is neither paid
// by that video nor kept for the next, so givers must subscribe before they call ShowRewarded.
TEST_F(AdsTest, SubscriberAddedWhileAVideoPlaysIsNotPaidButDropped) {
  StartAds();
  Payer* early = NewPayer("early");
  Payer* late = NewPayer("late");
  early->Subscribe();
  AdsManager::ShowRewarded();
  // Half a second into a video of five seconds, so the late payer joins while it is clearly still
  // playing.
  Frames(30);
  ASSERT_TRUE(Sdk().CurrentAd());
  late->Subscribe();
  WatchToTheEnd();
  EXPECT_EQ(early->paid, 1);
  EXPECT_EQ(late->paid, 0);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.Contains(late, &Payer::Pay));
}

TEST_F(AdsTest, LeftoverSubscriberAndNewOneAreBothPaidOnceByTheNextVideo) {
  // Loads the scene directly because StartAds would wait for a video, and this test needs the
  // moment before one is ready.
  LoadScene(kAdsScene);
  Payer* leftover = NewPayer("leftover");
  Payer* fresh = NewPayer("fresh");
  // Asked before any video was ready: nothing plays, the handler stays subscribed.
  Frames(1);
  leftover->Subscribe();
  AdsManager::ShowRewarded();
  EXPECT_FALSE(Sdk().CurrentAd());
  for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
  ASSERT_TRUE(AdsManager::IsRewardedAvailable());
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Contains(leftover, &Payer::Pay));

  fresh->Subscribe();
  // Both handlers are in the list at this show, so one video pays the old request and the new one.
  // Each then removes itself in Pay, which leaves the list empty.
  AdsManager::ShowRewarded();
  WatchToTheEnd();
  EXPECT_EQ(leftover->paid, 1);
  EXPECT_EQ(fresh->paid, 1);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(AdsTest, RewardReportedForAVideoNeverShownPaysNothing) {
  StartAds();
  Payer* payer = NewPayer("payer");
  payer->Subscribe();
  // The stray reports carry the facade's own rewarded unit, so a mismatched unit cannot be the
  // reason they pay nothing.
  const std::string unit = AdsManager::Instance->rewardedID;
  // A stray report with nothing shown.
  Sdk().rewarded.OnAdReceivedReward.Raise(unit, sdk::AdReward{});
  EXPECT_EQ(payer->paid, 0);
  // A video that failed to display, then a stray report.
  payer->Subscribe();
  // The second Subscribe above gives a known state whether or not the first stray report dropped
  // the payer, and still leaves a single entry.
  Sdk().ScriptNextShow(sdk::AdFormat::Rewarded, sdk::ShowScript::FailsToDisplay(-4205));
  AdsManager::ShowRewarded();
  // Lets the display failure arrive first, so the report that follows really is a stray one.
  Frames(2);
  Sdk().rewarded.OnAdReceivedReward.Raise(unit, sdk::AdReward{});
  EXPECT_EQ(payer->paid, 0);
  // The giver still waits for its video, and the next watched one pays it.
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Contains(payer, &Payer::Pay));
  // The failed show used up the loaded video, so the next one has to load before it can be
  // watched.
  WaitForReady();
  AdsManager::ShowRewarded();
  WatchToTheEnd();
  EXPECT_EQ(payer->paid, 1);
}

// An empty list is no reason to refuse: the request depends on a loaded video and not on someone
// waiting for the reward.
TEST_F(AdsTest, VideoWithNoSubscriberStillPlays) {
  StartAds();
  AdsManager::ShowRewarded();
  Frames(2);
  ASSERT_TRUE(Sdk().CurrentAd());
  EXPECT_EQ(Sdk().CurrentAd()->format, sdk::AdFormat::Rewarded);
  WatchToTheEnd();
}

// The payer is in the list when the video is shown and is destroyed before it ends. Its entry must
// also leave the list, not just be skipped.
TEST_F(AdsTest, DestroyedSubscriberIsNeverCalled) {
  StartAds();
  Payer* payer = NewPayer("payer");
  payer->Subscribe();
  AdsManager::ShowRewarded();
  Destroy(payer->gameObject());
  WatchToTheEnd();  // would crash if the snapshot reached the dead payer
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

// InitAds does not replace an earlier binding. StartAds has already bound this backend, so after a
// second bind one completion reaches the lock list twice. The completion is raised directly, which
// keeps video playback out of the count.
TEST_F(AdsTest, BindingTheBackendTwiceTellsTheLockListTwicePerCompletion) {
  StartAds();
  auto* lock = CreateGameObject("lock")->AddComponent<LockListener>();
  AdsManager::OnRewardedVideoShown_Lock.Add(lock, &LockListener::Tell);
  AdsManager::InitAds(MediationAdsBackend::Instance.Get());
  MediationAdsBackend::Instance->RewardedAdCompleteEvent();
  EXPECT_EQ(lock->told, 2);
}

TEST_F(AdsTest, TheHundredMoneyButtonPaysOncePerWatchedVideo) {
  LoadScene(R"({"objects": [
    {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"useRewardBasedVideo": true}},
                                   {"type": "MediationAdsBackend"}]},
    {"name": "Wallet", "components": [{"type": "RewardedVideoController", "fields": {"noLockItems": true}}]},
    {"name": "Button", "components": [{"type": "AdsAddCrystalls"}]}
  ]})");
  for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
  auto* button = GameObject::Find("Button")->GetComponent<AdsAddCrystalls>();
  button->OnClick();
  button->OnClick();  // a second tap while the video plays subscribes nothing more
  WatchToTheEnd();
  // A result of 200 would mean the second tap had subscribed again. The amount is checked both in
  // the running controller and in the saved preference, since the reward must reach both.
  EXPECT_EQ(RewardedVideoController::Instance->currency, 100);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), 100);
}

// ---------------------------------------------------------------------------------------------
// Facade state.

TEST_F(AdsTest, EveryOperationIsANoOpUntilABackendBinds) {
  // No backend is in this scene, so nothing ever binds. The 120 frames below are 2 s, well past
  // the 0.7 s a bound facade needs to have a video ready.
  LoadScene(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})");
  Payer* payer = NewPayer("payer");
  payer->Subscribe();
  AdsManager::ShowRewarded();
  AdsManager::ShowInterstitial(false);
  AdsManager::ShowBanner();
  AdsManager::DisableAds();
  Frames(120);
  EXPECT_FALSE(AdsManager::isInit);
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
  EXPECT_TRUE(AdsManager::canShowInterstitial);  // no cooldown started by an unbound facade
  EXPECT_EQ(payer->paid, 0);
  EXPECT_FALSE(Sdk().CurrentAd());
}

TEST_F(AdsTest, ANewFacadeObjectIsUnboundUntilABackendBindsAgain) {
  StartAds();
  // Without dntDestroyOnLoad the new manager is not treated as a duplicate: it resets the shared
  // isInit. The checks run before another frame, and the backend already in the scene does not
  // rebind by itself in between.
  CreateGameObject("second")->AddComponent<AdsManager>();
  EXPECT_FALSE(AdsManager::isInit);
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
}

TEST_F(AdsTest, DuplicateThatSurvivesSceneLoadsDestroysItselfAndKeepsTheBinding) {
  StartAds(R"({"objects": [{"name": "Ads", "components": [
    {"type": "AdsManager", "fields": {"dntDestroyOnLoad": true}}, {"type": "MediationAdsBackend"}]}]})");
  // Kept to compare identity: the survivor must be this same object, still bound, after the second
  // load brings its own manager and backend.
  AdsManager* first = AdsManager::Instance.Get();
  LoadScene(R"({"objects": [{"name": "Ads", "components": [
    {"type": "AdsManager", "fields": {"dntDestroyOnLoad": true}}, {"type": "MediationAdsBackend"}]}]})");
  Frames(2);
  EXPECT_EQ(AdsManager::Instance.Get(), first);
  EXPECT_TRUE(AdsManager::isInit);
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
}

TEST_F(AdsTest, DuplicateUnderASharedRootLeavesItsSiblingsInTheLoadedScene) {
  const char* scene = R"({"objects": [{"name": "Services", "children": [
    {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"dntDestroyOnLoad": true}}]},
    {"name": "Wallet"}]}]})";
  // Repeated loads would show a leak: if duplicates stayed, the persistent scene would hold three
  // Ads objects after the third load, not one.
  for (int load = 0; load < 3; ++load) {
    LoadScene(scene);
    Frames(1);
  }
  // Only the flagged object survives; its group and siblings stay with (and leave with) their scene.
  auto count = [](Scene& where, const char* name) {
    // Objects already marked for destruction may still be listed, so they are left out of the
    // count.
    int n = 0;
    for (const auto& go : where.objects())
      if (go->name == name && !go->IsDestroying()) ++n;
    return n;
  };
  EXPECT_EQ(count(engine().scenes().persistent(), "Ads"), 1);
  EXPECT_EQ(count(engine().scenes().persistent(), "Services"), 0);
  EXPECT_EQ(count(engine().scenes().persistent(), "Wallet"), 0);
  // The one left belongs to the latest load; the Wallets of the two earlier loads went with their
  // scenes.
  EXPECT_EQ(count(engine().scenes().active(), "Wallet"), 1);
}

TEST_F(AdsTest, DestroyedBackendLeavesTheFacadeInert) {
  StartAds();
  // Removes the backend component and leaves the manager in place. The frame that follows lets the
  // destruction finish, and the facade's static calls must then do nothing instead of reaching the
  // dead backend.
  Destroy(MediationAdsBackend::Instance.Get());
  Frames(1);
  AdsManager::ShowRewarded();
  AdsManager::ShowInterstitial(true);
  Frames(1);
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
  EXPECT_FALSE(Sdk().CurrentAd());
}

// ---------------------------------------------------------------------------------------------
// Interstitial cooldown: game time, so the time scale stretches it.

struct CooldownCase {
  const char* name;
  // The real wait is the 60 s cooldown divided by this scale, so 0.5 gives 120 s and 2 gives 30 s.
  // The two limits below sit just either side of that.
  float timeScale;
  double realSecondsBlocked;  // still closed after this much real time
  double realSecondsOpen;     // open again after this much
};

class InterstitialCooldownTest : public AdsTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(InterstitialCooldownTest, ReopensAfterTheCooldownInGameTime) {
  const CooldownCase& c = GetParam();
  StartAds();
  // Set after StartAds so that the scale affects the cooldown and not the loading before it.
  Time::SetTimeScale(c.timeScale);
  AdsManager::ShowInterstitial(false);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  const int blockedFrames = static_cast<int>(c.realSecondsBlocked * 60);
  Frames(blockedFrames);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  // Both limits count from the request, so the frames already run are taken off. At normal speed
  // that is 3630 - 3570 = 60 more frames.
  Frames(static_cast<int>(c.realSecondsOpen * 60) - blockedFrames);
  EXPECT_TRUE(AdsManager::canShowInterstitial);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, InterstitialCooldownTest,
                         ::testing::Values(CooldownCase{"Normal", 1.0f, 59.5, 60.5},
                                           CooldownCase{"HalfSpeed", 0.5f, 119.0, 121.0},
                                           CooldownCase{"DoubleSpeed", 2.0f, 29.5, 30.5}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdsTest, FrozenGameTimeHoldsTheCooldown) {
  StartAds();
  Time::SetTimeScale(0);
  AdsManager::ShowInterstitial(false);
  // 90 real seconds, half as long again as the cooldown would last at normal speed.
  Frames(90 * 60);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
}

TEST_F(AdsTest, SecondRequestDuringTheCooldownShowsNothing) {
  StartAds();
  // StartAds waits for the rewarded video only, so the interstitial gets two more seconds.
  for (int i = 0; i < 120; ++i) Frames(1);  // the interstitial loads too
  ASSERT_TRUE(Sdk().IsInterstitialReady(AdsManager::Instance->interstitialID));
  AdsManager::ShowInterstitial(false);
  Frames(2);
  ASSERT_TRUE(Sdk().CurrentAd());
  WatchToTheEnd();
  Frames(60);  // reloaded
  // With an ad loaded again, the refusal that follows can come only from the cooldown, which is
  // about 3 s into its 60.
  ASSERT_TRUE(Sdk().IsInterstitialReady(AdsManager::Instance->interstitialID));
  AdsManager::ShowInterstitial(false);
  Frames(2);
  EXPECT_FALSE(Sdk().CurrentAd());
}

TEST_F(AdsTest, InstantRequestShowsDuringTheCooldownAndLeavesItAsItWas) {
  StartAds();
  Frames(60);
  // Taken before the request, so it marks the end of the cooldown that the normal request starts.
  const double cooldownEnds = Time::timeAsDouble() + 60.0;
  AdsManager::ShowInterstitial(false);
  Frames(2);
  WatchToTheEnd();
  Frames(60);
  AdsManager::ShowInterstitial(true);
  Frames(2);
  EXPECT_TRUE(Sdk().CurrentAd());
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  // Stops half a second before the expected end, and the next wait goes half a second past it. A
  // cooldown restarted by the instant request would end about 3 s later and fail the last check.
  Seconds(cooldownEnds - Time::timeAsDouble() - 0.5);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  Seconds(1.0);
  EXPECT_TRUE(AdsManager::canShowInterstitial);  // not restarted by the instant request
}

TEST_F(AdsTest, CooldownStartedWithNoAdReadyStillBlocksForTheFullTime) {
  // Scripted before the scene loads because the backend's first load would otherwise already have
  // succeeded.
  Sdk().ScriptNextLoad(sdk::AdFormat::Interstitial, sdk::LoadScript::Fails(204));
  StartAds();
  ASSERT_FALSE(Sdk().IsInterstitialReady(AdsManager::Instance->interstitialID));
  AdsManager::ShowInterstitial(false);
  Frames(2);
  EXPECT_FALSE(Sdk().CurrentAd());
  Seconds(30);
  ASSERT_TRUE(Sdk().IsInterstitialReady(AdsManager::Instance->interstitialID));  // retried meanwhile
  AdsManager::ShowInterstitial(false);
  Frames(2);
  EXPECT_FALSE(Sdk().CurrentAd());
  // Now just over 61 s after the first request, so the cooldown is over. The refused request at 30
  // s must not have restarted it, or it would run until about 90 s.
  Seconds(31);
  AdsManager::ShowInterstitial(false);
  Frames(2);
  EXPECT_TRUE(Sdk().CurrentAd());
}

// ---------------------------------------------------------------------------------------------
// Removing ads.

TEST_F(AdsTest, DisableAdsHidesTheBannerAtTheEndOfTheFrameAndKeepsRewardedVideos) {
  StartAds();
  // The banner must exist and be visible first, otherwise finding it hidden later would prove
  // nothing and Remover would have no banner to read.
  const std::string banner = AdsManager::Instance->bannerID;
  ASSERT_TRUE(Sdk().GetBanner(banner));
  ASSERT_TRUE(Sdk().GetBanner(banner)->visible);

  // Asked from inside a frame, as a button would: the banner goes at that frame's end.
  auto* remover = CreateGameObject("remover")->AddComponent<Remover>();
  remover->unit = banner;
  // The remover's update asks for the removal within this frame. It still sees the banner up, and
  // the banner is hidden by the time the frame is over.
  Frames(1);
  EXPECT_TRUE(remover->visibleAfterCall);
  EXPECT_FALSE(Sdk().GetBanner(banner)->visible);

  Seconds(35);  // a banner refresh reports a new load
  EXPECT_FALSE(Sdk().GetBanner(banner)->visible);

  // Even the instant form, which ignores the cooldown, shows nothing once ads are removed.
  AdsManager::ShowInterstitial(true);
  Frames(2);
  EXPECT_FALSE(Sdk().CurrentAd());

  // Rewarded videos are the player's own choice to watch, so they still play and pay after ads are
  // removed.
  Payer* payer = NewPayer("payer");
  payer->Subscribe();
  AdsManager::ShowRewarded();
  Frames(2);
  ASSERT_TRUE(Sdk().CurrentAd());
  WatchToTheEnd();
  EXPECT_EQ(payer->paid, 1);
}

// ---------------------------------------------------------------------------------------------
// Backend cycles and logging.

TEST_F(AdsTest, FailedLoadsRetryEveryThreeSecondsOfGameTime) {
  LogCapture cap;
  // The two scripts are used up in order: the first two loads fail and the third, unscripted,
  // succeeds.
  Sdk().ScriptNextLoad(sdk::AdFormat::Rewarded, sdk::LoadScript::Fails(204));
  Sdk().ScriptNextLoad(sdk::AdFormat::Rewarded, sdk::LoadScript::Fails(204));
  LoadScene(kAdsScene);
  // Initialising takes 0.2 s and the load 0.5 s, so the first failure comes at 0.7 s; the last 0.2
  // s is slack.
  Seconds(0.2 + 0.5 + 0.2);
  EXPECT_EQ(cap.Count("Rewarded ad failed to load with error code: 204"), 1);
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
  // Now at 4.4 s. The retry starts 3 s after the failure, at 3.7 s, and fails at 4.2 s.
  Seconds(3.5);
  EXPECT_EQ(cap.Count("Rewarded ad failed to load with error code: 204"), 2);
  // Now at 8.2 s. The third load starts at about 7.2 s and is ready at about 7.7 s.
  Seconds(3.8);
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  EXPECT_TRUE(cap.Contains("Rewarded ad loaded"));
}

TEST_F(AdsTest, FacadeLogLinesAreWrittenOnlyWithLogging) {
  {
    // This capture is limited to the block so that the lines written with logging on stay apart
    // from the quiet part.
    LogCapture cap;
    StartAds();
    AdsManager::ShowInterstitial(true);
    // Called for its log line; the result is not needed.
    AdsManager::IsRewardedAvailable();
    EXPECT_TRUE(cap.Contains("AdsManager initialized!"));
    EXPECT_TRUE(cap.Contains("AdsManager ShowInterstitial! Instant!"));
    EXPECT_TRUE(cap.Contains("AdsManager IsRewardedAvailable: True"));
  }
  // Switched off on the running manager, so the flag has to be read at each call and not just at
  // start-up.
  AdsManager::Instance->useLogging = false;
  LogCapture quiet;
  AdsManager::ShowBanner();
  AdsManager::ShowRewarded();
  EXPECT_FALSE(quiet.Contains("AdsManager"));
}

TEST_F(AdsTest, AccountSettingsComeFromTheSettingsFileAndAreNeverLogged) {
  LogCapture cap;
  StartAds();
  auto settings = AdsSettings::Load("settings/ads.json");
  ASSERT_TRUE(settings);
  ASSERT_FALSE(settings->sdkKey.empty());
  EXPECT_EQ(AdsManager::Instance->bannerID, settings->bannerID);
  EXPECT_EQ(AdsManager::Instance->rewardedID, settings->rewardedID);
  EXPECT_EQ(MediationAdsBackend::Instance->InterstitialAdUnitId, settings->interstitialID);
  // Plays a video and then waits long enough for a banner refresh, so the search covers lines from
  // loading, showing and refreshing and not just start-up.
  AdsManager::ShowRewarded();
  WatchToTheEnd();
  Seconds(35);
  // The failure text leaves the value out, so a failing run does not print the setting either.
  for (const std::string& secret :
       {settings->sdkKey, settings->bannerID, settings->interstitialID, settings->rewardedID}) {
    EXPECT_FALSE(cap.Contains(secret)) << "a log line shows an account setting";
  }
}

TEST_F(AdsTest, MalformedSettingsFileIsRejectedWithoutShowingItsValues) {
  test::TempDir dir;
  struct Case {
    const char* text;
    const char* message;
  };
  // A value of the wrong type, a top level that is not an object, and text that breaks off. Each
  // must give its own message.
  const Case cases[] = {{R"({"sdkKey": 12345})", "\"sdkKey\" must be a string"},
                        {R"(["secret-banner"])", "expected an object of settings"},
                        {R"({"bannerID": "secret-banner",)", "not valid JSON"}};
  for (const Case& c : cases) {
    const auto file = dir.path() / "ads.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file. Each case overwrites the previous one.
    std::ofstream(file) << c.text;
    LogCapture cap;
    EXPECT_FALSE(AdsSettings::Load(file.string())) << c.text;
    EXPECT_TRUE(cap.Contains(c.message)) << c.text;
    EXPECT_FALSE(cap.Contains("secret-banner"));
  }
  LogCapture cap;
  // A missing file is reported like a malformed one: an empty result and a log line, not a crash.
  EXPECT_FALSE(AdsSettings::Load("settings/no-such-file.json"));
  EXPECT_TRUE(cap.Contains("cannot be read"));
}

// ---------------------------------------------------------------------------------------------
// The buffering icon on reward buttons.

TEST_F(AdsTest, RewardButtonShowsBufferingUntilAVideoIsReady) {
  // The checker's fields point to objects by id, while the test looks them up by name, so both are
  // given. The icon and the button are opposites: one is active when the other is not.
  LoadScene(R"({"objects": [
    {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"useRewardBasedVideo": true}},
                                   {"type": "MediationAdsBackend"}]},
    {"name": "Wallet", "components": [{"type": "RewardedVideoController", "fields": {"noLockItems": true}}]},
    {"name": "Icon", "id": "icon"},
    {"name": "Button", "id": "button"},
    {"name": "Checker", "components": [{"type": "RewardedAdsChecker", "fields": {
      "bufferingIcon": {"ref": "icon"}, "objectsToDisable": [{"ref": "button"}], "checkRepeatTime": 2}}]}
  ]})");
  GameObject* icon = GameObject::Find("Icon");
  GameObject* button = GameObject::Find("Button");
  Frames(2);  // the first check runs at once: nothing loaded yet
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  Seconds(5.5);  // the checks 5 s after buffering began find the loaded video
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_TRUE(button->activeSelf());

  // Accepting a video dialog shows the icon again; it comes back at the first check that finds
  // the next video, 5 s or more later.
  RewardedVideoController::Instance->SimpleLockDialogYes();
  EXPECT_TRUE(icon->activeSelf());
  // Stays short of the 5 s buffering time, so the icon must still be up even though checks repeat
  // every 2 s.
  Seconds(4.5);
  EXPECT_TRUE(icon->activeSelf());
  // The check 5 s in still finds the video playing, so it buffers again for another 5 s.
  WatchToTheEnd();
  // About 11 s after the dialog by now, past the second 5 s of buffering, and the next video has
  // had time to load.
  Seconds(6);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_TRUE(button->activeSelf());
}

}  // namespace
}  // namespace fw::game
