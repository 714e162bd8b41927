// End-to-end flows on the battle scene of the data folder, played frame by frame by the autoplay
// bot through the engine's input, with the platform services installed (in-memory preferences,
// the simulated ad network, analytics).
#include <chrono>
#include <thread>
#include <variant>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
#include "game/battle/AutoplayBot.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// A task of another subsystem, as it would register from its own library: while switched on it
// counts the frames it saw a level played, writes them into the level's report and, between
// levels, starts the next level itself from the win panel through the bot's context.
class ProbeTask : public BotTask {
 public:
  static inline bool on = false;
  bool WhilePlaying(BotContext& bot) override {
    if (!on) return false;
    bot.report()["probeFrames"] = bot.report().value("probeFrames", 0) + 1;
    return false;
  }
  bool BetweenLevels(BotContext& bot) override {
    GameController& gc = bot.battle();
    if (!on || !gc.winPanel || !gc.winPanel->activeInHierarchy() || bot.report().contains("probeTapped")) return false;
    bot.report()["probeTapped"] = true;
    return bot.Press(gc.winPanel, "StartNewGame");
  }
};
FW_REGISTER_BOT_TASK(ProbeTask, 50)

class Autoplay : public fw::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::Install(engine(), {});
  }
  // A steady player: it does not lose the early levels.
  static BotSkill Good() { return {0.2f, 6.0f, 1.0f}; }
  void Load() {
    LoadResult r = engine().scenes().LoadSceneNow("Battle");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(1);
    gc = GameController::Instance;
    ASSERT_TRUE(gc);
    ASSERT_EQ(gc->contentError, "");
  }
  // Runs the bot until `done` holds or `seconds` of game time pass; false on the time-out.
  template <class F>
  bool PlayUntil(AutoplayBot& bot, F done, double seconds = 300) {
    const double end = Time::timeAsDouble() + seconds;
    while (Time::timeAsDouble() < end || Time::timeScale() == 0) {
      if (done()) return true;
      bot.Tick();
      engine().Step();
      if (Time::timeScale() == 0 && Time::realtimeAsDouble() > end + 600) break;
    }
    return done();
  }
  // The analytics events the SDK stand-in received, with their parameters as "name=value".
  static std::vector<std::pair<std::string, std::string>> Events() {
    std::vector<std::pair<std::string, std::string>> out;
    sdk::SdkSuite* suite = SdkSystem::Suite();
    if (!suite) return out;
    for (const auto& e : suite->Analytics().Events()) {
      std::string params;
      for (const auto& p : e.parameters) {
        params += (params.empty() ? "" : ",") + p.name + "=";
        if (const auto* text = std::get_if<std::string>(&p.value)) params += *text;
      }
      out.emplace_back(e.name, params);
    }
    return out;
  }
  static bool HasEvent(const std::string& name, const std::string& params) {
    for (const auto& [n, p] : Events())
      if (n == name && p == params) return true;
    return false;
  }
  GameController* gc = nullptr;
};

