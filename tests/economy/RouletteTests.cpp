// The prize wheel of the economy's panels: sectors and chances, the odds over seeded draws, the
// wheel turning to the prize it pays, the spin button's free, video and crystal states across a
// cooldown and a restart, and the bonus panel kept open while a prize is pending.
#include <array>
#include <cmath>
#include <string>

#include "engine/anim/TweenRotation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/Achieve.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/CustomCurrencyController.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/CustomTimeBasedItem.h"
#include "game/economy/Roulette.h"
#include "game/economy/RoulettePrize.h"
#include "game/shell/OpenPopup.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {
namespace {

constexpr const char* kPanel = "Economy/BonusPanel";

// Counts the wheel's stop events.
int gStops = 0;
// The count sits in a file-level variable rather than in the component, so a test can read it
// without finding the object. It outlives the scene, which is why SetUp sets it back to zero.
class StopCounter : public Component {
 public:
  FW_COMPONENT(StopCounter)
  void OnEnable() override { Roulette::OnRouletteStopped.Add(this, &StopCounter::Stopped); }
  // Mirrors OnEnable. The event is static and outlives the scene's components, so each
  // subscription needs its removal.
  void OnDisable() override { Roulette::OnRouletteStopped.Remove(this, &StopCounter::Stopped); }
  void Stopped() { ++gStops; }
};
FW_REGISTER_COMPONENT(StopCounter)

class RouletteTest : public WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    // The zone is set before the clock because the fixed time is a local one: 10:00 on a January
    // morning in Berlin is 09:00 in universal time.
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    Clock::SetFixedNow(DateTime(2027, 1, 5, 10, 0, 0, DateTimeKind::Local));
    gStops = 0;
  }
  void Restart() {
    const DateTime now = Clock::UtcNow();
    WalletTest::Restart();
    ASSERT_TRUE(Clock::SetTimeZone("Europe/Berlin"));
    Clock::SetFixedNow(now);
  }
  // The economy's shipped panels with a crystal store, the wallet and the ads; the wheel's panel
  // opened as its button opens it.
  void LoadEconomy(int crystals = 10) {
    // The crystals argument becomes the store's start value, the balance from which crystal spins
    // are paid.
    json store = {{"name", "Store"},
                  {"components", json::array({{{"type", "CustomCurrencyData"},
                                               {"fields", {{"useStartValue", true}, {"startValue", crystals}}}}})}};
    LoadWallet({},
               json::array({store,
                            {{"name", "Stops"}, {"components", json::array({{{"type", "StopCounter"}}})}},
                            {{"name", "UI"},
                             {"components", json::array({{{"type", "UiRoot"}}})},
                             {"children", json::array({{{"template", "economy/Economy"}}})}}}),
               true);
    Frames(2);
    GameObject::Find("Opener")->GetComponent<OpenBonusPanel>()->OnClick();
    Frames(1);
    wheel_ = Roulette::Instance.Get();
    // A fatal assertion leaves only this helper. The calling test would go on with button_ and
    // store_ still null.
    ASSERT_NE(wheel_, nullptr);
    button_ = GameObject::Find("RouletteButton")->GetComponent<CustomTimeBasedItem>();
    store_ = CustomCurrencyData::Instance.Get();
  }
  // Fits the states in which the click itself starts the wheel. In the video state the click only
  // opens the ad, so those tests watch it first and then call WaitForStop.
  void SpinAndWait() {
    button_->OnClick();
    WaitForStop();
  }
  void WaitForStop() {
    // isToGive holds from the start of a spin until its prize is given. The cap of 600 frames, ten
    // seconds at 60 a second, turns a wheel that never stops into a failure instead of a hang.
    for (int i = 0; i < 600 && wheel_->isToGive; ++i) Frames(1);
    ASSERT_FALSE(wheel_->isToGive);
    // One frame past the stop, before callers look at the button's state and the stored count.
    Frames(1);
  }
  // The default of -1 tells a missing key from a stored 0, which is a real value: it is what
  // remains after the last video spin.
  int Stored() { return Prefs::GetInt(CustomTimeBasedItem::VideoShownKey(1), -1); }

  Roulette* wheel_ = nullptr;
  CustomTimeBasedItem* button_ = nullptr;
  CustomCurrencyData* store_ = nullptr;
};

