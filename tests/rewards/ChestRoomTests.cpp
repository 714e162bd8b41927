// The chest room of the shipped battle scene: a level won with three keys shows the chest panel with
// one closed chest, whose tap opens the room behind it; the room's chests are boxes drawn by the room's
// own camera; a finger opens them at their place on screen, each with one key, the keys video (the
// grid's attempts button) pays keys and attempts once per showing, the chests' money joins the win
// panel's money earned, and the panel's continue button returns to the win panel with the battle
// camera back on screen.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"
#include "game/rewards/Chest.h"
#include "game/rewards/ChestRoom.h"
#include "game/rewards/LootBoxManager.h"
#include "game/services/AdsManager.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

using fw::test::TapObject;

constexpr const char* kPanel = "UI Root/ChestPanel";
constexpr const char* kClosedChest = "UI Root/ChestPanel/Chests/ClosedChest/Chest";
constexpr const char* kKeysVideo = "UI Root/ChestPanel/Chests/BtnAddKeys";

class ChestRoomTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Prefs::SetInt("IsTutorial", 0);
  }
  // Plays level 1 from the start panel and wins it holding `keys`.
  void WinWithKeys(int keys) {
    Prefs::SetInt("Keys", keys);
    LoadBattle();
    ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
    Frames(2);
    Gc().GameOver(true);
    Frames(1);
  }
  // The panel's closed chest, opened by a finger: the room shows behind it.
  void OpenTheChest() {
    ASSERT_TRUE(TapObject(kClosedChest));
    Frames(1);
    ASSERT_FALSE(Find(kClosedChest)) << "the opened chest removed itself";
    ASSERT_TRUE(Grid().IsShowBoxes());
  }
  // Taps the loot chest on the tower where the battle camera draws it.
  void TapTowerChest() {
    TapScreen(Vec2(Gc().myCamera->WorldToScreenPoint(Box().transform()->position() + Vec3(0, 0.4f, 0))));
  }
  const std::string& MoneyEarned() const { return Gc().crystallsCollected->text; }
  ChestRoom& Room() const { return *Gc().chestsManager->GetComponent<ChestRoom>(); }
  LootBoxManager& Grid() const { return *Room().lootBoxManager; }
  Camera& RoomCamera() const { return *Grid().camLootBox; }
  LootBox& BoxAt(int i) const { return *Grid().lootBoxes[static_cast<std::size_t>(i)]; }
  Chest& ChestAt(int i) const { return *BoxAt(i).GetComponent<Chest>(); }
  int Boxes() const { return static_cast<int>(Grid().lootBoxes.size()); }
  int OpenedBoxes() const {
    int n = 0;
    for (int i = 0; i < Boxes(); ++i) n += BoxAt(i).isOpened ? 1 : 0;
    return n;
  }
  // Where a finger touches box i as the room's camera draws it (its lid's middle).
  Vec2 ScreenOf(int i) const {
    return Vec2(RoomCamera().WorldToScreenPoint(BoxAt(i).transform()->position() + Vec3(0, 0.4f, 0)));
  }
  void TapBox(int i) { TapScreen(ScreenOf(i)); }
  // The boxes fly in one after another; a finger waits until they stand.
  void WaitForTheFlyIn() { Frames(60); }
};

