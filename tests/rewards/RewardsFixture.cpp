/*
 * Drives the battle scene for the reward tests: an engine gets its platform, the scene loads, and
 * the game's singletons are then read, tapped or stepped frame by frame. SetUp stops before the
 * load, so a test can write Prefs first and have the components start from them. The accessors
 * dereference pointers that need LoadBattle to have run, and Restart replaces the engine, so
 * references taken before it must be fetched again.
 */
#include "tests/rewards/RewardsFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/battle/Tower.h"
#include "game/services/AdsManager.h"

namespace fw::game::test_rewards {

void RewardsTest::SetUp() {
  EngineTest::SetUp();
  Install();
}

void RewardsTest::Install() {
  PlatformOptions options;
  options.dataDir = dir_.path();
  Platform::Install(engine(), options);
}

void RewardsTest::LoadBattle() {
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  Frames(2);
  ASSERT_TRUE(GameController::Instance);
  ASSERT_TRUE(ShopManager::Instance);
  ASSERT_TRUE(SkinManager::Instance);
}

void RewardsTest::Restart() {
  // Saved while the old engine still runs, so the new one finds the keys in the same dir_.
  Prefs::Save();
  // Reset first, so the old engine is destroyed before the new one is built.
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  Install();
  LoadBattle();
}

GameController& RewardsTest::Gc() const { return *GameController::Instance; }
ShopManager& RewardsTest::Shop() const { return *ShopManager::Instance; }
SkinManager& RewardsTest::Skins() const { return *SkinManager::Instance; }
LootBox& RewardsTest::Box() const { return *Gc().myTower->chestScript->GetComponent<LootBox>(); }
ChestsManager& RewardsTest::ChestPanel() const { return *Gc().chestsManager->GetComponent<ChestsManager>(); }
RewardedVideoController& RewardsTest::Wallet() const { return *RewardedVideoController::Instance; }

GameObject* RewardsTest::Find(const std::string& path) const {
  for (Scene* s : engine_->scenes().liveScenes())
    if (GameObject* go = s->FindPath(path)) return go;
  return nullptr;
}

bool RewardsTest::Active(const std::string& path) const {
  const GameObject* go = Find(path);
  return go && go->activeInHierarchy();
}

void RewardsTest::TapScreen(Vec2 at) {
  Input::Script().Tap(at);
  for (int i = 0; i < 10 && !Input::Script().done(); ++i) Frames(1);
  Frames(1);
}

// Passes the difference: with 30 held and 100 wanted it adds 70, the other way round -70.
void RewardsTest::SetMoney(int amount) { Wallet().AddCurrency(amount - Wallet().currency, false); }

void RewardsTest::WaitForVideo() {
  ASSERT_TRUE(RunUntil([] { return AdsManager::IsRewardedAvailable(); })) << "no rewarded video became available";
}

void RewardsTest::WatchToTheEnd() {
  auto& sdk = SdkSystem::Suite()->Mediation();
  // Holds at once when no ad is on screen, so the show must already have begun.
  ASSERT_TRUE(RunUntil([&] { return !sdk.CurrentAd().has_value(); }, 20)) << "the video never closed";
  Frames(2);
}

void RewardsTest::WinLevel() {
  Gc().StartNewGame();
  Frames(1);
  Gc().GameOver(true);
  Frames(1);
}

bool RewardsTest::RunUntil(const std::function<bool()>& done, double seconds) {
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Frames(1);
  }
  // Looks once more after the last frame: 10 seconds make 600 frames and up to 601 checks.
  return done();
}

}  // namespace fw::game::test_rewards