TEST_F(Autoplay, AFreshInstallPlaysAndWinsLevelOne) {
  auto reports = RunAutoplayLevels(engine(), 1, 7, Good());
  ASSERT_EQ(reports.size(), 1u);
  const LevelReport& r = reports[0];
  EXPECT_EQ(r.level, 1);
  EXPECT_TRUE(r.won);
  EXPECT_EQ(r.sideReached, 4);
  EXPECT_GT(r.towerHpLeft, 0);
  EXPECT_EQ(r.reward, r.towerHpLeft * 5 + 50);
  EXPECT_EQ(r.moneyAfter, r.reward) << "the wallet of a fresh install holds just this level's pay";
  EXPECT_GT(r.gameSeconds, 10);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 2);
  EXPECT_EQ(Prefs::GetInt("FirstMob", 1), 0);
  EXPECT_EQ(Prefs::GetInt("IsTutorial", 1), 0);
  GameController* c = GameController::Instance;
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->myTower->myChest->activeSelf()) << "the loot chest waits on the tower";
  // The analytics worker reports asynchronously; give it a moment of real time.
  for (int i = 0; i < 200 && !HasEvent("Win", "level=1"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(HasEvent("Win", "level=1"));
}

TEST_F(Autoplay, ALossOnSideTwoIsReplayedFromItsStartWithTheSecondChance) {
  Load();
  AutoplayBot bot(Good(), 3);
  ASSERT_TRUE(PlayUntil(bot, [&] { return gc->isGameOn && gc->currentSide == 2; }));
  // Side 2 of level 1 holds four mobs: with the tower down to 3 hit points, letting them reach the
  // top fells it there.
  gc->myTower->LoseHP(7);
  bot.passive = true;
  ASSERT_TRUE(PlayUntil(bot, [&] { return !gc->isGameOn; }));
  EXPECT_TRUE(gc->losePanel->activeSelf());
  EXPECT_LE(gc->myTower->HP, 0);
  EXPECT_EQ(gc->currentSide, 2);
  for (int i = 0; i < 200 && !HasEvent("Lose", "level=1,wall=3"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(HasEvent("Lose", "level=1,wall=3"));
  // The bot takes the second chance: the simulated rewarded video plays, then the side restarts.
  bot.passive = false;
  ASSERT_TRUE(PlayUntil(
      bot, [&] { return gc->isGameOn; }, 30));
  EXPECT_FALSE(gc->losePanel->activeSelf());
  EXPECT_FALSE(gc->btnSecondChance->activeSelf());
  EXPECT_EQ(gc->currentSide, 2);
  EXPECT_EQ(gc->sideConfigs[2].currentWave, 0);
  EXPECT_EQ(gc->myTower->HP, 10);
  EXPECT_FLOAT_EQ(gc->killLevel->fillAmount(), 0.5f);
  ASSERT_TRUE(PlayUntil(bot, [&] { return !bot.reports().empty(); }));
  EXPECT_TRUE(bot.reports()[0].won);
  EXPECT_TRUE(bot.reports()[0].secondChanceTaken);
}

TEST_F(Autoplay, WinningLevelThreeSetsTheBonusFlag) {
  Prefs::SetInt("CurrentLevel", 3);
  Prefs::SetInt("IsTutorial", 0);
  Load();
  AutoplayBot bot(Good(), 5);
  ASSERT_TRUE(PlayUntil(bot, [&] { return !bot.reports().empty(); }));
  EXPECT_TRUE(bot.reports()[0].won);
  EXPECT_EQ(bot.reports()[0].level, 3);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 4);
  EXPECT_EQ(Prefs::GetInt("CanBonus", 0), 1);
  EXPECT_TRUE(gc->canBonus);
}

TEST_F(Autoplay, ThreeKeysOpenTheChestPanelInsteadOfTheWinPanel) {
  Prefs::SetInt("Keys", 3);
  Prefs::SetInt("IsTutorial", 0);
  Load();
  AutoplayBot bot(Good(), 9);
  ASSERT_TRUE(PlayUntil(bot, [&] { return !bot.reports().empty(); }));
  EXPECT_TRUE(bot.reports()[0].won);
  EXPECT_TRUE(gc->chestPanel->activeSelf());
  EXPECT_FALSE(gc->winPanel->activeSelf());
}

TEST_F(Autoplay, ReportsListEveryAttemptAsJson) {
  auto reports = RunAutoplayLevels(engine(), 2, 11, Good());
  ASSERT_EQ(reports.size(), 2u);
  Json j = ReportsToJson(reports);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["level"], 1);
  EXPECT_EQ(j[0]["result"], "won");
  EXPECT_EQ(j[1]["level"], 2);
  EXPECT_EQ(j[1]["money"], reports[0].reward + reports[1].reward);
  // The ads shown for each level: level 1's next-level button asks for the first interstitial.
  for (const Json& level : j) {
    ASSERT_TRUE(level.contains("ads")) << level.dump();
    EXPECT_GE(level["ads"]["interstitial"].get<int>(), 0);
    EXPECT_GE(level["ads"]["rewarded"].get<int>(), 0);
  }
  EXPECT_EQ(j[0]["ads"]["interstitial"], 1) << j[0].dump();
}

TEST_F(Autoplay, TasksOfOtherSubsystemsActThroughTheBotAndAddTheirReportFields) {
  ProbeTask::on = true;
  std::string failure;
  auto reports = RunAutoplayLevels(engine(), 2, 11, Good(), &failure);
  ProbeTask::on = false;
  ASSERT_EQ(reports.size(), 2u) << failure;
  EXPECT_EQ(failure, "");
  Json j = ReportsToJson(reports);
  for (int i = 0; i < 2; ++i) EXPECT_GT(j[i].value("probeFrames", 0), 600) << j[i].dump();  // a level lasts over 10 s
  // The run ends with the second level's end, so only the first was followed by a task's tap.
  EXPECT_EQ(j[0]["probeTapped"], true) << j[0].dump();
  EXPECT_EQ(reports[1].level, 2) << "the task's tap started the second level";
  EXPECT_NE(std::find(BotTasks::Names().begin(), BotTasks::Names().end(), "ProbeTask"), BotTasks::Names().end());
}

TEST_F(Autoplay, AButtonTheBotCannotTapFailsTheRunNamingIt) {
  Prefs::SetInt("IsTutorial", 0);
  Load();
  // A backdrop in front of the start panel, as a broken layout would leave it.
  GameObject* play = engine().scenes().FindObject("UI Root/StartPanel/PlayButton");
  ASSERT_TRUE(play);
  GameObject* shade = CreateGameObject("Shade", engine().scenes().FindObject("UI Root"));
  auto* w = shade->AddComponent<Widget>();
  w->width = 1080;
  w->height = 1920;
  w->blocksTouches = true;
  shade->AddComponent<Panel>()->depth = 100;
  std::string failure;
  auto reports = RunAutoplayLevels(engine(), 1, 11, Good(), &failure);
  EXPECT_TRUE(reports.empty());
  EXPECT_NE(failure.find("cannot tap UI Root/StartPanel/PlayButton: is covered by UI Root/Shade"), std::string::npos)
      << failure;
  EXPECT_FALSE(gc->isGameOn);
}

}  // namespace
}  // namespace fw::game