TEST_F(ChestRoomTest, ThePanelShowsAClosedChestFirstThatOpensUnderTheFingerAndRevealsTheRoom) {
  WinWithKeys(3);
  ASSERT_TRUE(Active(kPanel));
  ASSERT_TRUE(Active(kClosedChest));
  EXPECT_EQ(Camera::main(), Gc().myCamera.Get()) << "the battlefield shows behind the closed chest";
  EXPECT_FALSE(Grid().gameObject()->activeInHierarchy());
  Frames(120);
  EXPECT_FALSE(Active("UI Root/ChestArrow")) << "the arrow points at the tower's chest, which the panel covers";

  const UiSprite& face = *Find(kClosedChest)->GetComponent<UiSprite>();
  EXPECT_NE(face.spriteName().find("chest_closed"), std::string::npos) << face.spriteName();
  Vec2 at;
  ASSERT_TRUE(fw::test::TapPointOf(*Find(kClosedChest), at));
  Input::Script().TouchDown(at).Wait(3);
  Frames(3);
  EXPECT_NE(face.spriteName().find("chest_open"), std::string::npos)
      << "held down, the chest opens: " << face.spriteName();
  EXPECT_TRUE(Active(kClosedChest)) << "it goes when the finger lifts";
  Input::Script().TouchUp();
  Frames(3);
  EXPECT_FALSE(Find(kClosedChest)) << "opening removed it";
  EXPECT_TRUE(Grid().IsShowBoxes());
  EXPECT_EQ(Camera::main(), &RoomCamera()) << "the room shows where the chest was";
  EXPECT_EQ(Gc().keys, 3) << "the panel's chest costs no key";
  WaitForTheFlyIn();
  TapBox(0);
  EXPECT_EQ(Gc().keys, 2);
}

// (The taps that spend the keys and the keys video are in TapTests.)
TEST_F(ChestRoomTest, TheRoomsCameraDrawsWhileThePanelShowsAndOpenedChestsTakeNoKey) {
  WinWithKeys(3);
  ASSERT_TRUE(Active(kPanel));
  OpenTheChest();
  // The room's camera draws the screen instead of the battle's.
  EXPECT_EQ(Camera::main(), &RoomCamera());
  EXPECT_FALSE(Gc().myCamera->enabled());
  ASSERT_EQ(Boxes(), 6) << "three keys and three more from the video, one chest each";
  WaitForTheFlyIn();
  EXPECT_FALSE(Active("UI Root/ChestArrow")) << "the arrow points at the tower's chest, which the room hides";

  const int before = Wallet().currency;
  const Transform& lidTop = *BoxAt(1).cap->transform()->Find("Top");
  const float closedTop = lidTop.position().y - BoxAt(1).transform()->position().y;
  TapBox(1);
  ASSERT_TRUE(BoxAt(1).isOpened);
  EXPECT_EQ(OpenedBoxes(), 1) << "the tap opened the chest under the finger, and only that one";
  EXPECT_EQ(Gc().keys, 2);
  const std::string shown = Find(kPanel + std::string("/Chests/Coins/Amount"))->GetComponent<Label>()->text;
  EXPECT_EQ(shown, ChestAt(1).groupCoin->activeSelf() ? std::to_string(ChestAt(1).coinsReward) : "0");
  EXPECT_EQ(Wallet().currency - before, ChestAt(1).groupCoin->activeSelf() ? ChestAt(1).coinsReward : 0);
  // Its lid swung up about the hinge at the back, out of the chest's body.
  Seconds(0.7);
  EXPECT_GT(lidTop.position().y - BoxAt(1).transform()->position().y, closedTop + 0.2f) << "the lid stands open";
  // The opened chest stepped forward, towards the camera, to show what it held.
  ASSERT_TRUE(RunUntil(
      [&] { return BoxAt(1).transform()->position().z < BoxAt(1).transform()->parent()->position().z - 0.8f; }, 1));
  // Its opening played out, it paid once, by the chest: the loot box's own reward step did not run.
  Seconds(1.5);
  EXPECT_EQ(Wallet().currency - before, ChestAt(1).groupCoin->activeSelf() ? ChestAt(1).coinsReward : 0);
  EXPECT_EQ(BoxAt(1).lastReward, "");
  TapBox(1);
  EXPECT_EQ(Gc().keys, 2) << "an opened chest takes no key";
  for (const int keyIcon : {0, 1}) EXPECT_TRUE(Active(kPanel + std::string("/Chests/Key") + std::to_string(keyIcon)));
  EXPECT_FALSE(Active(kPanel + std::string("/Chests/Key2")));

  TapBox(2);
  TapBox(3);
  ASSERT_EQ(Gc().keys, 0);
  // Leaving the room returns to the win: the battle camera on the tower, whose loot chest a finger
  // can still open, and the next level from the win panel.
  ASSERT_TRUE(TapObject(kPanel + std::string("/ContinueButton")));
  EXPECT_FALSE(Active(kPanel));
  EXPECT_TRUE(Active("UI Root/WinPanel"));
  EXPECT_EQ(Camera::main(), Gc().myCamera.Get()) << "the battle camera draws again";
  EXPECT_FALSE(Grid().gameObject()->activeInHierarchy());
  ASSERT_TRUE(RunUntil([&] { return Active("UI Root/ChestArrow"); }, 3))
      << "the arrow points at the tower's chest again";
  const LootBox& towerBox = Box();
  TapScreen(Vec2(Gc().myCamera->WorldToScreenPoint(towerBox.transform()->position() + Vec3(0, 0.4f, 0))));
  EXPECT_TRUE(towerBox.isOpened) << "the win's loot chest opens";
  ASSERT_TRUE(TapObject("UI Root/WinPanel/NextButton"));
  Frames(1);
  EXPECT_TRUE(Gc().isGameOn) << "the next level is under way";
  EXPECT_EQ(Gc().currentLevel, 2);
}

