// The battle scene of the data folder: it loads, its data passes the battle's checks, and its parts
// are wired as the battle needs them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/StateDump.h"
#include "engine/prefs/Prefs.h"
#include "engine/gfx/WorldText.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class BattleScene : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
  }
};

TEST_F(BattleScene, LoadsAndPassesTheBattlesDataChecks) {
  LogCapture log;
  LoadResult r = engine().scenes().LoadSceneNow("Battle");
  ASSERT_TRUE(r.ok) << r.error;
  Frames(1);
  GameController* gc = GameController::Instance;
  ASSERT_TRUE(gc);
  EXPECT_EQ(gc->contentError, "");
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  ASSERT_TRUE(gc->myTower);
  EXPECT_EQ(gc->myTower->towerModels.size(), 7u);
  EXPECT_EQ(gc->myTower->flags.size(), 4u);
  EXPECT_TRUE(gc->myCamera);
  EXPECT_TRUE(gc->cameraTR) << "the rotation tween is taken from the camera container on creation";
  EXPECT_EQ(gc->firstLevels.size(), 10u);
  EXPECT_GE(gc->configs.size(), 6u);
  EXPECT_GE(gc->bossConfigs.size(), 3u);
  EXPECT_EQ(gc->mobSpawner->bossTemplates.size(), 4u);
}

}  // namespace
}  // namespace fw::game

