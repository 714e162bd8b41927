// The money wallet: amounts and their change events, the counting labels, the reward amounts and
// dialogs, the lock dialogs, SecondsToTime, and the stored amount across restarts.
#include <climits>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/RewardManager.h"
#include "game/economy/TimeBasedItem.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {
// The class is declared in a header shared by several test files, so its registration is kept in
// this one source file.
FW_REGISTER_COMPONENT(ChangeListener)

namespace {

// Stands in for AchieveManager's CollectMoney achievement.
class MoneyAchievements : public Component, public IMoneyAchievements {
 public:
  FW_COMPONENT(MoneyAchievements)
  int collected = 0;
  // The wallet reaches achievements through this static pointer. An object that should hear of the
  // starting grant must therefore be created before the wallet.
  void OnCreate() override { IMoneyAchievements::instance = this; }
  void AddCollectMoney(int value) override { collected += value; }
};
FW_REGISTER_COMPONENT(MoneyAchievements)

// ---------------------------------------------------------------------------------------------
// SecondsToTime.

TEST(SecondsToTimeTest, FormatsMinutesUpToAnHourAndHoursBeyond) {
  // Seconds are cut, not rounded: 59.9 shows 59. Exactly 3600 is still minutes, and anything above
  // switches to hours and drops the seconds: 7325 is 2 hours and 125 seconds, shown as 2h:02m.
  // 1e12 is held at the largest int, 2147483647, which makes 596523 hours and 14 minutes.
  // Not-a-number reads as zero.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0m:00s"},      {59.9f, "0m:59s"},    {61.0f, "1m:01s"},         {600.0f, "10m:00s"},
      {3599.9f, "59m:59s"},  {3600.0f, "60m:00s"}, {3600.5f, "1h:00m"},       {7325.0f, "2h:02m"},
      {90061.0f, "25h:01m"}, {-5.0f, "0m:-05s"},   {std::nanf(""), "0m:00s"}, {1e12f, "596523h:14m"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(RewardedVideoController::SecondsToTime(seconds), text) << seconds;
    // The text is also left in the static result, which is overwritten by each call.
    EXPECT_EQ(RewardedVideoController::result, text);
  }
}

// ---------------------------------------------------------------------------------------------
// AddCurrency.

struct ChangeCase {
  const char* name;
  int start;
  int value;
  int expected;
  bool gainSound;
  bool spendSound;
  // The size of the change, but at least 100: a gain of 50 gives 100 and a spend of 150 gives 150.
  float speed;
  // Whether the sum passed the int range and was held at its end, which is logged.
  bool saturates;
};

// GoogleTest calls this to describe the parameter, so a failure shows the case's name instead of
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class AddCurrencyTest : public WalletTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AddCurrencyTest, ChangesStoresAndSoundsTheAmount) {
  const ChangeCase& c = GetParam();
  // Stored before the load, because the wallet takes its amount from the store when it starts.
  Prefs::SetInt("shopcurrency", c.start);
  LoadWallet();
  // Created after the load, so it holds only what the change itself logs.
  LogCapture cap;
  // The return value is the change asked for, not the part applied: close to the top, 100 is
  // returned although only 10 fitted.
  EXPECT_EQ(wallet_->AddCurrency(c.value, true), c.value);
  EXPECT_EQ(wallet_->currency, c.expected);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), c.expected);
  // Listeners get the change before it is applied.
  EXPECT_EQ(Listener()->changes, std::vector<int>{c.value});
  EXPECT_EQ(Listener()->heldBefore, std::vector<int>{c.start});
  SoundManager* sm = SoundManager::Instance.Get();
  EXPECT_EQ(Playing(sm->soundGetCrystall), c.gainSound);
  EXPECT_EQ(Playing(sm->soundWasteCrystall), c.spendSound);
  EXPECT_FLOAT_EQ(wallet_->currencyUpdateSpeed, c.speed);
  EXPECT_EQ(cap.Contains("32-bit limit"), c.saturates);
}