TEST_F(ChestRoomTest, QuickTapsOpenNoMoreChestsThanThereAreKeys) {
  WinWithKeys(3);
  OpenTheChest();
  WaitForTheFlyIn();
  TapBox(0);
  TapBox(1);
  ASSERT_EQ(Gc().keys, 1);
  // Two fingers' worth of taps on two chests in two frames, with one key.
  Input::Script().Tap(ScreenOf(2));
  Input::Script().Tap(ScreenOf(3));
  for (int f = 0; f < 10 && !Input::Script().done(); ++f) Frames(1);
  Frames(1);
  EXPECT_EQ(Gc().keys, 0);
  EXPECT_EQ(OpenedBoxes(), 3);
}

TEST_F(ChestRoomTest, TheRoomShowsClosedAgainAtTheNextWinWithThreeKeys) {
  WinWithKeys(3);
  OpenTheChest();
  WaitForTheFlyIn();
  for (int i = 0; i < 3; ++i) TapBox(i);
  ASSERT_EQ(OpenedBoxes(), 3);
  ASSERT_TRUE(TapObject(kPanel + std::string("/ContinueButton")));
  ASSERT_TRUE(TapObject("UI Root/WinPanel/NextButton"));
  Frames(2);
  Gc().AddKey(3);
  Gc().GameOver(true);
  Frames(1);
  ASSERT_TRUE(Active(kPanel));
  EXPECT_TRUE(Active(kClosedChest)) << "a new closed chest comes first";
  OpenTheChest();
  EXPECT_EQ(OpenedBoxes(), 0);
  for (int i = 0; i < Boxes(); ++i) {
    EXPECT_FALSE(ChestAt(i).rewardGroup->activeSelf()) << "box " << i;
    EXPECT_FALSE(ChestAt(i).groupCoin->activeSelf()) << "box " << i << ": no coins from the last showing";
  }
  EXPECT_EQ(Find(kPanel + std::string("/Chests/Coins/Amount"))->GetComponent<Label>()->text, "0");
  WaitForTheFlyIn();
  TapBox(4);
  EXPECT_TRUE(BoxAt(4).isOpened);
  EXPECT_EQ(Gc().keys, 2);
}

