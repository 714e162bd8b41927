// A player for headless runs: it reads the battle scene (mobs of the side being played projected
// through the battle camera, the result panels) and plays through the engine's input like a finger
// would, with a seeded skill so that it can also lose. Between levels it taps the panels' buttons
// at their place on screen, takes the second chance when the lose panel offers it (the simulated ad
// plays it out), opens the loot chest when it is shown, and starts the next level. A button it
// needs that a finger could not tap fails the run (failure()). Other subsystems add their own
// behaviour and report fields through BotTask (BotTask.h).
//
//   fw::Engine engine(config);                 // headless, the run's seed
//   auto reports = fw::game::RunAutoplayLevels(engine, 10, seed);
//   std::string json = fw::game::ReportsToJson(reports).dump(2);
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BotTask.h"

namespace fw::game {

class Enemy;
class GameController;

// One level attempt as the bot saw it end.
struct LevelReport {
  int level = 0;
  bool won = false;
  bool bonus = false;   // a bonus level (no waves, no reward by tower health)
  int sideReached = 0;  // 1..4: the side played when the attempt ended
  int towerHpLeft = 0;
  int reward = 0;          // money paid for the win (0 for a loss)
  int moneyAfter = 0;      // the wallet after the attempt
  double gameSeconds = 0;  // game time from the level start to its end
  bool secondChanceTaken = false;
  Json extra = Json::object();  // fields the bot's tasks added (merged into the level's report)
};

class AutoplayBot : public BotContext {
 public:
  AutoplayBot(BotSkill skill, std::uint64_t seed);
  ~AutoplayBot() override;

  // Decides the input of the next frame; call once before every engine step.
  void Tick();
  // Finished attempts since the bot started.
  const std::vector<LevelReport>& reports() const { return reports_; }
  const BotSkill& skill() const override { return skill_; }
  // Stop slashing (tests use it to let the tower fall).
  bool passive = false;
  // Take the second chance when offered.
  bool takeSecondChance = true;
  // Writes the last attempt's "ads" (shown from its start until now); RunAutoplayLevels calls it
  // at the end of a run, BeginAttempt for the attempt before.
  void CloseAdsCount();
  // Why the run cannot go on (a needed button out of a finger's reach); empty while it can.
  const std::string& failure() const { return failure_; }

  // BotContext.
  GameController& battle() override;
  bool Tap(const GameObject& object) override;
  bool Press(GameObject* panel, const std::string& method) override;
  bool CanTap(const GameObject& object, std::string* why = nullptr) override;
  void Stroke(const std::vector<Vec2>& screenPoints) override;
  void Fail(const std::string& why) override;
  Json& report() override;
  RandomStream& random() override { return random_; }

 private:
  void TickPlaying(GameController& gc);
  void TickBetweenLevels(GameController& gc);
  void Slash(const Enemy& target, GameController& gc);
  void FingerDown(Vec2 at);
  void FingerTo(Vec2 at);
  void FingerUp();
  bool DismissHints(GameController& gc);
  // Closes a window that covers the level in play (a prompt); fails the run when it cannot.
  bool DismissCover(GameController& gc);
  bool RunTasks(bool playing);
  void BeginAttempt(GameController& gc);
  void EndAttempt(GameController& gc, bool won);

  BotSkill skill_;
  RandomStream random_;
  std::vector<LevelReport> reports_;
  // When each mob was first seen, by handle index/generation.
  std::unordered_map<std::uint64_t, double> firstSeen_;
  // The stroke in progress: points still to visit, one per frame.
  std::vector<Vec2> path_;
  bool fingerDown_ = false;
  double nextStrokeAt_ = 0;
  double attemptStart_ = 0;
  bool inAttempt_ = false;
  bool secondChanceUsed_ = false;
  int waitFrames_ = 0;
  int coverCheckIn_ = 0;  // frames until the next look for a window over the play
  int attemptLevel_ = 0;
  bool attemptBonus_ = false;
  bool chestTapped_ = false;
  double adWaitStart_ = -1;    // when the second chance's video was asked for; -1: none pending
  bool tapUpPending_ = false;  // a tap went down last frame and lifts this frame
  Vec2 tapAt_{0};
  std::string failure_;
  Json pendingExtra_ = Json::object();  // report fields of the attempt in progress
  std::vector<std::unique_ptr<BotTask>> tasks_;
  int adsAtStart_[2] = {0, 0};  // interstitials and rewarded videos shown when the attempt began
};

// Loads the battle scene (unless one runs) and plays `levels` level attempts with a bot whose skill
// comes from `seed`. Installs the platform services (in-memory preferences, SDK stand-ins) when the
// engine has none. Stops early when the battle's data is unusable, when the bot cannot tap a
// button it needs, or when an attempt runs past ten minutes of game time; the reason goes to the
// log and to `failure` when given.
std::vector<LevelReport> RunAutoplayLevels(Engine& engine, int levels, std::uint64_t seed,
                                           std::string* failure = nullptr);
// The same with a given skill (tests).
std::vector<LevelReport> RunAutoplayLevels(Engine& engine, int levels, std::uint64_t seed, const BotSkill& skill,
                                           std::string* failure = nullptr);

// The levels as the report file lists them: {"level", "result", "bonus", "side", "towerHP",
// "reward", "money", "gameSeconds", "secondChance"} and the tasks' fields.
Json ReportsToJson(const std::vector<LevelReport>& reports);

}  // namespace fw::game
