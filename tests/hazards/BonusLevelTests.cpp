// The bonus level on the shipped battle scene: its volleys and end, coins collected by a drag, the
// five-fold payout for a watched video through the win panel's button, and keys as pickups.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Instantiate.h"
#include "engine/sdk/SdkSuite.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/RewardedVideoController.h"
#include "game/hazards/BonusLevel.h"
#include "game/hazards/BonusSpawner.h"
#include "game/hazards/Coin.h"
#include "game/hazards/CoinFlights.h"
#include "game/hazards/KeyDropper.h"
#include "game/hazards/Takeable.h"
#include "tests/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

// Fixture that starts the bonus level through the game controller and reads its results from the
// places a player would see them: the wallet, the win panel's label and the analytics events.
class Bonus : public HazardScene {
 protected:
  void StartBonus() {
    // canBonus has to be set before the start, because the assertions below expect that very start
    // to switch the bonus level on. A failed assertion here only leaves this helper, so the
    // calling test goes on with a null bonus.
    gc->canBonus = true;
    StartFromScreen();
    ASSERT_TRUE(gc->isBonusLvlOn);
    bonus = gc->bonusLevel->GetComponent<BonusLevel>();
    ASSERT_TRUE(bonus);
  }
  std::vector<Takeable*> Pickups(Takeable::ObjectType type) {
    std::vector<Takeable*> out;
    // Only root objects are searched, so a pickup parented under another object is not found.
    // Pickups already taken or on their way out are skipped, which lets a caller take the first
    // entry again and again without meeting the same one twice.
    for (GameObject* root : engine().scenes().active().GetRootObjects())
      if (auto* t = root->GetComponent<Takeable>(); t && t->objectType == type && !t->isTaked && !root->IsDestroying())
        out.push_back(t);
    return out;
  }
  int Money() const { return RewardedVideoController::Instance->currency; }
  std::string BonusLabel() const { return gc->bonusCrystallsCollected->text; }
  int AnalyticsCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : SdkSystem::Suite()->Analytics().Events()) n += e.name == name ? 1 : 0;
    return n;
  }
  // Runs until the bonus win panel shows; the game seconds it took.
  double RunToTheEnd() {
    // The wait is capped at 30 game seconds and does not fail by itself; a result near 30 means
    // that the panel never came up.
    const double start = Time::timeAsDouble();
    while (!gc->winPanelBonus->activeSelf() && Time::timeAsDouble() - start < 30) Frames(1);
    return Time::timeAsDouble() - start;
  }
  BonusLevel* bonus = nullptr;
};

TEST_F(Bonus, TenVolleysOneSecondApartAndTheWinThreeSecondsAfterTheLast) {
  Load();
  StartBonus();
  const double start = Time::timeAsDouble();
  std::vector<double> volleys;
  int left = bonus->launchesLeft;
  while (!gc->winPanelBonus->activeSelf() && Time::timeAsDouble() - start < 30) {
    Frames(1);
    // A volley is seen as a change of launchesLeft between two frames, so its time is exact to one
    // frame, which is why the checks below allow 0.02 seconds.
    if (bonus->launchesLeft != left) {
      volleys.push_back(Time::timeAsDouble() - start);
      left = bonus->launchesLeft;
    }
  }
  const double end = Time::timeAsDouble() - start;
  ASSERT_EQ(volleys.size(), 10u);
  // The first volley is due at 0.25 seconds and the tenth at 9.25, which puts the win panel at
  // about 12.25, well inside the 30 second cap.
  for (std::size_t i = 0; i < volleys.size(); ++i)
    EXPECT_NEAR(volleys[i], 0.25 + static_cast<double>(i), 0.02) << "volley " << i;
  EXPECT_NEAR(end, volleys.back() + 3.0, 0.02);
  EXPECT_FALSE(gc->isBonusLvlOn);
  // The default of 1 makes a missing key fail too: the level must have stored the 0.
  EXPECT_EQ(Prefs::GetInt("CanBonus", 1), 0);
  EXPECT_FALSE(bonus->bonusSpawners[0]->gameObject()->activeSelf()) << "the cannons are hidden at the end";
}

