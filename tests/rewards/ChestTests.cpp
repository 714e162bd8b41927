// The chest panel shown for three keys: chests that pay with chance 75 %, keys spent one per chest,
// and the three-keys video offered once per showing of the panel.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "game/rewards/Chest.h"
#include "game/rewards/ChestRoom.h"
#include "game/rewards/LootBoxManager.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

class ChestTest : public RewardsTest {
 protected:
  // The chests are the boxes of the panel's chest room.
  Chest& ChestAt(int i) const {
    const LootBoxManager& grid = *Gc().chestsManager->GetComponent<ChestRoom>()->lootBoxManager;
    return *grid.lootBoxes.at(static_cast<std::size_t>(i))->GetComponent<Chest>();
  }
  // The chest panel shown as a level won with three keys shows it.
  void ShowPanelWithKeys(int keys) {
    Gc().AddKey(keys - Gc().keys);
    Gc().chestPanel->SetActive(true);
  }
  bool Shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
};

TEST_F(ChestTest, AChestPaysOneHundredToOneNinetyNineWithChanceThreeInFour) {
  LoadBattle();
  ShowPanelWithKeys(3);
  Chest& chest = ChestAt(0);
  // The draw decides: 0 to 24 pays nothing, 25 to 99 pays the second draw.
  const struct {
    int draw;
    bool pays;
  } cases[] = {{0, false}, {24, false}, {25, true}, {99, true}};
  for (const auto& c : cases) {
    LogCapture log;
    Gc().AddKey(3);
    const int before = Wallet().currency;
    Random::Script({static_cast<double>(c.draw), 150});
    chest.Open();
    Random::ClearScript();
    EXPECT_EQ(Wallet().currency - before, c.pays ? 150 : 0) << "draw " << c.draw;
    EXPECT_EQ(log.Contains("No Skins Yet!"), !c.pays) << "draw " << c.draw;
    EXPECT_TRUE(chest.rewardGroup->activeSelf());
    if (c.pays) {
      EXPECT_EQ(chest.coinsAmount->text, "150");
    }
  }

  // Over many seeded openings: three in four pay, every amount inside 100..199, both ends reached.
  Random::Seed(12);
  int paid = 0, low = 1000, high = 0;
  const int openings = 4000;
  for (int i = 0; i < openings; ++i) {
    Gc().AddKey(1);
    const int before = Wallet().currency;
    chest.Open();
    const int gain = Wallet().currency - before;
    if (gain == 0) continue;
    ++paid;
    low = std::min(low, gain);
    high = std::max(high, gain);
  }
  EXPECT_NEAR(static_cast<double>(paid) / openings, 0.75, 0.03);
  EXPECT_EQ(low, 100);
  EXPECT_EQ(high, 199);
}

TEST_F(ChestTest, ThreeChestsSpendTheKeysThenTheVideoGivesThreeMoreOncePerShowing) {
  LoadBattle();
  ChestsManager& panel = ChestPanel();
  ShowPanelWithKeys(3);
  Frames(1);
  EXPECT_FALSE(panel.adsUsed);
  for (const auto& key : panel.miniChests) EXPECT_TRUE(Shown(key));
  EXPECT_TRUE(Shown(panel.howMuchToOpenGroup));
  EXPECT_FALSE(Shown(panel.btnNoThanks));
  EXPECT_FALSE(Shown(panel.btnAddKeys));

  for (int i = 0; i < 3; ++i) {
    ChestAt(i).OnClick();
    EXPECT_EQ(Gc().keys, 2 - i);
    EXPECT_EQ(Prefs::GetInt("Keys", -1), 2 - i);
    for (std::size_t k = 0; k < panel.miniChests.size(); ++k)
      EXPECT_EQ(Shown(panel.miniChests[k]), static_cast<int>(k) < 2 - i);
  }
  EXPECT_FALSE(Shown(panel.howMuchToOpenGroup));
  EXPECT_TRUE(Shown(panel.btnNoThanks));
  EXPECT_TRUE(Shown(panel.btnAddKeys));

  // No key, no opening: nothing is paid or spent.
  const int money = Wallet().currency;
  ChestAt(0).OnClick();
  EXPECT_EQ(Wallet().currency, money);
  EXPECT_EQ(Gc().keys, 0);

  // The keys video: three keys once it has been watched, then the button stays hidden.
  WaitForVideo();
  panel.ShowAds();
  EXPECT_EQ(Gc().keys, 0) << "nothing is given before the video ends";
  WatchToTheEnd();
  EXPECT_EQ(Gc().keys, 3);
  EXPECT_TRUE(panel.adsUsed);
  EXPECT_FALSE(Shown(panel.btnAddKeys));
  for (int i = 0; i < 3; ++i) ChestAt(i).OnClick();
  EXPECT_EQ(Gc().keys, 0);
  EXPECT_TRUE(Shown(panel.btnNoThanks));
  EXPECT_FALSE(Shown(panel.btnAddKeys)) << "the video is offered once per showing";
  WaitForVideo();
  panel.ShowAds();
  Frames(2);
  EXPECT_FALSE(SdkSystem::Suite()->Mediation().CurrentAd().has_value()) << "a used offer asks for no video";

  // The next showing of the panel offers it again.
  Gc().chestPanel->SetActive(false);
  Gc().chestPanel->SetActive(true);
  EXPECT_FALSE(panel.adsUsed);
  EXPECT_TRUE(Shown(panel.btnAddKeys));
}

TEST_F(ChestTest, TheChestsRewardLookIsHiddenEachTimeItIsShown) {
  Prefs::SetInt("IsTutorial", 0);  // no tutorial offer over the panel
  LoadBattle();
  ShowPanelWithKeys(3);
  ChestAt(1).OnClick();
  EXPECT_TRUE(ChestAt(1).rewardGroup->activeSelf());
  Gc().chestPanel->SetActive(false);
  Gc().chestPanel->SetActive(true);
  // The chests show once the panel's closed chest is opened.
  ASSERT_TRUE(fw::test::TapObject("UI Root/ChestPanel/Chests/ClosedChest/Chest"));
  Frames(1);
  EXPECT_FALSE(ChestAt(1).rewardGroup->activeSelf());
}

TEST_F(ChestTest, GiveSkinStoresItsKeyOnceAndPaysMoneyWhenTheSkinIsOwned) {
  LoadBattle();
  ShowPanelWithKeys(3);
  Chest& chest = ChestAt(2);
  chest.skinIndex = 5;
  chest.GiveSkin();
  EXPECT_EQ(Prefs::GetInt("lockitem_325", 0), 1);
  EXPECT_TRUE(chest.groupSkin->activeSelf());
  EXPECT_FALSE(chest.groupCoin->activeSelf());
  LogCapture log;
  const int before = Wallet().currency;
  chest.GiveSkin();
  EXPECT_TRUE(log.Contains("Already Have"));
  EXPECT_GE(Wallet().currency - before, 100);
  EXPECT_TRUE(chest.groupCoin->activeSelf());
  EXPECT_FALSE(chest.groupSkin->activeSelf());
}

}  // namespace
}  // namespace fw::game::test_rewards