// The panel's keys video is also the grid's attempts button: one tap, one video, and the keys and
// the grid's attempts arrive together only when the video pays.
TEST_F(ChestRoomTest, TheKeysVideoGivesKeysAndAttemptsOnlyWhenItPaysAndOncePerShowing) {
  WinWithKeys(3);
  OpenTheChest();
  WaitForTheFlyIn();
  for (int i = 0; i < 3; ++i) TapBox(i);
  ASSERT_EQ(Gc().keys, 0);
  ASSERT_EQ(Grid().CurrentAttempts(), 0);
  ASSERT_TRUE(Active(kKeysVideo));
  ASSERT_EQ(Grid().buttonGetAttempts->gameObject(), Find(kKeysVideo)) << "the grid's button is the panel's";
  auto& sdk = SdkSystem::Suite()->Mediation();

  // Closed before its end: nothing is given, and the button offers the video again.
  WaitForVideo();
  sdk.ScriptNextShow(sdk::AdFormat::Rewarded, sdk::ShowScript::ClosesEarly());
  ASSERT_TRUE(TapObject(kKeysVideo));
  ASSERT_TRUE(sdk.CurrentAd().has_value());
  EXPECT_TRUE(Grid().IsShowingAds());
  EXPECT_FALSE(Active(kKeysVideo)) << "no second video while one plays";
  WatchToTheEnd();
  EXPECT_EQ(Gc().keys, 0);
  EXPECT_EQ(Grid().CurrentAttempts(), 0);
  EXPECT_FALSE(Grid().IsShowingAds());
  EXPECT_TRUE(Active(kKeysVideo));
  EXPECT_TRUE(Active(kPanel + std::string("/ContinueButton")));

  // No video ready yet (the next one is loading): the tap asks for none and the button stays.
  ASSERT_FALSE(AdsManager::IsRewardedAvailable());
  ASSERT_TRUE(TapObject(kKeysVideo));
  EXPECT_FALSE(sdk.CurrentAd().has_value());
  EXPECT_FALSE(Grid().IsShowingAds());
  EXPECT_TRUE(Active(kKeysVideo));

  // Watched to the end: three keys and three attempts, from the one video.
  WaitForVideo();
  ASSERT_TRUE(TapObject(kKeysVideo));
  ASSERT_TRUE(sdk.CurrentAd().has_value());
  EXPECT_EQ(Gc().keys, 0) << "nothing before the video pays";
  EXPECT_EQ(Grid().CurrentAttempts(), 0) << "nothing before the video pays";
  WatchToTheEnd();
  EXPECT_EQ(Gc().keys, 3);
  EXPECT_EQ(Grid().CurrentAttempts(), 3);
  EXPECT_FALSE(Grid().IsShowingAds());
  EXPECT_FALSE(Active(kKeysVideo));
  for (int i = 3; i < 6; ++i) TapBox(i);
  EXPECT_EQ(Gc().keys, 0);
  EXPECT_EQ(Grid().CurrentAttempts(), 0);
  EXPECT_FALSE(Active(kKeysVideo)) << "the video is offered once per showing";
  EXPECT_TRUE(Active(kPanel + std::string("/ContinueButton")));
}

TEST_F(ChestRoomTest, TheWinPanelsMoneyEarnedCountsTheRoomsChestsWithTheTowersChest) {
  WinWithKeys(3);
  OpenTheChest();
  WaitForTheFlyIn();
  for (int i = 0; i < 3; ++i) TapBox(i);
  int room = 0;
  for (int i = 0; i < 3; ++i) room += ChestAt(i).groupCoin->activeSelf() ? ChestAt(i).coinsReward : 0;
  ASSERT_GT(room, 0) << "this seed's chests pay";
  EXPECT_EQ(Room().Paid(), room);
  EXPECT_EQ(Find(kPanel + std::string("/Chests/Coins/Amount"))->GetComponent<Label>()->text, std::to_string(room))
      << "the panel shows what the room paid in all";
  ASSERT_TRUE(TapObject(kPanel + std::string("/ContinueButton")));
  ASSERT_TRUE(Active("UI Root/WinPanel"));
  EXPECT_EQ(MoneyEarned(), std::to_string(Gc().reward + room));

  // Every skin owned: the tower's chest pays money, added to both.
  for (const int skin : Box().skinNumbers) Prefs::SetInt(LootBox::SkinKey(skin), 1);
  TapTowerChest();
  ASSERT_TRUE(RunUntil([&] { return Box().lastReward == "money"; }, 3));
  EXPECT_EQ(MoneyEarned(), std::to_string(Gc().reward + room + Box().coinsReward));

  // The next win, without keys, shows no chest room money.
  ASSERT_TRUE(TapObject("UI Root/WinPanel/NextButton"));
  Frames(2);
  Gc().GameOver(true);
  Frames(1);
  ASSERT_TRUE(Active("UI Root/WinPanel"));
  EXPECT_EQ(MoneyEarned(), std::to_string(Gc().reward));
  WaitForVideo();
  ASSERT_TRUE(RunUntil([&] {
    const Vec3 s = Gc().myCamera->WorldToScreenPoint(Box().transform()->position() + Vec3(0, 0.4f, 0));
    return s.z > 0;
  }));
  Seconds(2);  // the camera settles on the win view
  TapTowerChest();
  WatchToTheEnd();
  ASSERT_TRUE(RunUntil([&] { return Box().lastReward == "money"; }, 3));
  EXPECT_EQ(MoneyEarned(), std::to_string(Gc().reward + Box().coinsReward));
}

