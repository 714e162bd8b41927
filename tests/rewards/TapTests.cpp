// The rewards' panels and buttons in the shipped battle scene, pressed as a finger would press them:
// taps at their place on screen through the engine's input. The shop from the start and win panels,
// its draw, pages, skins and back button; the chest panel's chests (boxes of its room), keys video and leave button;
// the loot chest on the tower; the new flag's video button.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Label.h"
#include "game/battle/Tower.h"
#include "game/rewards/Chest.h"
#include "game/rewards/ChestRoom.h"
#include "game/rewards/LootBoxManager.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

using fw::test::TapObject;

constexpr const char* kShopPanel = "UI Root/Shop/ShopPanel";

class TapTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Prefs::SetInt("IsTutorial", 0);  // no tutorial offer over the start panel
  }
  std::string ItemPath(int k) const {
    return std::string(kShopPanel) + "/Page" + std::to_string(k / 4) + "/Item" + std::to_string(k);
  }
};

TEST_F(TapTest, TheShopOpensFromTheStartPanelSellsByDrawAndDressesInOwnedSkinsOnly) {
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/ShopButton"));
  ASSERT_TRUE(Active(kShopPanel));
  EXPECT_EQ(Find(kShopPanel + std::string("/Price/Amount"))->GetComponent<Label>()->text,
            std::to_string(Shop().categoryPrices[1]));

  // A locked skin refuses the tap.
  ASSERT_TRUE(TapObject(ItemPath(2)));
  EXPECT_EQ(Skins().currentPlayer, 0);

  // Too little money: the draw button does nothing.
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Buy")));
  Frames(30);
  EXPECT_EQ(Shop().OwnedSkins(), 1);

  // With the price in hand: the draw takes it and gives one new skin.
  SetMoney(Shop().categoryPrice);
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Buy")));
  EXPECT_EQ(Wallet().currency, 0);
  Frames(2);
  EXPECT_FALSE(TapObject(kShopPanel + std::string("/Back"))) << "the block covers the panel during the draw";
  ASSERT_TRUE(RunUntil([&] { return !Shop().isDrawing; }, 8));
  EXPECT_EQ(Shop().OwnedSkins(), 2);
  ShopItem* got = Shop().ci;
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got->index, 0);

  // Its page, then the skin itself: worn.
  if (got->index >= 4) {
    ASSERT_TRUE(TapObject(kShopPanel + std::string("/Right")));
  }
  EXPECT_EQ(Shop().currentSkinGroup, got->index / 4);
  ASSERT_TRUE(TapObject(ItemPath(got->index)));
  EXPECT_EQ(Skins().currentPlayer, got->index);
  EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), got->index);
  EXPECT_FALSE(Find(ItemPath(got->index) + "/Locked")->activeSelf());
  // The pages turn both ways by their buttons.
  const int page = Shop().currentSkinGroup;
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Left")));
  EXPECT_EQ(Shop().currentSkinGroup, 1 - page);
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Right")));
  EXPECT_EQ(Shop().currentSkinGroup, page);

  // Back to the start panel, whose play button works again.
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Back")));
  EXPECT_FALSE(Active(kShopPanel));
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  EXPECT_TRUE(Gc().isGameOn);
}

TEST_F(TapTest, TheWinPanelOpensTheShopAndTheLootChestOpensByATapOnTheTower) {
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  Gc().GameOver(true);
  ASSERT_TRUE(Active("UI Root/WinPanel"));
  Seconds(1.5);  // the camera glides to the win view
  // The chest on the tower top, through the win panel.
  const Vec3 at = Gc().myCamera->WorldToScreenPoint(Box().transform()->position() + Vec3(0, 0.4f, 0));
  ASSERT_GT(at.z, 0);
  TapScreen(Vec2(at));
  EXPECT_TRUE(Box().isOpened);
  ASSERT_TRUE(RunUntil([&] { return !Box().lastReward.empty(); }, 3));
  EXPECT_EQ(Box().lastReward, "skin") << "the first opening gives a skin";

  ASSERT_TRUE(TapObject("UI Root/WinPanel/ShopButton"));
  EXPECT_TRUE(Active(kShopPanel));
  EXPECT_TRUE(Find(ItemPath(Box().skinNum) + "/Locked") && !Find(ItemPath(Box().skinNum) + "/Locked")->activeSelf())
      << "the skin won shows unlocked in the shop";
  ASSERT_TRUE(TapObject(kShopPanel + std::string("/Back")));
  ASSERT_TRUE(TapObject("UI Root/WinPanel/NextButton"));
  EXPECT_TRUE(Gc().isGameOn);
}

