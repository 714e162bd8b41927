// Crystals: the store and its first-run grant, change events, the label, payments refused when
// short (with the not-enough dialog), the crystal reward button and crystal-priced items, and
// crystal amounts in data that must not be negative.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/TweenScale.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CustomCurrencyController.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/CustomCurrencyLI.h"
#include "game/economy/CustomCurrencyTBI.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {

// Records every announced crystal change.
class CrystalListener : public Component {
 public:
  FW_COMPONENT(CrystalListener)
  std::vector<std::pair<int, bool>> changes;
  // The event is a static member and so outlives a scene. Removing the listener on disable keeps
  // the event from calling one whose scene is gone.
  void OnEnable() override { CustomCurrencyData::OnCustomCurrencyChange.Add(this, &CrystalListener::Changed); }
  void OnDisable() override { CustomCurrencyData::OnCustomCurrencyChange.Remove(this, &CrystalListener::Changed); }
  // Appends in order of arrival, so changes.back() is the latest change. The int is the total
  // after the change: 50 plus 10 is recorded as 60, not 10.
  void Changed(int value, bool isAdd) { changes.emplace_back(value, isAdd); }
};
FW_REGISTER_COMPONENT(CrystalListener)

namespace {

json Comp(const char* type, const json& fields = json::object()) { return {{"type", type}, {"fields", fields}}; }

class CrystalTest : public WalletTest {
 protected:
  void LoadCrystals(const json& storeFields, const json& more = json::array(), bool ads = false) {
    // The ref values of the controller must match the names of the panels and labels further down
    // in this list. The label's text sits in the child named Value, which LabelText finds by that
    // name.
    json objects = json::array(
        {{{"name", "Store"}, {"components", json::array({Comp("CustomCurrencyData", storeFields)})}},
         {{"name", "Crystals"},
          {"components", json::array({Comp("CustomCurrencyController", {{"rewardDialogUI", {{"ref", "ccReward"}}},
                                                                        {"rewardRewardLabel", {{"ref", "ccAmount"}}},
                                                                        {"noCrystalsDialogUI", {{"ref", "ccShort"}}},
                                                                        {"buyDialogUI", {{"ref", "ccBuy"}}},
                                                                        {"buyPriceLabel", {{"ref", "ccPrice"}}}})})}},
         {{"name", "CrystalListener"}, {"components", json::array({Comp("CrystalListener")})}},
         {{"name", "CrystalLabel"},
          {"components",
           json::array({Comp("CustomCurrencyLabelUpdater"),
                        Comp("TweenScale", {{"from", {1.3, 1.3, 1}}, {"to", {1, 1, 1}}, {"duration", 0.25}})})},
          {"children",
           json::array({{{"name", "Value"}, {"components", json::array({Comp("Label", {{"text", "?"}})})}}})}},
         Panel("ccReward"),
         Panel("ccShort"),
         Panel("ccBuy"),
         LabelInBox("ccAmount"),
         LabelInBox("ccPrice")});
    for (const auto& o : more) objects.push_back(o);
    LoadWallet({}, objects, ads);
    Frames(1);
    store_ = CustomCurrencyData::Instance.Get();
    controller_ = CustomCurrencyController::Instance.Get();
    ASSERT_NE(store_, nullptr);
    ASSERT_NE(controller_, nullptr);
  }
  std::vector<std::pair<int, bool>>& Changes() {
    return GameObject::Find("CrystalListener")->GetComponent<CrystalListener>()->changes;
  }
  static std::string LabelText() { return GameObject::Find("Value")->GetComponent<Label>()->text; }
  static bool Pulsing() { return GameObject::Find("CrystalLabel")->GetComponent<TweenScale>()->isPlaying(); }
  bool StoreSounding() { return Playing(store_->aSource); }