TEST_F(Bonus, TheCannonThatFiresAVolleyPlaysItsShotAndKicksItsBarrel) {
  Load();
  StartBonus();
  std::vector<Vec3> rest;
  // The rest positions are taken before any cannon has fired, in the order of bonusSpawners, so
  // that the same index finds them again below.
  for (const Ref<BonusSpawner>& s : bonus->bonusSpawners) rest.push_back(s->transform()->Find("Barrel")->localPosition);
  const int left = bonus->launchesLeft;
  for (int frame = 0; frame < 120 && bonus->launchesLeft == left; ++frame) Frames(1);
  ASSERT_LT(bonus->launchesLeft, left) << "the first volley is fired";
  // A few frames pass between the shot and the check, so that the animator has entered its state
  // and moved the barrel away from rest.
  Frames(3);
  int shooting = 0;
  for (std::size_t i = 0; i < bonus->bonusSpawners.size(); ++i) {
    BonusSpawner* s = bonus->bonusSpawners[i];
    ASSERT_TRUE(s->cannon) << "every coin cannon has its animator";
    // Cannons that did not fire are passed over. The count after the loop keeps the test from
    // succeeding when none of them was in the state.
    if (!s->cannon->IsInState("Shoot")) continue;
    ++shooting;
    EXPECT_GT(glm::length(s->transform()->Find("Barrel")->localPosition - rest[i]), 0.1f) << "kicked back";
  }
  EXPECT_EQ(shooting, 1) << "one cannon fires a volley";
}

TEST_F(Bonus, ADragOverACoinCollectsItOnce) {
  Load();
  StartBonus();
  // At 0.6 seconds the volley of 0.25 is out and the one of 1.25 is not, so the coins found belong
  // to the first volley.
  Seconds(0.6);
  auto coins = Pickups(Takeable::ObjectType::Coin);
  ASSERT_FALSE(coins.empty()) << "the first volley is in the air";
  const int money = Money();
  // Held as a Ref because the coin is destroyed during the test: the Ref then turns false, where a
  // raw pointer would dangle.
  Ref<Takeable> coin = coins[0];
  Hold(ScreenOf(coin->transform()->position()), 2);
  EXPECT_EQ(bonus->collected, 1);
  EXPECT_EQ(Money(), money + 1);
  Frames(1);
  EXPECT_FALSE(coin) << "a taken coin is gone right after";
  // The same drag passing over a coin again in the next frame takes nothing more.
  Takeable* other = Pickups(Takeable::ObjectType::Coin).at(0);
  // Both calls come without a frame between them, so the second meets an object that is taken but
  // not yet gone. It must add nothing: collected goes from 1 to 2, not to 3.
  other->Take();
  other->Take();
  EXPECT_EQ(bonus->collected, 2);
  EXPECT_EQ(Money(), money + 2);
}