namespace fw::game {
namespace {

// Headless runs repeat exactly for a seed: the same level plays out the same, frame for frame.
TEST_F(Autoplay, TheSameSeedPlaysTheSameLevelTheSameWay) {
  const BotSkill skill = BotSkill::FromSeed(21);
  auto first = RunAutoplayLevels(engine(), 2, 21, skill);
  engine_.reset();
  engine_ = std::make_unique<Engine>(MakeConfig());
  Platform::Install(engine(), {});
  auto second = RunAutoplayLevels(engine(), 2, 21, skill);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(first[i].won, second[i].won);
    EXPECT_EQ(first[i].towerHpLeft, second[i].towerHpLeft);
    EXPECT_EQ(first[i].moneyAfter, second[i].moneyAfter);
    EXPECT_DOUBLE_EQ(first[i].gameSeconds, second[i].gameSeconds);
  }
}

TEST(BotSkills, SeedsGiveSkillsWithinTheirRangesAndTheSameSeedTheSameSkill) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    const BotSkill s = BotSkill::FromSeed(seed);
    EXPECT_TRUE(s.reactionDelay >= 0.2f && s.reactionDelay <= 1.2f);
    EXPECT_TRUE(s.strokesPerSecond >= 0.6f && s.strokesPerSecond <= 5.5f);
    EXPECT_TRUE(s.accuracy >= 0.4f && s.accuracy <= 0.97f);
    const BotSkill again = BotSkill::FromSeed(seed);
    EXPECT_EQ(s.strokesPerSecond, again.strokesPerSecond);
  }
}

}  // namespace
}  // namespace fw::game