namespace fw::game {
namespace {

// A generated level's waves are records made by code: the state dump shows them, not empty paths.
TEST_F(BattleScene, TheStateDumpShowsTheGeneratedWavesOfALevel) {
  Prefs::SetInt("CurrentLevel", 12);
  Prefs::SetInt("IsTutorial", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(1);
  GameController* gc = GameController::Instance.Get();
  gc->StartNewGame();
  Frames(1);
  ASSERT_FALSE(gc->sideConfigs[0].waves.empty());
  ASSERT_EQ(gc->sideConfigs[0].waves[0].path(), "") << "level 12 is generated";
  const Json dump = DumpObject(*gc->gameObject());
  const Json& fields = dump["components"][0]["fields"];
  const Json& wave = fields["sideConfigs"][0]["waves"][0];
  ASSERT_TRUE(wave.is_object()) << wave.dump();
  ASSERT_TRUE(wave.contains("sides")) << wave.dump();
  EXPECT_EQ(wave["sides"][0]["mobInfos"].size(), gc->sideConfigs[0].waves[0]->sides[0].mobInfos.size());
  EXPECT_GT(wave["sides"][0]["mobInfos"].size(), 0u);
}

// The shipped tower's boss-blow markers stand outside its walls, where the camera sees them.
TEST_F(BattleScene, BossBlowMarkersStandOutsideTheTowersWalls) {
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(1);
  Tower* tower = GameController::Instance->myTower.Get();
  ASSERT_TRUE(tower);
  GameObject* walls = engine().scenes().FindObject("Tower/Model0/Walls");
  ASSERT_TRUE(walls);
  const float half = walls->transform()->lossyScale().x * 0.5f;
  const float centre = walls->transform()->position().x;
  GameObject* blow = CreateGameObject("Blow");
  blow->transform()->SetPosition(Vec3(0, 12, -half));  // a boss blow at the front wall's top
  tower->HitEffect(blow->transform());
  EXPECT_GT(std::abs(tower->hitPosition.x - centre), half)
      << "the marker at x " << tower->hitPosition.x << " stands inside walls of half width " << half;
  EXPECT_FLOAT_EQ(tower->hitPosition.y, 12);
}

// A stroke that lands on a mob shows sparks and the lost point where it landed; a mob that dies
// bursts where it falls; both effects go by themselves.
TEST_F(BattleScene, AStrokeOnAMobSparksWhereItLandsAndAKillBursts) {
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(2);
  GameController::Instance->StartNewGame();
  Enemy* mob = nullptr;
  for (int i = 0; i < 1200 && !mob; ++i) {
    Frames(1);
    for (Scene* scene : engine().scenes().liveScenes())
      for (const auto& go : scene->objects())
        if (Enemy* e = go->GetComponent<Enemy>(); e && !e->isKilled && !mob) mob = e;
  }
  ASSERT_TRUE(mob) << "no mob came";
  auto named = [&](const char* name) {
    std::vector<GameObject*> out;
    for (Scene* scene : engine().scenes().liveScenes())
      for (const auto& go : scene->objects())
        if (go->name == name && !go->IsDestroying()) out.push_back(go.get());
    return out;
  };
  const Vec3 at = mob->transform()->position() + Vec3(0, 1, 0);
  int stroke = 100;
  mob->KillMe(at, stroke);
  const std::vector<GameObject*> strikes = named("Strike");
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_LT(glm::length(strikes[0]->transform()->position() - at), 1e-3f);
  const WorldText* lost = strikes[0]->GetComponentInChildren<WorldText>();
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->text, "-1");
  const std::vector<WorldText*> texts = strikes[0]->GetComponentsInChildren<WorldText>();
  EXPECT_EQ(texts.size(), 2u) << "the number and the dark copy it stands on";
  for (const WorldText* t : texts) EXPECT_EQ(t->text, "-1");
  EXPECT_EQ(named("KillBurst").size(), mob->HP > 0 ? 0u : 1u) << "a burst only when the mob dies";
  while (mob->HP > 0) mob->KillMe(at, ++stroke);
  EXPECT_EQ(named("KillBurst").size(), 1u);
  Frames(60);
  EXPECT_TRUE(named("Strike").empty());
  EXPECT_TRUE(named("KillBurst").empty());
}

// A won level pays its reward at once; coins then fly from the amount to the win panel's wallet
// counter, which ticks up coin by coin to the wallet's new total. Leaving the panel at once keeps
// the money, drops the flight and pays nothing twice.
TEST_F(BattleScene, AWinsRewardIsPaidAtOnceAndItsCoinsTickTheWalletCounterUpToTheNewTotal) {
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(2);
  GameController* gc = GameController::Instance;
  ASSERT_TRUE(gc);
  RewardCoins* flight = gc->rewardCoins;
  ASSERT_TRUE(flight && flight->counter);
  auto shown = [&] { return std::stoi(flight->counter->text); };
  auto flying = [&] {
    int n = 0;
    for (const auto& c : flight->coins) n += c && c->activeInHierarchy();
    return n;
  };
  auto winALevel = [&](const char* playButton) {
    EXPECT_TRUE(fw::test::TapObject(playButton));
    Frames(2);
    gc->GameOver(true);
  };

  const int before = services::Money();
  winALevel("UI Root/StartPanel/PlayButton");
  const int paid = gc->reward;
  ASSERT_GT(paid, 0);
  EXPECT_EQ(services::Money(), before + paid) << "paid before any coin flies";
  EXPECT_EQ(Prefs::GetInt("shopcurrency", 0), before + paid);
  Frames(1);
  EXPECT_EQ(shown(), before) << "the coins still carry the reward";
  std::vector<int> counts;
  int most = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    counts.push_back(shown());
    most = std::max(most, flying());
  }
  EXPECT_GE(most, 3) << "the coins fly together, a few at a time";
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the counter only goes up";
  EXPECT_EQ(counts.back(), before + paid);
  std::vector<int> steps = counts;
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  EXPECT_GE(steps.size(), 5u) << "it ticks up as the coins land, not all at once";
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(services::Money(), before + paid);

