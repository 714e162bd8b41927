// The shipped battle scene on a data folder that survives restarts, for the rewards' tests: the
// chest panel, the loot chest on the tower, the skins shop and the SkinManager as the game has them,
// with the simulated ads network playing rewarded videos to the end.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/battle/GameController.h"
#include "game/economy/RewardedVideoController.h"
#include "game/rewards/ChestsManager.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/SkinManager.h"
#include "tests/support/TestSupport.h"

namespace fw::game::test_rewards {

class RewardsTest : public test::EngineTest {
 protected:
  void SetUp() override;
  void Install();
  // Loads the shipped battle scene and lets every component start.
  void LoadBattle();
  // A new engine on the same data folder (an app restart), the battle loaded again.
  void Restart();

  GameController& Gc() const;
  ShopManager& Shop() const;
  SkinManager& Skins() const;
  LootBox& Box() const;
  ChestsManager& ChestPanel() const;
  RewardedVideoController& Wallet() const;
  // An object of the battle scene by its path of names.
  GameObject* Find(const std::string& path) const;

  // The object exists and is active in the hierarchy.
  bool Active(const std::string& path) const;
  // Taps a point of the screen (pixels, origin bottom-left) through the scripted input.
  void TapScreen(Vec2 at);
  // Sets the money held.
  void SetMoney(int amount);
  // Waits until a rewarded video can be shown, then until the one on screen (if any) has closed.
  void WaitForVideo();
  void WatchToTheEnd();
  // Wins the level being played: the battle's own end of a won level.
  void WinLevel();
  // Runs frames until `done` holds (at most `seconds` of game time); false when it never did.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10);

  test::TempDir dir_;
};

}  // namespace fw::game::test_rewards