// Eight items share 100 rolls and 360 degrees: 100 / 8 gives 12 whole rolls each with 4 left over,
// and each sector is 45 degrees wide with its middle at 22.5, 67.5 and so on up to 337.5.
TEST_F(RouletteTest, EightItemsMakeEqualSectorsAndTheRemainderOfTheRollGoesToTheFirst) {
  LoadEconomy();
  ASSERT_EQ(wheel_->roulettePrizes.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const RoulettePrize* prize = wheel_->roulettePrizes[i].Get();
    EXPECT_EQ(prize->gameObject()->name, "Prize" + std::to_string(i + 1));
    EXPECT_EQ(prize->chance, 12);
    EXPECT_FLOAT_EQ(prize->angle, 22.5f + 45.0f * static_cast<float>(i));
    EXPECT_EQ(prize->num % 10, 0);
    EXPECT_GE(prize->num, 100);
    EXPECT_LE(prize->num, 2000);
    // A prize is placed at the mirrored angle, so turning the wheel by prize->angle brings it to
    // zero. The first one sits at 337.5 degrees and the last at 22.5.
    EXPECT_NEAR(prize->transform()->localEulerAngles().z, 360.0f - prize->angle, 1e-3f);
  }
  // Prize i owns rolls 12 * i to 12 * i + 11, so 50 lies in 48..59 and gives 4, and 95 is the last
  // roll of prize 7. Rolls 96 to 99 lie past every sector and fall back to prize 0.
  const std::array<std::pair<int, int>, 8> rolls{
      {{0, 0}, {11, 0}, {12, 1}, {50, 4}, {95, 7}, {96, 0}, {97, 0}, {99, 0}}};
  for (auto [roll, prize] : rolls) EXPECT_EQ(wheel_->PrizeForRoll(roll), prize) << "roll " << roll;
}

TEST_F(RouletteTest, PrizeOddsOverSeededSpinsFollowTheChances) {
  LoadEconomy();
  // The fixed seed makes the draws the same on each run, so the tolerances below cannot fail by
  // chance from one run to the next.
  Random::Seed(20270105);
  std::array<int, 8> landed{};
  constexpr int kSpins = 20000;
  for (int i = 0; i < kSpins; ++i) {
    // Only the draw matters here: destination is set within the call, so no frames run between
    // spins and no prize is awaited.
    wheel_->ApplyRotation();
    ++landed[static_cast<std::size_t>(wheel_->destination)];
  }
  // Twelve in a hundred each, plus the four rolls no sector claims for the first.
  EXPECT_NEAR(landed[0], kSpins * 16 / 100, kSpins / 100);
  for (std::size_t i = 1; i < 8; ++i) EXPECT_NEAR(landed[i], kSpins * 12 / 100, kSpins / 100) << "prize " << i;
}