// MostNegative lands exactly on INT_MIN without passing it, so nothing is logged. Its size,
// 2147483648, does not fit an int, hence the float speed. The names become part of the test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, AddCurrencyTest,
    ::testing::Values(ChangeCase{"Zero", 40, 0, 40, false, false, 100, false},
                      ChangeCase{"SmallGain", 0, 50, 50, true, false, 100, false},
                      ChangeCase{"LargeGain", 10, 5000, 5010, true, false, 5000, false},
                      ChangeCase{"SpendPastZero", 100, -150, -50, false, true, 150, false},
                      ChangeCase{"NearTheTop", INT_MAX - 10, 100, INT_MAX, true, false, 100, true},
                      ChangeCase{"NearTheBottom", INT_MIN + 10, -100, INT_MIN, false, true, 100, true},
                      ChangeCase{"MostNegative", 0, INT_MIN, INT_MIN, false, true, 2147483648.0f, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Checks one below, exactly at and one above the balance: spending the last coin is allowed.
TEST_F(WalletTest, CanBuyUpToTheAmountHeld) {
  Prefs::SetInt("shopcurrency", 500);
  LoadWallet();
  EXPECT_TRUE(wallet_->CanBuy(499));
  EXPECT_TRUE(wallet_->CanBuy(500));
  EXPECT_FALSE(wallet_->CanBuy(501));
}

TEST_F(WalletTest, GainsForAchievementsAdvanceCollectMoney) {
  LoadWallet({},
             json::array({{{"name", "Achievements"}, {"components", json::array({{{"type", "MoneyAchievements"}}})}}}));
  auto* achievements = GameObject::Find("Achievements")->GetComponent<MoneyAchievements>();
  wallet_->AddCurrency(300, true);
  wallet_->AddCurrency(200, false);
  wallet_->AddCurrency(-100, true);
  wallet_->AddCurrency(0, true);
  // Only the first call counts. The 200 came with the achievement flag off, and the spend and the
  // zero add nothing even with it on.
  EXPECT_EQ(achievements->collected, 300);
}

// ---------------------------------------------------------------------------------------------
// The stored amount.

TEST_F(WalletTest, StoredAmountThatIsNotAnIntegerReadsAsZero) {
  struct Case {
    const char* name;
    void (*store)();
    int expected;
  };
  // A stored number of another type is not converted: 12.5 reads as 0, not as 12.
  const Case cases[] = {{"integer", [] { Prefs::SetInt("shopcurrency", 250); }, 250},
                        {"float", [] { Prefs::SetFloat("shopcurrency", 12.5f); }, 0},
                        {"text", [] { Prefs::SetString("shopcurrency", "lots"); }, 0},
                        {"absent", [] {}, 0}};
  for (const Case& c : cases) {
    // The order matters: the value must be stored after the new engine is up and before the wallet
    // loads and reads it.
    Restart();
    c.store();
    LoadWallet();
    EXPECT_EQ(wallet_->currency, c.expected) << c.name;
    EXPECT_EQ(Text("money"), std::to_string(c.expected)) << c.name;
  }
}

TEST_F(WalletTest, StartingAmountIsGrantedOnTheFirstRunOnly) {
  const json more =
      json::array({{{"name", "Achievements"}, {"components", json::array({{{"type", "MoneyAchievements"}}})}}});
  // The achievements object is passed as one of the first objects, so it exists when the wallet
  // grants the amount. Among the later objects it could miss the call checked below.
  LoadWallet({{"useCustomCurrency", true}, {"currency", 300}}, json::array(), false, more);
  EXPECT_EQ(wallet_->currency, 300);
  EXPECT_EQ(wallet_->startCurrency, 300);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), 300);
  EXPECT_EQ(Listener()->changes, std::vector<int>{300});
  EXPECT_TRUE(Playing(SoundManager::Instance->soundGetCrystall));
  EXPECT_EQ(GameObject::Find("Achievements")->GetComponent<MoneyAchievements>()->collected, 300);
  // Empties the wallet, so the second run shows that a stored 0 is not mistaken for a first start.
  wallet_->AddCurrency(-300, true);
  Frames(1);

  Restart();
  LoadWallet({{"useCustomCurrency", true}, {"currency", 300}});
  EXPECT_EQ(wallet_->currency, 0);
  EXPECT_TRUE(Listener()->changes.empty());
}

// Unlike the starting amount, the debug amount returns at each start that finds nothing left, so
// both runs begin with 100000.
TEST_F(WalletTest, DebugWalletRefillsEveryStartThatFindsItEmpty) {
  for (int run = 0; run < 2; ++run) {
    if (run > 0) Restart();
    LoadWallet({{"debug", true}});
    EXPECT_EQ(wallet_->currency, 100000) << "run " << run;
    wallet_->AddCurrency(-100000, true);
    Frames(1);
  }
}

// ---------------------------------------------------------------------------------------------
// The counting labels.

struct CountingCase {
  const char* name;
  int start;
  int change;
  // The times must ascend, since the test runs only the frames between one entry and the next.
  std::vector<std::pair<double, double>> shownAt;  // (seconds after the change, shown amount)
  double speed;                                    // money per second, for the tolerance
};