TEST_F(Bonus, EachCoinTakenByADragFliesFromWhereItWasToTheMoneyLabelAndFades) {
  Load();
  StartBonus();
  Seconds(0.6);
  CoinFlights* flights = CoinFlights::Current();
  ASSERT_TRUE(flights) << "the game panel holds the flying coins";
  ASSERT_TRUE(flights->end) << "they fly to the money label";
  // Counts the flights on show, not the entries of the list, since an entry may be empty or belong
  // to a hidden coin.
  auto flying = [&] {
    std::vector<FlyingCoin*> out;
    for (const Ref<FlyingCoin>& c : flights->coins)
      if (c && c->gameObject()->activeInHierarchy()) out.push_back(c.Get());
    return out;
  };
  EXPECT_TRUE(flying().empty()) << "none shows before a coin is taken";

  auto coins = Pickups(Takeable::ObjectType::Coin);
  ASSERT_GE(coins.size(), 2u);
  Ref<Coin> first = coins[0]->GetComponent<Coin>();
  ASSERT_TRUE(first) << "the bonus coin pays through its Coin";
  const int money = Money();
  const Vec2 screen = ScreenOf(coins[0]->transform()->position());
  Hold(screen, 2);
  EXPECT_EQ(Money(), money + 1) << "paid once, not by both the pickup and the coin";
  ASSERT_EQ(flying().size(), 1u);
  FlyingCoin* f = flying()[0];
  const UiRoot* root = UiRoot::Of(f->transform());
  ASSERT_TRUE(root);
  // Where the coin was when the finger met it (it moved a little since the finger went down).
  const Vec2 start = root->WorldToUi(f->startPos);
  // Both points are brought into UI units before they are compared. The 60 units leave room for
  // the coin's own movement between the touch and the pickup.
  EXPECT_LT(glm::length(start - UiSystem::Get().ScreenToUi(screen)), 60.0f) << "it starts where the coin was";
  // The start must lie far from the label, or the checks on the shrinking distance below would
  // prove little.
  EXPECT_GT(glm::length(start - root->WorldToUi(flights->end->position())), 300.0f);

  // A second coin while the first flies: a second flight.
  Hold(ScreenOf(Pickups(Takeable::ObjectType::Coin).at(0)->transform()->position()), 2);
  EXPECT_EQ(flying().size(), 2u);
  EXPECT_EQ(Money(), money + 2);

  // The label's position is read once and serves as the fixed target for the rest of the flight.
  const Vec3 label = flights->end->position();
  float distance = glm::length(f->transform()->position() - label);
  float alpha = f->sprite->alpha();
  for (int frame = 0; frame < 120 && f->gameObject()->activeSelf(); ++frame) {
    Frames(1);
    // Leaving before the comparison keeps in alpha the last value seen while the coin was still
    // showing, and that is the value checked after the loop.
    if (!f->gameObject()->activeSelf()) break;
    const float d = glm::length(f->transform()->position() - label);
    EXPECT_LE(d, distance + 1e-3f) << "frame " << frame;
    EXPECT_LE(f->sprite->alpha(), alpha + 1e-6f) << "frame " << frame;
    distance = d;
    alpha = f->sprite->alpha();
  }
  EXPECT_FALSE(f->gameObject()->activeSelf()) << "hidden on arrival";
  EXPECT_NEAR(glm::length(f->transform()->position() - label), 0.0f, 1e-3f);
  EXPECT_LT(alpha, 0.5f) << "it faded on the way";
}

// One run of the payout test. The video pays four more per coin on top of the one already paid, so
// 7 coins bring 28 and the label ends at 7 + 28 = 35.
struct X5Case {
  int coins;
  int paidByVideo;
  const char* labelAfter;
};
class FiveFold : public Bonus, public testing::WithParamInterface<X5Case> {};

TEST_P(FiveFold, TheButtonPaysFourMorePerCoinAfterAWatchedVideoOnceHoweverOftenPressed) {
  const X5Case c = GetParam();
  Load();
  StartBonus();
  Seconds(0.3);
  for (int i = 0; i < c.coins; ++i) {
    // Taken as a drag would take them (the coins of the volleys in the air).
    auto coins = Pickups(Takeable::ObjectType::Coin);
    // When no coin is in the air, one second is enough to bring the next volley, as they come a
    // second apart.
    if (coins.empty()) {
      Seconds(1);
      coins = Pickups(Takeable::ObjectType::Coin);
    }
    ASSERT_FALSE(coins.empty());
    coins[0]->Take();
  }
  RunToTheEnd();
  EXPECT_EQ(BonusLabel(), std::to_string(c.coins));
  // Read after the level, so the coins' own pay is already in it and the difference below is the
  // video's share alone.
  const int money = Money();
  ASSERT_TRUE(bonus->btnX5->activeInHierarchy());
  Tap(bonus->btnX5);
  Tap(bonus->btnX5);  // a second press before the video ends
  EXPECT_EQ(Money(), money) << "nothing before the video pays";
  // Eight seconds must outlast the video, whose reward arrives only at its end.
  Seconds(8);
  EXPECT_EQ(Money(), money + c.paidByVideo);
  EXPECT_EQ(BonusLabel(), c.labelAfter);
  EXPECT_FALSE(bonus->btnX5->activeSelf());
  // Two presses must leave one event, and the case of no coins shows that the event does not
  // depend on an amount being paid.
  EXPECT_EQ(AnalyticsCount("X5"), 1);
}
INSTANTIATE_TEST_SUITE_P(Coins, FiveFold, testing::Values(X5Case{0, 0, "0"}, X5Case{7, 28, "35"}));