TEST_F(RouletteTest, TheWheelTurnsToItsPrizeThenPaysItAndCountsTheDailySpin) {
  // The last use is stored before the scene loads and lies two hours back, so the cooldown is
  // already over and the first spin is free.
  Prefs::SetDateTime(TimeBasedItem::TimeKey(1), DateTime(2027, 1, 5, 8, 0, 0, DateTimeKind::Local));
  LoadEconomy();
  ASSERT_TRUE(button_->available);
  ASSERT_EQ(button_->state, CustomTimeBasedItem::RouletteState::Free);
  const int money = wallet_->currency;
  // Scripted after the load, so that no draw made while the scene is built can use the value up.
  // 37 / 12 gives index 3.
  Random::Script({37});  // prize 3 (index), rolls 36..47
  button_->OnClick();
  EXPECT_TRUE(wheel_->isToGive);
  EXPECT_EQ(wheel_->destination, 3);
  EXPECT_EQ(wallet_->currency, money) << "paid when the wheel stops";
  Frames(60);
  EXPECT_TRUE(wheel_->isToGive) << "still turning";
  EXPECT_EQ(gStops, 0);
  WaitForStop();
  const RoulettePrize* prize = wheel_->roulettePrizes[3].Get();
  EXPECT_EQ(wallet_->currency, money + prize->num);
  EXPECT_EQ(gStops, 1);
  // Four turns and on to the prize: the prize's sector now sits under the pointer at the top.
  const float wheelAngle = wheel_->transform()->localEulerAngles().z;
  // The angle of prize 3 is 22.5 + 3 * 45 = 157.5, and the tween's target is 157.5 + 1440 =
  // 1597.5. Taking the remainder by 360 drops the four whole turns.
  EXPECT_NEAR(std::fmod(wheelAngle, 360.0f), prize->angle, 0.01f);
  EXPECT_NEAR(wheel_->GetComponent<TweenRotation>()->to.z, prize->angle + 1440.0f, 1e-3f);
  // std::fmod keeps the sign of its first argument, so 360 is added first in case the wheel rests
  // a hair short of the prize's angle.
  const float sectorWorld = std::fmod(wheelAngle - prize->angle + 360.0f, 360.0f);
  // Measures the distance around the circle: a sector at 359.995 degrees is 0.005 away from the
  // pointer, not 359.995.
  EXPECT_NEAR(std::min(sectorWorld, 360.0f - sectorWorld), 0.0f, 0.01f);
  ASSERT_TRUE(AchieveManager::Instance->isInit);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(AchieveManager::LevelKey(TypeAchive::Daily_SpinWheel), -1), 1.0f);
}

TEST_F(RouletteTest, ACooldownGivesAFreeSpinThenVideoSpinsThenCrystalSpins) {
  Prefs::SetDateTime(TimeBasedItem::TimeKey(1), DateTime(2027, 1, 5, 8, 0, 0, DateTimeKind::Local));
  LoadEconomy(10);
  SpinAndWait();
  EXPECT_FALSE(button_->available);
  // The free spin takes one from the count as well: a refill gives 4, so 3 are left for videos.
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(button_->state, CustomTimeBasedItem::RouletteState::Video);
  EXPECT_TRUE(Shown("VideoSpin"));
  EXPECT_FALSE(Shown("FreeSpin"));
  EXPECT_TRUE(button_->timerLabel->transform()->parent()->gameObject()->activeSelf()) << "the countdown shows";

  // Every watched video spins the wheel, also the second and third in a row.
  for (int expected : {2, 1, 0}) {
    // Each round needs an ad that has finished loading, and the next one loads only in simulated
    // time.
    WaitForVideo();
    const int stops = gStops;
    button_->OnClick();
    EXPECT_FALSE(wheel_->isToGive) << "no spin before the video is watched";
    WatchToTheEnd();
    // WatchToTheEnd runs frames after the ad has closed, so the wheel may be turning still or have
    // stopped already. Either one proves that the spin began.
    EXPECT_TRUE(wheel_->isToGive || gStops > stops) << "the video spun the wheel";
    WaitForStop();
    EXPECT_EQ(Stored(), expected);
  }
  EXPECT_EQ(button_->state, CustomTimeBasedItem::RouletteState::Crystals);
  EXPECT_TRUE(Shown("CrystalSpin"));
  EXPECT_FALSE(Shown("VideoSpin"));
  EXPECT_EQ(wheel_->crystalsPriceLabel->text, "7");

  // Crystal spins at 7 each; one that cannot be paid is refused with the deny sound and the dialog.
  SpinAndWait();
  // 10 crystals less the price of 7 leave 3, too few for the next spin.
  EXPECT_EQ(store_->currentValue, 3);
  // One free spin, three video spins and one crystal spin.
  EXPECT_EQ(gStops, 5);
  button_->OnClick();
  EXPECT_FALSE(wheel_->isToGive);
  EXPECT_EQ(store_->currentValue, 3);
  EXPECT_TRUE(Shown("NoCrystalsDialog"));
  EXPECT_TRUE(Playing(wallet_->aSource));

  // The end of the cooldown refills the spins.
  Clock::Advance(3600.0);
  Frames(1);
  EXPECT_TRUE(button_->available);
  EXPECT_EQ(button_->state, CustomTimeBasedItem::RouletteState::Free);
  EXPECT_EQ(Stored(), 4);
  EXPECT_EQ(wheel_->coins, 4);
}

