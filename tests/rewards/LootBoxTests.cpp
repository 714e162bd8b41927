// The loot chest on the tower: its opening (free up to the box shown after level 1, a rewarded video
// from the one after level 2), its skin chance by the number of skins won, and owned skins that
// turn into money.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "game/battle/Tower.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

class LootBoxTest : public RewardsTest {
 protected:
  // The tower shows its box closed, as after a won level with the controller's level at `level`.
  void ShowBox(int level) {
    Gc().currentLevel = level;
    Gc().myTower->SpawnChest();
    Frames(1);
  }
  // Opens the shown box with a scripted skin draw (index into skinNumbers) and chance draw.
  std::string Open(int skinDraw, int chanceDraw) {
    Box().Tap();
    Random::Script({static_cast<double>(skinDraw), static_cast<double>(chanceDraw)});
    Box().GetReward();
    Random::ClearScript();
    return Box().lastReward;
  }
};

TEST_F(LootBoxTest, TheFirstSkinIsCertainThenTheChanceFallsWithEverySkinWon) {
  LoadBattle();
  // (skins won so far, chance draw, a skin?) for a skin not owned yet.
  const struct {
    int won;
    int draw;
    bool skin;
  } cases[] = {{0, 99, true}, {1, 79, true}, {1, 80, false}, {2, 9, true}, {2, 10, false}, {3, 4, true}, {3, 5, false}, {7, 4, true}, {7, 5, false}};
  for (const auto& c : cases) {
    Prefs::DeleteKey(LootBox::SkinKey(4));
    Box().chestsOpened = c.won;
    const int storedBefore = Prefs::GetInt(LootBox::kChestsOpenedKey, 0);
    ShowBox(1);
    EXPECT_EQ(Open(4, c.draw), c.skin ? "skin" : "money") << c.won << " won, draw " << c.draw;
    EXPECT_EQ(Box().chestsOpened, c.won + (c.skin ? 1 : 0));
    EXPECT_EQ(Prefs::GetInt(LootBox::kChestsOpenedKey, 0), c.skin ? c.won + 1 : storedBefore);
    EXPECT_EQ(Prefs::GetInt(LootBox::SkinKey(4), 0), c.skin ? 1 : 0);
  }
}

TEST_F(LootBoxTest, ASkinRewardIsWornAtOnceAndTheShopCountsItAsOwned) {
  LoadBattle();
  const int ownedBefore = Shop().OwnedSkins();
  ShowBox(2);
  ASSERT_EQ(Open(5, 0), "skin");
  EXPECT_EQ(Box().skinNum, 5);
  EXPECT_EQ(Prefs::GetInt("lockitem_2005", 0), 1);
  EXPECT_EQ(Prefs::GetInt("ChestsOpened", 0), 1);
  EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), 5);
  EXPECT_EQ(Skins().currentPlayer, 5);
  EXPECT_EQ(Skins().playerMaterial->mainTexture, Skins().playerTextures[5]->mainTexture);
  EXPECT_TRUE(Box().domino->activeSelf());
  EXPECT_FALSE(Box().gold->activeSelf());
  // The plaque shows the won skin's shop picture.
  EXPECT_EQ(Box().skinMaterial->mainTexture.get(), Shop().allSkins[5]->icon->sprite()->texture.get());
  // The shop: one more skin owned, the price follows, and its draw can no longer pick it.
  EXPECT_EQ(Shop().OwnedSkins(), ownedBefore + 1);
  EXPECT_EQ(Shop().categoryPrice, Shop().categoryPrices[static_cast<std::size_t>(ownedBefore + 1)]);
  for (const auto& left : Shop().categoriesLeft) EXPECT_NE(left.Get(), Shop().allSkins[5]->gameObject());
}

TEST_F(LootBoxTest, AnOwnedSkinTurnsIntoMoneyAndTheWinPanelAddsItToTheReward) {
  LoadBattle();
  Prefs::SetInt("lockitem_2003", 1);
  Box().chestsOpened = 0;
  ShowBox(2);
  Gc().reward = 70;
  const int before = Wallet().currency;
  Box().Tap();
  Random::Script({3, 0, 123});
  Box().GetReward();
  Random::ClearScript();
  EXPECT_EQ(Box().lastReward, "money");
  EXPECT_EQ(Wallet().currency - before, 123);
  EXPECT_EQ(Box().chestsOpened, 0) << "only skins count";
  EXPECT_EQ(Prefs::GetInt("ChestsOpened", 0), 0);
  EXPECT_EQ(Gc().crystallsCollected->text, "193");
  EXPECT_TRUE(Box().gold->activeSelf());
  EXPECT_FALSE(Box().domino->activeSelf());

  // Every skin owned: money every time, whatever the draw, and the count stays.
  for (int k = 0; k < 8; ++k) Prefs::SetInt(LootBox::SkinKey(k), 1);
  Random::Seed(3);
  for (int i = 0; i < 20; ++i) {
    ShowBox(2);
    const int held = Wallet().currency;
    Box().Tap();
    Box().GetReward();
    EXPECT_EQ(Box().lastReward, "money");
    EXPECT_GE(Wallet().currency - held, 80);
    EXPECT_LE(Wallet().currency - held, 199);
  }
  EXPECT_EQ(Box().chestsOpened, 0);
}

TEST_F(LootBoxTest, TheBoxAfterLevelTwoCostsAVideoAndTheOneBeforeOpensAtOnce) {
  LoadBattle();
  // After level 1 (the controller's level is 2): the tap opens it, the animation pays.
  ShowBox(2);
  EXPECT_FALSE(Box().adsIcon->activeSelf());
  Box().CallAds();
  EXPECT_TRUE(Box().isOpened);
  EXPECT_TRUE(Box().IsOpening);
  EXPECT_TRUE(RunUntil([&] { return !Box().lastReward.empty(); }, 3)) << "the opening animation gives the reward";

  // After level 2 (level 3): a video first; taps meanwhile do nothing.
  ShowBox(3);
  Gc().myTower->myChest->SetActive(false);
  Gc().myTower->myChest->SetActive(true);
  EXPECT_TRUE(Box().adsIcon->activeSelf());
  WaitForVideo();
  Box().CallAds();
  EXPECT_TRUE(Box().isOpened);
  Frames(1);
  EXPECT_FALSE(Box().animator->IsInState("show")) << "the box waits for its video";
  Box().CallAds();
  Frames(30);
  EXPECT_EQ(Box().lastReward, "") << "nothing before the video ends";
  WatchToTheEnd();
  EXPECT_TRUE(Box().animator->IsInState("show"));
  EXPECT_TRUE(RunUntil([&] { return !Box().lastReward.empty(); }, 3));
  // An opened box ignores further taps until the tower shows it closed again.
  const int money = Wallet().currency;
  Box().CallAds();
  Frames(90);
  EXPECT_EQ(Wallet().currency, money);
}

TEST_F(LootBoxTest, ASkippedVideoLeavesTheBoxShutUntilTheNextWin) {
  LoadBattle();
  ShowBox(4);
  WaitForVideo();
  SdkSystem::Suite()->Mediation().ScriptNextShow(sdk::AdFormat::Rewarded, sdk::ShowScript::ClosesEarly());
  Box().CallAds();
  WatchToTheEnd();
  Frames(90);
  EXPECT_EQ(Box().lastReward, "");
  EXPECT_TRUE(Box().isOpened);
  ShowBox(5);
  EXPECT_FALSE(Box().isOpened);
}

}  // namespace
}  // namespace fw::game::test_rewards