void PrintTo(const CountingCase& c, std::ostream* os) { *os << c.name; }

class CountingTest : public WalletTest, public ::testing::WithParamInterface<CountingCase> {};

TEST_P(CountingTest, LabelsCountTowardsTheAmount) {
  const CountingCase& c = GetParam();
  Prefs::SetInt("shopcurrency", c.start);
  LoadWallet();
  Frames(1);
  ASSERT_EQ(Text("money"), std::to_string(c.start));
  Time::SetTimeScale(0);  // counting follows real time: a paused game still counts
  wallet_->AddCurrency(c.change, false);
  double elapsed = 0;
  for (const auto& [seconds, shown] : c.shownAt) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number is not cut
    // down: 0.25 seconds are 15 frames.
    Frames(static_cast<int>((seconds - elapsed) * 60 + 0.5));
    elapsed = seconds;
    const double onLabel = std::atof(Text("money").c_str());
    // Allows one frame's worth of counting plus one for the whole-number label. At 10000 a second
    // that is about 168.
    EXPECT_NEAR(onLabel, shown, c.speed / 60 + 1) << "after " << seconds << " s";
    EXPECT_EQ(Text("money2"), Text("money"));
  }
  // Two more seconds are longer than any case needs, so the label must now rest on the exact
  // amount without having run past it.
  Frames(120);
  EXPECT_EQ(Text("money"), std::to_string(c.start + c.change));
}