// The camera rig turns a quarter round with each side, so the win camera looks at the tower from
// the side the level ended on; the chest's front (its lock, video sign and skin plaque) must face it
// there, and the chest open by a tap where the camera draws it.
class ChestFacingTest : public TapTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChestFacingTest, TheLootChestFacesTheWinCameraAtTheSideTheWinEndsOn) {
  const int sides = GetParam();
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  for (int k = 0; k < sides; ++k) {
    Gc().NextSide();
    Seconds(0.6);  // the rig's quarter turn
  }
  Gc().GameOver(true);
  Seconds(1.5);  // the camera glides to the win view
  GameObject* chest = Find("Tower/LootChest");
  ASSERT_TRUE(chest && chest->activeInHierarchy());
  const Vec3 front = chest->transform()->TransformDirection(Vec3(0, 0, -1));
  Vec3 toCamera = Gc().myCamera->transform()->position() - chest->transform()->position();
  toCamera.y = 0;
  ASSERT_GT(glm::length(toCamera), 1.0f) << "the win camera stands off the tower's axis";
  EXPECT_GT(glm::dot(glm::normalize(Vec3(front.x, 0, front.z)), glm::normalize(toCamera)), 0.95f)
      << "front " << front.x << "," << front.z << " camera " << toCamera.x << "," << toCamera.z;

  const Vec3 at = Gc().myCamera->WorldToScreenPoint(Box().transform()->position() + Vec3(0, 0.4f, 0));
  ASSERT_GT(at.z, 0);
  TapScreen(Vec2(at));
  EXPECT_TRUE(Box().isOpened);
}

INSTANTIATE_TEST_SUITE_P(Sides, ChestFacingTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& i) { return "AfterSides" + std::to_string(i.param); });

TEST_F(TapTest, ThreeKeysOpenTheChestPanelWhoseChestsAndButtonsWorkByTaps) {
  Prefs::SetInt("Keys", 3);
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  Gc().GameOver(true);
  ASSERT_TRUE(Active("UI Root/ChestPanel"));
  EXPECT_FALSE(Active("UI Root/WinPanel"));
  // The panel's closed chest opens the room behind it.
  ASSERT_TRUE(TapObject("UI Root/ChestPanel/Chests/ClosedChest/Chest"));
  Frames(1);
  // The chests are the boxes of the panel's room, tapped where its camera draws them.
  const LootBoxManager& grid = *Gc().chestsManager->GetComponent<ChestRoom>()->lootBoxManager;
  const Camera& cam = *grid.camLootBox;
  const auto tapChest = [&](int i) {
    const LootBox& box = *grid.lootBoxes.at(static_cast<std::size_t>(i));
    TapScreen(Vec2(cam.WorldToScreenPoint(box.transform()->position() + Vec3(0, 0.4f, 0))));
  };
  const auto chestAt = [&](int i) -> const Chest& {
    return *grid.lootBoxes.at(static_cast<std::size_t>(i))->GetComponent<Chest>();
  };
  Frames(60);  // the boxes fly in
  const int before = Wallet().currency;
  for (int i = 0; i < 3; ++i) tapChest(i);
  EXPECT_EQ(Gc().keys, 0);
  // Each opened chest shows its reward: the coins it paid, or an empty chest.
  int shownCoins = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(chestAt(i).rewardGroup->activeSelf());
    if (chestAt(i).groupCoin->activeSelf()) shownCoins += chestAt(i).coinsReward;
  }
  EXPECT_EQ(Wallet().currency - before, shownCoins);
  const int spent = Wallet().currency;
  tapChest(3);
  EXPECT_EQ(Wallet().currency, spent) << "without keys a chest gives nothing";

  // The keys video, once.
  WaitForVideo();
  ASSERT_TRUE(TapObject("UI Root/ChestPanel/Chests/BtnAddKeys"));
  WatchToTheEnd();
  EXPECT_EQ(Gc().keys, 3);
  EXPECT_FALSE(Active("UI Root/ChestPanel/Chests/BtnAddKeys"));
  EXPECT_FALSE(Active("UI Root/ChestPanel/ContinueButton")) << "no leaving while keys remain";
  // The three new keys open the three chests still shut.
  for (int i = 3; i < 6; ++i) tapChest(i);
  EXPECT_EQ(Gc().keys, 0);
  ASSERT_TRUE(TapObject("UI Root/ChestPanel/ContinueButton"));
  EXPECT_TRUE(Active("UI Root/WinPanel")) << "the room leaves for the win panel";
  ASSERT_TRUE(TapObject("UI Root/WinPanel/NextButton"));
  EXPECT_TRUE(Gc().isGameOn);
}

TEST_F(TapTest, TheNewFlagsVideoButtonGivesTheNextFlagOnceWatched) {
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  Gc().nextFlagLevel = 99;
  Gc().GameOver(true);
  ASSERT_TRUE(Active("UI Root/FlagPanel"));
  WaitForVideo();
  ASSERT_TRUE(TapObject("UI Root/FlagPanel/TakeButton"));
  EXPECT_EQ(Skins().currentFlag, 0);
  WatchToTheEnd();
  EXPECT_EQ(Skins().currentFlag, 1);
  EXPECT_EQ(Prefs::GetInt("FlagSkin", -1), 1);
  EXPECT_TRUE(Active("UI Root/WinPanel"));
}

}  // namespace
}  // namespace fw::game::test_rewards