TEST_F(RouletteTest, ARestartInTheVideoStateStartsTheWheelsCounterAgain) {
  // Used half an hour ago, so the button is still cooling down, and the stored 2 puts it in the
  // video state. Both values must be in place before the scene loads.
  Prefs::SetDateTime(TimeBasedItem::TimeKey(1), DateTime(2027, 1, 5, 9, 30, 0, DateTimeKind::Local));
  Prefs::SetInt(CustomTimeBasedItem::VideoShownKey(1), 2);
  LoadEconomy();
  EXPECT_EQ(button_->state, CustomTimeBasedItem::RouletteState::Video);
  EXPECT_EQ(wheel_->coins, 4);
  WaitForVideo();
  button_->OnClick();
  WatchToTheEnd();
  WaitForStop();
  // The wheel counts from its own 4 and not from the stored 2, so one spin stores 3 rather than 1.
  EXPECT_EQ(Stored(), 3);
}

TEST_F(RouletteTest, TapsWhileTheWheelTurnsAreIgnoredAndTheBonusPanelStaysOpen) {
  Prefs::SetDateTime(TimeBasedItem::TimeKey(1), DateTime(2027, 1, 5, 8, 0, 0, DateTimeKind::Local));
  // With 100 crystals the spin could be paid for, so an unchanged balance shows that the tap was
  // ignored and not that money was short.
  LoadEconomy(100);
  button_->OnClick();
  ASSERT_TRUE(wheel_->isToGive);
  const int destination = wheel_->destination;
  button_->state = CustomTimeBasedItem::RouletteState::Crystals;  // as if the button had changed look
  button_->OnClick();
  EXPECT_EQ(store_->currentValue, 100) << "no crystals paid for a tap on a turning wheel";
  EXPECT_EQ(wheel_->destination, destination);
  GameObject::Find("Close")->GetComponent<OpenBonusPanel>()->OnClick();
  EXPECT_TRUE(Shown("BonusPanel")) << "a pending prize keeps the panel open";
  WaitForStop();
  GameObject::Find("Close")->GetComponent<OpenBonusPanel>()->OnClick();
  EXPECT_FALSE(Shown("BonusPanel"));
}

TEST_F(RouletteTest, ChancesThatSumToZeroAreLoggedAndEveryRollLandsOnTheFirstPrize) {
  // A small wheel of its own with two items, both of chance 0, in place of the shipped panels.
  json sectorWheel = {{"name", "Wheel"},
                      {"components", json::array({{{"type", "Roulette"}},
                                                  {{"type", "RouletteManager"},
                                                   {"fields",
                                                    {{"sectorTemplate", {{"template", "economy/RouletteSector"}}},
                                                     {"roulette", {{"ref", "Wheel"}}},
                                                     {"useRandomValues", false},
                                                     {"items", json::array({{{"chance", 0}, {"quantity", 5}},
                                                                            {{"chance", 0}, {"quantity", 9}}})}}}}})}};
  // The capture starts before the load, so that a message logged while the wheel is being built is
  // caught too.
  LogCapture log;
  LoadWallet({}, json::array({sectorWheel}));
  Frames(1);
  EXPECT_TRUE(log.Contains("the prize chances add up to 0"));
  Roulette* wheel = Roulette::Instance.Get();
  ASSERT_EQ(wheel->roulettePrizes.size(), 2u);
  // A chance of 0 claims no roll, so the rule for leftover rolls gives all of 0..99 to the first
  // prize.
  for (int roll : {0, 50, 99}) EXPECT_EQ(wheel->PrizeForRoll(roll), 0);
}

}  // namespace
}  // namespace fw::game::test_economy