// A change of 50 at 100 a second takes half a second, and 5000 at 10000 a second takes the same.
// In the last case the label reads 1000 after 0.2 seconds with 500 still to go; the speed must not
// drop although the rest is now small.
INSTANTIATE_TEST_SUITE_P(
    Speeds, CountingTest,
    ::testing::Values(CountingCase{"SmallAtAHundredPerSecond", 0, 50, {{0.25, 25}, {0.5, 50}}, 100},
                      CountingCase{"BelowAThousandInAboutASecond", 0, 500, {{0.5, 250}, {1.0, 500}}, 500},
                      CountingCase{"LargeAtTenThousandPerSecond", 0, 5000, {{0.25, 2500}, {0.5, 5000}}, 10000},
                      CountingCase{"SpendCountsDown", 1000, -300, {{0.5, 850}, {1.0, 700}}, 300},
                      CountingCase{
                          "LargeSpendKeepsTheFastSpeedToTheEnd", 3000, -2500, {{0.1, 2000}, {0.2, 1000}}, 10000}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(WalletTest, AmountsBeyondFloatPrecisionAreShownExactly) {
  // A float cannot hold 16777217 or 16777219, so a label that counted in floats would end on a
  // neighbouring even number.
  Prefs::SetInt("shopcurrency", 16777217);  // 2^24 + 1
  LoadWallet();
  wallet_->AddCurrency(2, false);
  Frames(10);
  EXPECT_EQ(Text("money"), "16777219");
}

// ---------------------------------------------------------------------------------------------
// Rewards.

enum class Pay { Video, Free, NoMoney };

struct RewardCase {
  const char* name;
  Pay pay;
  // The value scripted for the bonus draw; changes lists the events it should lead to, in order.
  double bonus;
  std::vector<int> changes;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardAmountTest : public WalletTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardAmountTest, PaysTheBaseAndTheBonusAsTwoChanges) {
  const RewardCase& c = GetParam();
  LoadWallet();
  // Scripted after the load and right before the reward, so the bonus draw is the one that
  // receives it.
  Random::Script({c.bonus});
  switch (c.pay) {
    case Pay::Video: wallet_->VideoReward(); break;
    case Pay::Free: wallet_->FreeReward(); break;
    // Pays its 100 as a single change; the scripted 77 must not turn up in the wallet.
    case Pay::NoMoney: wallet_->NoMoneyReward(); break;
  }
  EXPECT_EQ(Listener()->changes, c.changes);
  int total = 0;
  for (int v : c.changes) total += v;
  EXPECT_EQ(wallet_->currency, total);
}

// A bonus of 0 still raises its own event, so the video case expects {2000, 0} and not just
// {2000}.
INSTANTIATE_TEST_SUITE_P(Kinds, RewardAmountTest,
                         ::testing::Values(RewardCase{"Video", Pay::Video, 150, {2000, 150}},
                                           RewardCase{"VideoBonusZero", Pay::Video, 0, {2000, 0}},
                                           RewardCase{"Free", Pay::Free, 200, {500, 200}},
                                           RewardCase{"NoMoney", Pay::NoMoney, 77, {100}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(WalletTest, RewardBonusRangesFromZeroToTwoHundred) {
  LoadWallet();
  int low = INT_MAX, high = INT_MIN;
  // The bonus has 201 possible values. If they are equally likely, 4000 draws miss one of the two
  // ends only a few times in a billion runs.
  for (int i = 0; i < 4000; ++i) {
    // Cleared in each round, so index 1 is this reward's bonus; index 0 is the base.
    Listener()->changes.clear();
    wallet_->FreeReward();
    low = std::min(low, Listener()->changes.at(1));
    high = std::max(high, Listener()->changes.at(1));
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 200);
}

TEST_F(WalletTest, RewardLabelsShowTheBaseAmounts) {
  LoadWallet();
  EXPECT_EQ(Text("reward"), "+2000");
  EXPECT_EQ(Text("rewardFree"), "+500");
  wallet_->ShowRewardDialog(TypeOfReward::Nomoney, false);
  EXPECT_EQ(Text("reward"), "+100");
  EXPECT_TRUE(Shown("rewardDialog"));
  EXPECT_FALSE(Shown("rewardDialogFree"));
  // The dialog for lack of money left its own amount on the shared label; this call puts the video
  // amount back.
  wallet_->CheckForVideoRewardIncrease();
  EXPECT_EQ(Text("reward"), "+2000");
  wallet_->ShowRewardDialog(TypeOfReward::Free, false);
  EXPECT_TRUE(Shown("rewardDialogFree"));
  wallet_->ShowRewardDialog(TypeOfReward::Video, true);  // only records the type
  EXPECT_EQ(wallet_->currentRewardType, TypeOfReward::Video);
  // Both dialogs are open by now, and a single close hides the two of them.
  wallet_->CloseRewardDialog();
  EXPECT_FALSE(Shown("rewardDialog"));
  EXPECT_FALSE(Shown("rewardDialogFree"));
}

// ---------------------------------------------------------------------------------------------
// Reward buttons and videos.

json RewardButton(const std::string& name, const char* type, bool available = true) {
  // The available field gives the button its starting state, so a test need not wait out a
  // cooldown first.
  return {{"name", name},
          {"components",
           json::array({{{"type", "TimeBasedItem"}, {"fields", {{"rewardType", type}, {"available", available}}}}})}};
}

TEST_F(WalletTest, VideoRewardButtonPaysOnceWhenTheVideoIsWatched) {
  LoadWallet({}, json::array({RewardButton("VideoButton", "Video")}), true);
  WaitForVideo();
  auto* button = GameObject::Find("VideoButton")->GetComponent<TimeBasedItem>();
  button->ShowUserDialog();
  EXPECT_TRUE(Shown("rewardDialog"));
  EXPECT_EQ(wallet_->currentTimeBasedItem.Get(), button);
  // Set before the offer is accepted, so the value is ready when the watched video draws its
  // bonus.
  Random::Script({42});
  wallet_->RewardDialogYesInspector();
  EXPECT_EQ(wallet_->currency, 0) << "nothing is paid before the video is watched";
  WatchToTheEnd();
  EXPECT_EQ(Listener()->changes, (std::vector<int>{2000, 42}));
  // A subscription left behind would pay this reward again after the next video.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  EXPECT_TRUE(Playing(wallet_->aSource)) << "the add-reward sound follows the paid video";
}

TEST_F(WalletTest, FreeRewardButtonPaysAtOnceAndClosesItsDialog) {
  LoadWallet({}, json::array({RewardButton("FreeButton", "Free")}));
  Random::Script({10});
  GameObject::Find("FreeButton")->GetComponent<TimeBasedItem>()->ShowUserDialog();
  // No ads objects are loaded here: the tap alone pays the base and the bonus, with no further
  // answer to the dialog.
  EXPECT_EQ(Listener()->changes, (std::vector<int>{500, 10}));
  EXPECT_FALSE(Shown("rewardDialogFree"));
  // The wallet lets go of the button once the reward is paid, so a later answer is not tied to it.
  EXPECT_FALSE(wallet_->currentTimeBasedItem);
}

TEST_F(WalletTest, UnavailableRewardButtonPlaysTheDenySound) {
  LoadWallet({}, json::array({RewardButton("Button", "Video", false)}));
  GameObject::Find("Button")->GetComponent<TimeBasedItem>()->ShowUserDialog();
  EXPECT_TRUE(Playing(wallet_->aSource));
  EXPECT_FALSE(Shown("rewardDialog"));
  EXPECT_TRUE(Listener()->changes.empty());
}

TEST_F(WalletTest, AcceptedFreeRewardWithoutAButtonOnlyClosesTheDialog) {
  LoadWallet();
  wallet_->ShowRewardDialog(TypeOfReward::Free, false);
  // No button opened this dialog, so the wallet has none to pay for: accepting changes no money
  // and plays no sound.
  wallet_->RewardDialogYes(true);
  EXPECT_FALSE(Shown("rewardDialogFree"));
  EXPECT_TRUE(Listener()->changes.empty());
  EXPECT_FALSE(Playing(wallet_->aSource));
}

TEST_F(WalletTest, RewardManagerPaysOnlyMoneyIntoTheWallet) {
  LoadWallet({}, json::array({{{"name", "Rewards"}, {"components", json::array({{{"type", "RewardManager"}}})}}}));
  RewardManager* rewards = RewardManager::Instance.Get();
  ASSERT_NE(rewards, nullptr);
  LogCapture cap;
  rewards->AddCurrency(RewardManager::RewardType::money, 120);
  rewards->AddCurrency(RewardManager::RewardType::milk, 5);
  rewards->AddCurrency(RewardManager::RewardType::crystals, 7);
  rewards->AddCurrency(RewardManager::RewardType::customs, 9);
  EXPECT_EQ(wallet_->currency, 120);
  EXPECT_EQ(Listener()->changes, std::vector<int>{120});
  EXPECT_TRUE(cap.Contains("AddMoney+120"));
  EXPECT_TRUE(cap.Contains("AddMilk+5"));
  // Two lines for four calls: crystals and customs are neither paid into the wallet nor logged.
  EXPECT_EQ(cap.Lines().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The shipped wallet template: its dialog buttons are bound to the wallet by name.

TEST_F(WalletTest, WalletTemplateButtonsDriveItsDialogs) {
  // Builds its own scene because the dialogs from LoadWallet are bare panels without buttons.
  // wallet_ is not set this way, so the test keeps a local pointer.
  LoadScene(R"({"objects": [
    {"template": "ui/SoundManager"},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Money", "id": "money", "components": [{"type": "Label"}]},
      {"template": "ui/Wallet", "components": [{"type": "RewardedVideoController", "fields": {
        "currencyLabel": {"ref": "money"}, "noLockItems": true}}]}]}
  ]})");
  RewardedVideoController* wallet = RewardedVideoController::Instance.Get();
  ASSERT_NE(wallet, nullptr);
  // Clicks through the Button component, so the template's binding to the wallet is tested and not
  // just the wallet's method. The fatal assertion leaves only the lambda, which must return void
  // for it to compile.
  auto click = [](const char* dialog, const char* button) {
    GameObject* d = GameObject::Find(dialog);
    ASSERT_NE(d, nullptr) << dialog;
    d->transform()->Find(button)->gameObject()->GetComponent<Button>()->Click();
  };
  EXPECT_EQ(Text("Money"), "0");
  wallet->ShowRewardDialog(TypeOfReward::Nomoney, false);
  EXPECT_EQ(GameObject::Find("RewardDialog")->transform()->Find("Amount")->gameObject()->GetComponent<Label>()->text,
            "+100");
  click("RewardDialog", "Close");
  EXPECT_FALSE(Shown("RewardDialog"));

  wallet->AddCurrency(300, false);
  // A price of 250 against a balance of 300 leads to the shop dialog, and buying leaves 50.
  auto* hat = CreateGameObject("Hat")->AddComponent<LockItem>();
  hat->typeLock = TypeOfLock::Shop;
  hat->useGlobalLock = false;
  hat->price = 250;
  hat->ShowLockDialog();
  ASSERT_TRUE(Shown("ShopLockDialog"));
  EXPECT_EQ(Text("Price"), "250");
  click("ShopLockDialog", "Buy");
  EXPECT_TRUE(hat->available);
  EXPECT_EQ(wallet->currency, 50);
  EXPECT_FALSE(Shown("ShopLockDialog"));

  // Locked again, the same item now costs more than the 50 left, so asking for it opens the dialog
  // for lack of money instead.
  hat->available = false;
  hat->ShowLockDialog();
  ASSERT_TRUE(Shown("NoMoneyDialog"));
  click("NoMoneyDialog", "Close");
  EXPECT_FALSE(Shown("NoMoneyDialog"));
}

}  // namespace
}  // namespace fw::game::test_economy