TEST_F(Bonus, AVideoClosedEarlyPaysNothingAndKeepsTheButton) {
  PlatformOptions options;
  // Has to be set before Load, which hands the options to the platform when it installs it.
  options.sdk.mediationAds.rewardedWatchedToEnd = false;
  Load(options);
  StartBonus();
  Seconds(0.3);
  Pickups(Takeable::ObjectType::Coin)[0]->Take();
  RunToTheEnd();
  const int money = Money();
  Tap(bonus->btnX5);
  Seconds(8);
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(BonusLabel(), "1");
  EXPECT_TRUE(bonus->btnX5->activeSelf());
  EXPECT_EQ(AnalyticsCount("X5"), 0);
}

TEST_F(Bonus, AKeyPickupAddsOneKeyUpToThreeAndShowsNoEffect) {
  Load();
  auto* dropper = engine().scenes().active().Find("KeyDropper")->GetComponent<KeyDropper>();
  ASSERT_TRUE(dropper);
  // Pairs of keys held before and after the pickup: 0 becomes 1, 2 reaches the limit of 3, and 3
  // stays at 3.
  for (auto [before, after] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{3, 3}}) {
    SCOPED_TRACE(before);
    gc->keys = before;
    GameObject* key = Instantiate(dropper->keyTemplate.Get(), Vec3(0, 5, -10), Quat(1, 0, 0, 0));
    // Counted with the key already in the scene and compared right after Take, before a frame can
    // remove it, so a spawned effect would show as one root more.
    const std::size_t roots = engine().scenes().active().GetRootObjects().size();
    key->GetComponent<Takeable>()->Take();
    EXPECT_EQ(gc->keys, after);
    EXPECT_EQ(Prefs::GetInt("Keys", -1), after);
    EXPECT_EQ(engine().scenes().active().GetRootObjects().size(), roots) << "no pick-up effect";
    Frames(1);
  }
}

TEST_F(Bonus, KeysComeFromTheDroppersFirstLevelAtItsChanceOncePerLevelNumber) {
  struct Case {
    int level;
    int chance;
    bool key;
  };
  Load();
  auto* dropper = engine().scenes().active().Find("KeyDropper")->GetComponent<KeyDropper>();
  ASSERT_TRUE(dropper);
  EXPECT_EQ(dropper->fromLevel, 2);
  EXPECT_GT(dropper->chance, 0);
  EXPECT_LT(dropper->chance, 100);
  // Equal bounds leave no randomness in the delay: no key may show at 4.9 seconds, and one that
  // was won must be there at 5.2.
  dropper->minDelay = dropper->maxDelay = 5;
  // Level 1 gets nothing even at a chance of 100 because it lies below fromLevel, level 2 is the
  // first that can, and level 3 shows that a chance of 0 never drops.
  for (Case c : {Case{1, 100, false}, Case{2, 100, true}, Case{3, 0, false}, Case{9, 100, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " chance " << c.chance);
    gc->currentLevel = c.level;
    dropper->chance = c.chance;
    Config::MobInfo m;
    // The only mob is due long after the checks, so the wave stays pending while the dropper's
    // delay runs.
    m.spawnDelay = 100;
    StartWave({m});
    Seconds(4.9);
    EXPECT_TRUE(Pickups(Takeable::ObjectType::Key).empty());
    Seconds(0.3);
    EXPECT_EQ(Pickups(Takeable::ObjectType::Key).size(), c.key ? 1u : 0u);
    // A retry of the same level number rolls no more.
    gc->isGameOn = false;
    Seconds(3.5);
    // Raised to 100 so that a second roll would surely show, even in the case that had a chance of
    // 0 the first time.
    dropper->chance = 100;
    StartWave({m});
    Seconds(5.5);
    EXPECT_TRUE(Pickups(Takeable::ObjectType::Key).empty());
    gc->isGameOn = false;
    Seconds(3.5);
  }
}

}  // namespace
}  // namespace fw::game::test
