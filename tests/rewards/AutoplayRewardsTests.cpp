// The autoplay bot with the rewards: it opens the chest panel's chests with its keys and takes the
// keys video, opens the loot chest on the tower, buys skins when it can afford a draw, and reports
// per level "chests", "lootBox" and "skinsOwned".
#include <algorithm>

#include <gtest/gtest.h>

#include "game/battle/AutoplayBot.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

class AutoplayRewardsTest : public RewardsTest {};

TEST_F(AutoplayRewardsTest, TheBotSpendsKeysOpensLootChestsAndBuysSkins) {
  Prefs::SetInt("Keys", 3);
  Prefs::SetInt("IsTutorial", 0);
  std::string failure;
  const auto reports = RunAutoplayLevels(engine(), 6, 3, BotSkill{0.2f, 6.0f, 1.0f}, &failure);
  ASSERT_EQ(failure, "");
  ASSERT_EQ(reports.size(), 6u);
  // Level 1 was won with three keys: the chest panel, opened chest by chest, the keys video, and
  // chests opened again; a chest pays 100 to 199 three times in four.
  const Json& first = reports[0].extra;
  ASSERT_TRUE(first.contains("chests"));
  EXPECT_GE(first["chests"].get<int>(), 100) << first.dump();
  // Every chest room spent every key; the keys held now are the ones picked up since the last room.
  std::size_t lastRoom = 0;
  for (std::size_t i = 0; i < reports.size(); ++i)
    if (reports[i].extra.value("chests", 0) > 0) lastRoom = i;
  int pickedUp = 0;
  for (std::size_t i = lastRoom + 1; i < reports.size(); ++i) pickedUp += reports[i].extra.value("keys", 0);
  EXPECT_EQ(Prefs::GetInt("Keys", -1), std::min(pickedUp, 3));
  // Three keys again at the last win: its room is what the run ended on.
  if (pickedUp >= 3) {
    EXPECT_TRUE(GameController::Instance->chestPanel->activeInHierarchy());
  }
  EXPECT_TRUE(first["lootBox"].is_string()) << "the chest room leaves for the win panel and its loot chest";
  int skins = 1, boxes = 0;
  for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
    const LevelReport& r = reports[i];
    if (!r.won || r.bonus) continue;
    const Json& e = r.extra;
    ASSERT_TRUE(e.contains("lootBox") && e.contains("skinsOwned") && e.contains("chests")) << e.dump();
    if (i > 0) {
      ASSERT_TRUE(e["lootBox"].is_string()) << "level " << r.level << ": " << e.dump();
      ++boxes;
    }
    EXPECT_GE(e["skinsOwned"].get<int>(), skins) << "owned skins only add up";
    skins = e["skinsOwned"].get<int>();
  }
  EXPECT_GE(boxes, 3);
  EXPECT_GT(skins, 1) << "the first loot chest gives a skin";
  EXPECT_GE(Prefs::GetInt("ChestsOpened", 0), 1);
  // Whatever it owns it could wear: the skin it wears is one it owns.
  EXPECT_TRUE(ShopManager::Instance->allSkins[static_cast<std::size_t>(SkinManager::Instance->currentPlayer)]->IsOwned());
}

TEST_F(AutoplayRewardsTest, AfterTheChestRoomTheBotStillOpensTheWinsLootChestThatAsksForAVideo) {
  // Level 5 won with three keys: the room's keys video comes first, then the loot chest's own video.
  Prefs::SetInt("CurrentLevel", 5);
  Prefs::SetInt("Keys", 3);
  Prefs::SetInt("IsTutorial", 0);
  std::string failure;
  const auto reports = RunAutoplayLevels(engine(), 2, 3, BotSkill{0.2f, 6.0f, 1.0f}, &failure);
  ASSERT_EQ(failure, "");
  ASSERT_FALSE(reports.empty());
  const Json& room = reports[0].extra;
  ASSERT_TRUE(reports[0].won && !reports[0].bonus);
  EXPECT_GT(room.value("chests", 0), 0) << room.dump();
  EXPECT_TRUE(room["lootBox"].is_string()) << "the loot chest waited for its video: " << room.dump();
}

}  // namespace
}  // namespace fw::game::test_rewards