  // The next win, left at once: the money is there, the flight is dropped.
  const int second = services::Money();
  winALevel("UI Root/WinPanel/NextButton");
  const int paidAgain = gc->reward;
  Frames(1);
  ASSERT_TRUE(fw::test::TapObject("UI Root/WinPanel/NextButton"));
  EXPECT_FALSE(gc->winPanel->activeSelf());
  EXPECT_EQ(services::Money(), second + paidAgain);
  EXPECT_EQ(flight->carried(), 0);
  EXPECT_EQ(flying(), 0);
  Frames(120);
  EXPECT_EQ(services::Money(), second + paidAgain) << "nothing is paid when the dropped coins would have landed";
  EXPECT_EQ(Prefs::GetInt("shopcurrency", 0), second + paidAgain);
}

// Each load of the battle scene brings its services again; only the ones flagged to survive loads
// (the ads facade and the analytics bootstrap) carry over, and their later copies leave. So however
// often the scene is loaded there is one of each, and the survivors are the first ones.
TEST_F(BattleScene, LoadedThreeTimesItHoldsOneOfEachServiceAndOnlyTheFlaggedOnesSurvive) {
  const char* services[] = {"AdsManager",   "MediationAdsBackend", "Analytics",           "RewardedVideoController",
                            "SoundManager", "SoundPlayer",         "VibrationController", "GameController"};
  auto count = [&](const char* type, Scene* only = nullptr) {
    int n = 0;
    for (Scene* scene : engine().scenes().liveScenes()) {
      if (only && scene != only) continue;
      for (const auto& go : scene->objects())
        for (const auto& c : go->components())
          if (c->type().name == type && !c->IsDestroying() && !go->IsDestroying()) ++n;
    }
    return n;
  };
  Component* firstAds = nullptr;
  for (int load = 0; load < 3; ++load) {
    LoadResult r = engine().scenes().LoadSceneNow("Battle");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(2);
    for (const char* type : services) EXPECT_EQ(count(type), 1) << type << " after load " << load + 1;
    Scene* persistent = &engine().scenes().persistent();
    EXPECT_EQ(count("AdsManager", persistent), 1);
    EXPECT_EQ(count("Analytics", persistent), 1);
    EXPECT_EQ(count("RewardedVideoController", persistent), 0) << "the wallet belongs to the battle scene";
    EXPECT_EQ(count("SoundManager", persistent), 0);
    Component* ads = nullptr;
    for (const auto& go : persistent->objects())
      if (Component* c = go->GetComponent("AdsManager")) ads = c;
    if (load == 0) firstAds = ads;
    EXPECT_EQ(ads, firstAds) << "the first facade stays";
  }
}

}  // namespace
}  // namespace fw::game

namespace fw::game {
namespace {

// The top bar's title follows what is played: the bonus level announced before it, named while it
// is played, and the progress title again for the level after it.
TEST_F(BattleScene, TheTopBarNamesTheBonusLevelWhileItIsPlayed) {
  Prefs::SetInt("IsTutorial", 0);
  Prefs::SetInt("FirstMob", 0);
  Prefs::SetInt("CanBonus", 1);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Battle").ok);
  Frames(2);
  GameController* gc = GameController::Instance.Get();
  ASSERT_TRUE(gc);
  auto shown = [&](const char* name) {
    const GameObject* go = engine().scenes().FindObject(std::string("UI Root/GamePanel/TopBar/") + name);
    return go && go->activeSelf();
  };
  EXPECT_TRUE(shown("TitleBonus"));
  ASSERT_TRUE(test::TapObject("UI Root/StartPanel/PlayButton"));
  Frames(5);
  ASSERT_TRUE(gc->isBonusLvlOn);
  EXPECT_TRUE(shown("TitleBonusNow"));
  EXPECT_FALSE(shown("TitleBonus"));
  EXPECT_FALSE(shown("TitleProgress"));

  gc->GameOver(true);
  Frames(60);
  ASSERT_TRUE(test::TapObject("UI Root/WinPanelBonus/NextButton"));
  Frames(5);
  ASSERT_TRUE(gc->isGameOn);
  ASSERT_FALSE(gc->isBonusLevel);
  EXPECT_TRUE(shown("TitleProgress"));
  EXPECT_FALSE(shown("TitleBonusNow"));
  EXPECT_FALSE(shown("TitleBonus"));
}

}  // namespace
}  // namespace fw::game