TEST_F(ChestRoomTest, AFullFlagBarOnAWinWithThreeKeysShowsTheFlagPanelAndNoRoom) {
  Prefs::SetInt("Keys", 3);
  LoadBattle();
  ASSERT_TRUE(TapObject("UI Root/StartPanel/PlayButton"));
  Gc().nextFlagLevel = 99;
  Gc().GameOver(true);
  Frames(1);
  EXPECT_TRUE(Active("UI Root/FlagPanel"));
  EXPECT_FALSE(Active(kPanel));
  EXPECT_FALSE(Grid().gameObject()->activeInHierarchy());
  EXPECT_EQ(Camera::main(), Gc().myCamera.Get()) << "the flag panel shows over the battle camera";
  EXPECT_EQ(Gc().keys, 3) << "the keys wait for the next win";
}

// The room's camera draws the whole window, the panel's UI lays out on the reference screen: at each
// phone shape every chest stands on screen where no widget of the panel covers it, and a tap there
// opens that chest.
struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class ChestRoomShapes : public ChestRoomTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(ChestRoomShapes, EveryChestIsOnScreenClearOfThePanelAndOpensUnderAFinger) {
  Screen::SetResolution(GetParam().width, GetParam().height);
  WinWithKeys(3);
  OpenTheChest();
  WaitForTheFlyIn();
  for (int i = 0; i < Boxes(); ++i) {
    if (Gc().keys == 0) Gc().AddKey(3);
    const Vec2 at = ScreenOf(i);
    EXPECT_GT(at.x, 0) << "box " << i;
    EXPECT_LT(at.x, static_cast<float>(Screen::width())) << "box " << i;
    EXPECT_GT(at.y, 0) << "box " << i;
    EXPECT_LT(at.y, static_cast<float>(Screen::height())) << "box " << i;
    for (const char* widget : {"/Chests/Coins/Amount", "/Chests/HowMuch", "/Chests/Key0", "/Hint", "/ContinueButton"}) {
      Vec2 center;
      std::string why;
      const GameObject* w = Find(kPanel + std::string(widget));
      ASSERT_TRUE(w) << widget;
      const float scale =
          std::min(static_cast<float>(Screen::width()) / 1080.0f, static_cast<float>(Screen::height()) / 1920.0f);
      if (!UiSystem::Get().TapPoint(*w, center, why)) continue;  // not shown now
      EXPECT_GT(std::abs(center.y - at.y), 80.0f * scale) << "box " << i << " under " << widget;
    }
    // The touch there goes to the panel's backdrop, never to one of its buttons.
    for (const Transform* t = UiSystem::Get().HitTest(at) ? UiSystem::Get().HitTest(at)->transform() : nullptr; t;
         t = t->parent())
      EXPECT_FALSE(t->GetComponent<Button>()) << "box " << i << " lies under the button " << t->gameObject()->name;
    const int keys = Gc().keys;
    TapBox(i);
    EXPECT_TRUE(BoxAt(i).isOpened) << "box " << i;
    EXPECT_EQ(Gc().keys, keys - 1) << "box " << i;
  }
}

const Shape kShapes[] = {{"9x16", 1080, 1920}, {"9x19_5", 1080, 2340}, {"3x4", 1440, 1920}};
INSTANTIATE_TEST_SUITE_P(Shapes, ChestRoomShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fw::game::test_rewards