  CustomCurrencyData* store_ = nullptr;
  CustomCurrencyController* controller_ = nullptr;
};

// The grant must write both the amount and the StartValueEarn mark to Prefs, yet call no listener.
// The label shows 50 all the same, so it does not need the event for its first text.
TEST_F(CrystalTest, TheFirstRunGrantIsSilentAndLaterChangesAreAnnouncedWithTheNewTotal) {
  LoadCrystals({{"useStartValue", true}, {"startValue", 50}, {"getCCSound", "sounds/game/getCrystall"}});
  EXPECT_EQ(Prefs::GetInt("CustomCurrencyValue", -1), 50);
  EXPECT_EQ(Prefs::GetInt("StartValueEarn", -1), 1);
  EXPECT_TRUE(Changes().empty());
  EXPECT_FALSE(StoreSounding());
  EXPECT_EQ(LabelText(), "50");
  EXPECT_FALSE(Pulsing()) << "the label's tween only plays when crystals are earned";

  store_->AddCustomCurrency(10, true);
  EXPECT_EQ(Changes(), (std::vector<std::pair<int, bool>>{{60, true}}));
  EXPECT_TRUE(StoreSounding());
  EXPECT_EQ(LabelText(), "60");
  EXPECT_TRUE(Pulsing());
  Frames(30);
  EXPECT_FALSE(Pulsing());

  // With false as the second argument the listener gets isAdd false: 60 minus 10 announces {50,
  // false}, and the label takes the new text without a pulse.
  store_->AddCustomCurrency(-10, false);
  EXPECT_EQ(Changes().back(), std::make_pair(50, false));
  EXPECT_EQ(LabelText(), "50");
  EXPECT_FALSE(Pulsing());
  EXPECT_TRUE(StoreSounding()) << "payments sound too";

  // A restart reads the amount and grants nothing again.
  Restart();
  // The scene offers the same grant again, so what holds it back must be what Prefs kept over the
  // restart.
  LoadCrystals({{"useStartValue", true}, {"startValue", 50}});
  EXPECT_EQ(store_->currentValue, 50);
  EXPECT_EQ(LabelText(), "50");
}

// Whether the event fires hangs on useStartValue. With it off the 25 crystals still reach Prefs,
// but the label, which follows the event, stays at 0. Other tests here turn it on even when they
// grant nothing.
TEST_F(CrystalTest, WithoutTheFirstRunGrantChangesAreStoredButNeverAnnounced) {
  LoadCrystals({{"useStartValue", false}});
  store_->AddCustomCurrency(25, true);
  EXPECT_EQ(Prefs::GetInt("CustomCurrencyValue", -1), 25);
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(LabelText(), "0") << "labels keep what they showed before their first frame";
}

// Holding exactly the price is enough: 30 for 30 pays and leaves 0, while 29 for 30 is refused and
// leaves 29. A price of 0 counts as paid even with 0 crystals.
TEST_F(CrystalTest, SpinPaymentsAreRefusedWhenShortAndTakeThePriceOtherwise) {
  LoadCrystals({{"useStartValue", true}});
  struct Case {
    int held, price;
    bool paid;
    int after;
  };
  for (const Case c : {Case{29, 30, false, 29}, Case{30, 30, true, 0}, Case{31, 7, true, 24}, Case{0, 0, true, 0}}) {
    store_->currentValue = c.held;
    EXPECT_EQ(controller_->SpinRoulette(c.price), c.paid) << c.held << " for " << c.price;
    EXPECT_EQ(store_->currentValue, c.after) << c.held << " for " << c.price;
  }
  // Only the controller's link to the store is cut. store_ still points at it, which lets the last
  // check show that the 100 crystals were not touched.
  controller_->ccd = nullptr;
  store_->currentValue = 100;
  EXPECT_FALSE(controller_->SpinRoulette(7)) << "no store in use: nothing is paid";
  EXPECT_EQ(store_->currentValue, 100);
}

// ShowLockDialog picks the dialog by comparing price and amount: 30 held against 40 opens ccShort,
// and later 50 against 40 opens ccBuy. With useGlobalLock off, the item uses its own lock panel,
// crownLock.
TEST_F(CrystalTest, AnItemPricedAboveTheAmountOpensOnlyTheNotEnoughDialogWhichAVideoCloses) {
  json item = {{"name", "Crown"},
               {"components", json::array({Comp("CustomCurrencyLI", {{"currencyType", "Crystals"},
                                                                     {"typeLock", "Shop"},
                                                                     {"price", 40},
                                                                     {"itemIndex", 900},
                                                                     {"lockOnStart", true},
                                                                     {"useGlobalLock", false},
                                                                     {"localLockUI", {{"ref", "crownLock"}}}})})}};
  LoadCrystals({{"useStartValue", true}, {"startValue", 30}}, json::array({item, Panel("crownLock", true)}), true);
  auto* crown = GameObject::Find("Crown")->GetComponent<CustomCurrencyLI>();
  crown->ShowLockDialog();
  EXPECT_TRUE(Shown("ccShort"));
  EXPECT_FALSE(Shown("ccBuy"));
  EXPECT_EQ(store_->currentValue, 30);
  WaitForVideo();
  // This video gives no crystals: the final amount of 10 is 30 + 20 - 40, with nothing added for
  // watching.
  AdsManager::ShowRewarded();
  WatchToTheEnd();
  EXPECT_FALSE(Shown("ccShort")) << "a completed video closes the not-enough dialog";
  EXPECT_FALSE(crown->available);

  // With enough crystals the buy dialog shows the price, and buying pays and unlocks.
  store_->AddCustomCurrency(20, true);
  crown->ShowLockDialog();
  EXPECT_TRUE(Shown("ccBuy"));
  EXPECT_EQ(Text("ccPrice"), "40");
  controller_->BuyDialogYes();
  EXPECT_EQ(store_->currentValue, 10);
  EXPECT_TRUE(crown->available);
  EXPECT_EQ(Prefs::GetInt("lockitem_900", 0), 1);
  EXPECT_FALSE(Shown("ccBuy"));
  EXPECT_FALSE(Shown("crownLock"));
}

TEST_F(CrystalTest, TheCrystalRewardButtonPaysForAVideoAndAFreeOnePaysNothingButRestartsItsCooldown) {
  // The two buttons differ in rewardType and itemIndex. The index goes into the cooldown's Prefs
  // key, so it must differ for the two cooldowns to be kept apart.
  auto button = [](const char* name, const char* type, int index) {
    return json{
        {"name", name},
        {"components",
         json::array({Comp("CustomCurrencyTBI", {{"rewardType", type}, {"itemIndex", index}, {"available", true}})})}};
  };
  LoadCrystals({{"useStartValue", true}, {"videoRewardAmount", 100}},
               json::array({button("VideoCrystals", "Video", 20), button("FreeCrystals", "Free", 21)}), true);
  auto* video = GameObject::Find("VideoCrystals")->GetComponent<CustomCurrencyTBI>();
  video->ShowUserDialog();
  EXPECT_TRUE(Shown("ccReward"));
  EXPECT_EQ(Text("ccAmount"), "100");
  WaitForVideo();
  // Yes pays nothing by itself. The 100 crystals come when the video ends, and by then the dialog
  // is closed, currentTBI is cleared and the cooldown is stored.
  controller_->RewardDialogYes();
  EXPECT_EQ(store_->currentValue, 0) << "paid when the video completes";
  WatchToTheEnd();
  EXPECT_EQ(store_->currentValue, 100);
  EXPECT_FALSE(video->available);
  EXPECT_FALSE(Shown("ccReward"));
  EXPECT_FALSE(controller_->currentTBI);
  EXPECT_TRUE(Prefs::HasKey(TimeBasedItem::TimeKey(20)));
  video->ShowUserDialog();
  EXPECT_FALSE(Shown("ccReward")) << "cooling down: the deny sound instead";
  EXPECT_TRUE(Playing(wallet_->aSource));

  auto* free = GameObject::Find("FreeCrystals")->GetComponent<CustomCurrencyTBI>();
  // Called directly, with no dialog or video before it. For the Free type it must leave the 100
  // crystals from the first button alone and still start the cooldown.
  free->OnVideoShown();
  EXPECT_EQ(store_->currentValue, 100);
  EXPECT_FALSE(free->available);
  EXPECT_TRUE(Prefs::HasKey(TimeBasedItem::TimeKey(21)));
}

// 2147483600 + 1000 would be 2147484600, past the largest int, so the sum has to stop at the limit
// instead of wrapping to a negative amount. The lower end is checked the same way.
TEST_F(CrystalTest, AmountsPastThe32BitLimitsSaturate) {
  LoadCrystals({{"useStartValue", true}});
  store_->currentValue = 2147483600;
  store_->AddCustomCurrency(1000, true);
  EXPECT_EQ(store_->currentValue, 2147483647);
  store_->currentValue = -2147483600;
  store_->AddCustomCurrency(-1000, true);
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(store_->currentValue, -2147483647 - 1);
}

// Each case is one component with one negative number, two of them inside lists, so the check must
// reach nested fields too. Loading has to fail with an error text; the amount is not quietly
// raised to 0.
TEST_F(CrystalTest, NegativeCrystalAmountsInDataAreContentErrors) {
  const char* cases[] = {
      R"({"type": "CustomCurrencyData", "fields": {"startValue": -50}})",
      R"({"type": "CustomCurrencyData", "fields": {"videoRewardAmount": -1}})",
      R"({"type": "Roulette", "fields": {"crystalPrice": -7}})",
      R"({"type": "RouletteManager", "fields": {"items": [{"chance": -10}]}})",
      R"({"type": "AchieveManager", "fields": {"achieveInfos": [{"levels": [1], "rewards": [-5]}]}})",
  };
  for (const char* c : cases) {
    const std::string error = LoadSceneError(std::string(R"({"objects": [{"name": "X", "components": [)") + c + "]}]}");
    EXPECT_NE(error.find("expected 0 or more"), std::string::npos) << c << " gave: " << error;
  }
}

}  // namespace
}  // namespace fw::game::test_economy
