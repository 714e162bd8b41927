/*
 * Plays the battle through simulated touches and records a report for each attempt.
 * RunAutoplayLevels alternates Tick and an engine step; a tick mostly does one small thing, such
 * as moving the finger one point or pressing one button, so the game sees each input in its own
 * frame. While play runs, the bot picks the most urgent visible mob and slashes it; otherwise it
 * works through the result panels to the next level. BotTask objects can take over a tick or
 * reshape a slash. The first failure stops the bot for good.
 */
#include "game/battle/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/StateDump.h"
#include "engine/sdk/SdkSuite.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "game/battle/TowerTutorial.h"
#include "game/shell/LoadingScreen.h"

namespace fw::game {
namespace {

constexpr int kFinger = 0;
constexpr double kAttemptLimit = 600;  // game seconds before a run gives up on an attempt
constexpr double kAdWaitLimit = 30;    // game seconds to wait for a rewarded video to pay
constexpr float kSlashLength = 280;    // pixels
constexpr float kMissOffset = 220;     // pixels beside the mob when a slash misses
// A slash therefore has seven points: the start, three steps to the aimed point and three beyond
// it.
constexpr int kSlashHalfFrames = 3;    // frames from the first point to the aimed one
constexpr int kCoverCheckFrames = 6;   // frames between looks for a window over the play

// Two objects with the same index but different generations get different keys. Generation 2 with
// index 5 gives 0x200000005.
std::uint64_t Key(const Object& o) {
  const Handle h = o.GetHandle();
  return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

bool Active(const GameObject* go) { return go && go->activeInHierarchy(); }

Vec2 ClampToScreen(Vec2 p) {
  return {std::clamp(p.x, 1.0f, static_cast<float>(Screen::width() - 1)),
          std::clamp(p.y, 1.0f, static_cast<float>(Screen::height() - 1))};
}

}  // namespace

// The same seed always gives the same skill, so a run can be repeated. The draws come from one
// stream, and reordering them would change the skill of every seed. The XOR keeps this stream
// apart from the bot's own, which RunAutoplayLevels starts from the plain seed.
BotSkill BotSkill::FromSeed(std::uint64_t seed) {
  RandomStream r(seed ^ 0xb0757ULL);
  BotSkill s;
  s.reactionDelay = r.Range(0.2f, 1.2f);
  s.strokesPerSecond = r.Range(0.6f, 5.5f);
  s.accuracy = r.Range(0.4f, 0.97f);
  return s;
}

AutoplayBot::AutoplayBot(BotSkill skill, std::uint64_t seed)
    : skill_(skill), random_(seed), tasks_(BotTasks::CreateAll()) {}

AutoplayBot::~AutoplayBot() = default;

// Valid only while a GameController exists. Tick returns before running any task when there is
// none.
GameController& AutoplayBot::battle() { return *GameController::Instance; }

// Only asks whether a finger could reach the object: no touch is sent and no failure is recorded,
// unlike Tap.
bool AutoplayBot::CanTap(const GameObject& object, std::string* why) {
  Vec2 at;
  std::string reason;
  const bool ok = UiSystem::Get().TapPoint(object, at, reason);
  if (why) *why = reason;
  return ok;
}

// Sends only the press; the next Tick sends the release, so a frame passes with the finger down.
// An object that cannot be reached ends the run through Fail. A finger still down from a slash is
// lifted first, because both use the same finger number.
bool AutoplayBot::Tap(const GameObject& object) {
  std::string why;
  if (!UiSystem::Get().TapPoint(object, tapAt_, why)) {
    Fail("cannot tap " + ObjectPath(object) + ": " + why);
    return false;
  }
  if (fingerDown_) FingerUp();
  InputSystem::Get().PushTouchDown(kFinger, tapAt_);
  tapUpPending_ = true;
  return true;
}

// Puts the finger down at the first point now and leaves the rest in path_, which TickPlaying uses
// up one point per tick before lifting. Seven points thus take eight ticks: one press, six moves
// and one release.
void AutoplayBot::Stroke(const std::vector<Vec2>& screenPoints) {
  if (screenPoints.empty()) return;
  FingerDown(screenPoints.front());
  path_.assign(screenPoints.begin() + 1, screenPoints.end());
}

// Keeps the first reason only, since later ones are often its consequences. A set failure_ also
// makes Tick do nothing.
void AutoplayBot::Fail(const std::string& why) {
  if (!failure_.empty()) return;
  failure_ = why;
  Log::Error("autoplay: " + why);
}

// Between attempts this is the report of the attempt that just ended, otherwise the notes of the
// one in progress. Do not hold the reference across the end of an attempt, as the notes are then
// moved into a new report.
Json& AutoplayBot::report() {
  if (!inAttempt_ && !reports_.empty()) return reports_.back().extra;
  return pendingExtra_;
}

// True means the tick is used up, either because a task acted or because one failed. Tasks are
// asked in list order, so an earlier one can keep later ones waiting.
bool AutoplayBot::RunTasks(bool playing) {
  for (const std::unique_ptr<BotTask>& t : tasks_) {
    if (playing ? t->WhilePlaying(*this) : t->BetweenLevels(*this)) return true;
    if (!failure_.empty()) return true;
  }
  return false;
}

void AutoplayBot::FingerDown(Vec2 at) {
  InputSystem::Get().PushTouchDown(kFinger, ClampToScreen(at));
  fingerDown_ = true;
}

void AutoplayBot::FingerTo(Vec2 at) { InputSystem::Get().PushTouchMove(kFinger, ClampToScreen(at)); }

void AutoplayBot::FingerUp() {
  InputSystem::Get().PushTouchUp(kFinger, Vec2(0));
  fingerDown_ = false;
}

// Finds the button by the method its click calls, not by its name or label. False means nothing
// was pressed: the panel is null or hidden, no enabled button calls the method, or the tap failed,
// in which case failure_ is set as well.
bool AutoplayBot::Press(GameObject* panel, const std::string& method) {
  if (!Active(panel)) return false;
  for (Button* b : panel->GetComponentsInChildren<Button>()) {
    if (!b->isEnabled() || !Active(b->gameObject())) continue;
    for (const UiCallback& c : b->onClick) {
      if (c.method == method) {
        if (!Tap(*b->gameObject())) return false;
        waitFrames_ = 2;
        return true;
      }
    }
  }
  return false;
}

// Returns true whenever a hint is showing, even if it could not be closed, so that Tick does not
// play on behind it.
bool AutoplayBot::DismissHints(GameController& gc) {
  if (Active(gc.tut1)) {
    if (fingerDown_) FingerUp();
    if (!Press(gc.tut1, "ResumeGame"))
      Fail("the slash hint " + ObjectPath(*gc.tut1) + " has no button that resumes the game");
    return true;
  }
  if (TowerTutorial* t = TowerTutorial::Instance; t && Active(t->tutorialStarter)) {
    if (!Press(t->tutorialStarter, "EndTutorial"))
      Fail("the tutorial offer " + ObjectPath(*t->tutorialStarter) + " has no button that skips it");
    return true;
  }
  return false;
}

bool AutoplayBot::DismissCover(GameController& gc) {
  if (!(gc.isGameOn || gc.isBonusLvlOn) || !gc.gamePanel) return false;
  // A look every few frames, as a player notices a window: the hit test walks the whole UI, and
  // done every frame it cost the bot as much as its slashing.
  if (coverCheckIn_ > 0) {
    --coverCheckIn_;
    return false;
  }
  // With a value of 5 the next five calls only count down, so one call in six does the hit test.
  coverCheckIn_ = kCoverCheckFrames - 1;
  UiSystem& ui = UiSystem::Get();
  // The middle of the screen stands for the play area. Hitting nothing, or something inside the
  // game panel, means no window is in the way.
  const GameObject* hit = ui.HitTest(ui.screenSize() * 0.5f);
  if (!hit || hit->transform()->IsChildOf(gc.gamePanel->transform())) return false;
  // A window over the play (a prompt opened as the level began): the top-level object under the UI
  // root that holds what was hit, closed by its close button as a player would.
  const Transform* window = hit->transform();
  while (window->parent() && !window->parent()->GetComponent<UiRoot>()) window = window->parent();
  // The rest of the slash is dropped, so it does not carry on once the window has closed.
  if (fingerDown_) FingerUp();
  path_.clear();
  static constexpr std::string_view kCloseNames[] = {"Close", "Later", "Back", "No", "NoThanks"};
  for (Button* b : window->gameObject()->GetComponentsInChildren<Button>()) {
    if (!b->isEnabled()) continue;
    bool closes =
        std::find(std::begin(kCloseNames), std::end(kCloseNames), b->gameObject()->name) != std::end(kCloseNames);
    for (const UiCallback& c : b->onClick) closes = closes || c.method.starts_with("Close");
    // Reachability is tested first because a failed Tap would end the run; this way the next
    // candidate gets its turn.
    if (closes && CanTap(*b->gameObject())) {
      Tap(*b->gameObject());
      waitFrames_ = 2;
      return true;
    }
  }
  Fail(ObjectPath(*window->gameObject()) + " covers the level in play and has no close button a finger can reach");
  return true;
}

// Call once per frame, before the engine steps. The order matters: a pending release comes first,
// then the wait after a press, then anything covering the play, and only then the level itself.
void AutoplayBot::Tick() {
  GameController* gc = GameController::Instance;
  if (!gc || !failure_.empty()) return;
  // A player waits for the loading screen to go before touching what is behind it.
  if (LoadingScreen* loading = LoadingScreen::Instance.Get(); loading && loading->isShown) return;
  if (tapUpPending_) {
    InputSystem::Get().PushTouchUp(kFinger, tapAt_);
    tapUpPending_ = false;
    return;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  if (DismissHints(*gc) || DismissCover(*gc)) return;
  if (gc->isGameOn || gc->isBonusLvlOn) {
    if (!inAttempt_) BeginAttempt(*gc);
    // Tasks get their turn only between slashes, so they cannot break into a drag.
    if (path_.empty() && !fingerDown_ && RunTasks(true)) return;
    TickPlaying(*gc);
  } else {
    TickBetweenLevels(*gc);
  }
}

namespace {
// Interstitials and rewarded videos the ad networks showed so far.
std::array<int, 2> AdsShown() {
  sdk::SdkSuite* suite = SdkSystem::Suite();
  if (!suite) return {0, 0};
  auto count = [&](sdk::AdFormat f) { return suite->Mediation().ShownCount(f) + suite->AdNetwork().ShownCount(f); };
  return {count(sdk::AdFormat::Interstitial), count(sdk::AdFormat::Rewarded)};
}
}  // namespace

// Stores the difference from the counts taken when the attempt began: 3 interstitials then and 5
// now gives 2. RunAutoplayLevels calls it once more at the end, because no later attempt follows
// to close the last report.
void AutoplayBot::CloseAdsCount() {
  if (reports_.empty()) return;
  const std::array<int, 2> now = AdsShown();
  reports_.back().extra["ads"] = {{"interstitial", now[0] - adsAtStart_[0]}, {"rewarded", now[1] - adsAtStart_[1]}};
}

void AutoplayBot::BeginAttempt(GameController& gc) {
  // The ads between two levels belong to the one before (its result panels asked for them).
  CloseAdsCount();
  // The new baseline may be taken only after CloseAdsCount has used the old one.
  const std::array<int, 2> ads = AdsShown();
  adsAtStart_[0] = ads[0];
  adsAtStart_[1] = ads[1];
  inAttempt_ = true;
  secondChanceUsed_ = false;
  attemptStart_ = Time::timeAsDouble();
  attemptLevel_ = gc.currentLevel;
  attemptBonus_ = gc.isBonusLevel;
  firstSeen_.clear();
  path_.clear();
  // Zero lets the first slash come as soon as the reaction delay allows.
  nextStrokeAt_ = 0;
  pendingExtra_ = Json::object();
  // Tasks are told last, so whatever they write through report() lands in the fresh notes of this
  // attempt.
  for (const std::unique_ptr<BotTask>& t : tasks_) t->AttemptBegan(*this);
}

// Level and bonus flag are those noted when the attempt began, not what the controller holds now.
// Sides count from 0 in the game and from 1 in the report. A lost or bonus attempt reports no
// reward.
void AutoplayBot::EndAttempt(GameController& gc, bool won) {
  LevelReport r;
  r.level = attemptLevel_;
  r.won = won;
  r.bonus = attemptBonus_;
  r.sideReached = gc.currentSide + 1;
  r.towerHpLeft = gc.myTower ? gc.myTower->HP : 0;
  r.reward = won && !attemptBonus_ ? gc.reward : 0;
  r.moneyAfter = services::Money();
  r.gameSeconds = Time::timeAsDouble() - attemptStart_;
  r.secondChanceTaken = secondChanceUsed_;
  r.extra = std::move(pendingExtra_);
  pendingExtra_ = Json::object();
  reports_.push_back(std::move(r));
  inAttempt_ = false;
  chestTapped_ = false;
  // By now the report is stored and inAttempt_ is false, so report() gives tasks the finished
  // report to add to.
  for (const std::unique_ptr<BotTask>& t : tasks_) t->AttemptEnded(*this, won);
}

// Closes the attempt once a result panel shows, then on later ticks moves towards the next level.
// With an attempt open and no result panel active, it simply waits.
void AutoplayBot::TickBetweenLevels(GameController& gc) {
  if (fingerDown_) {
    FingerUp();
    return;
  }
  if (inAttempt_) {
    if (Active(gc.losePanel)) {
      // A negative value means no video is awaited. If the video pays, play resumes and
      // TickPlaying resets this; if the lose panel is still there after 30 game seconds, the
      // attempt counts as lost.
      if (adWaitStart_ >= 0) {
        // The video did not pay (skipped or failed): the attempt is lost after all.
        if (Time::timeAsDouble() - adWaitStart_ < kAdWaitLimit) return;
        adWaitStart_ = -1;
        EndAttempt(gc, false);
        return;
      }
      if (takeSecondChance && !secondChanceUsed_ && Active(gc.btnSecondChance) &&
          Press(gc.btnSecondChance, "SecondChanceAds")) {
        secondChanceUsed_ = true;
        adWaitStart_ = Time::timeAsDouble();
        return;
      }
      EndAttempt(gc, false);
      return;
    }
    const bool won = Active(gc.winPanel) || Active(gc.chestPanel) || Active(gc.flagPanel) || Active(gc.winPanelBonus);
    if (won) EndAttempt(gc, true);
    return;
  }
  // Between levels: the tasks of other subsystems, the new flag (it covers the win panel), then the
  // loot chest, then the button that starts the next level.
  if (RunTasks(false)) return;
  if (Active(gc.flagPanel) && Press(gc.flagPanel, "Switch")) return;
  // The flag allows one tap per attempt. Without it a chest that stays active would be tapped
  // again and again, and the next level would never start.
  if (!chestTapped_ && gc.myTower && Active(gc.myTower->myChest)) {
    chestTapped_ = true;
    if (Camera* cam = gc.myCamera) {
      const Vec3 s = cam->WorldToScreenPoint(gc.myTower->myChest->transform()->position() + Vec3(0, 0.4f, 0));
      // A point behind the camera has no place on screen to touch. After a touch, the finger is
      // lifted at the top of this method on the next tick.
      if (s.z > 0) {
        FingerDown(Vec2(s));
        return;
      }
    }
  }
  for (GameObject* panel : {gc.chestPanel.Get(), gc.winPanel.Get(), gc.winPanelBonus.Get(), gc.losePanel.Get()})
    if (Press(panel, "StartNewGame")) return;
  // The start screen, or any other panel the scene starts levels from.
  for (GameObject* root : gc.gameObject()->scene()->GetRootObjects())
    if (Press(root, "StartNewGame")) return;
  if (failure_.empty()) Fail("no button on screen starts the next level");
}

// Does one step per call: move along the path, lift the finger, or choose a new target once the
// pause since the last slash is over.
void AutoplayBot::TickPlaying(GameController& gc) {
  adWaitStart_ = -1;
  if (!path_.empty()) {
    FingerTo(path_.front());
    path_.erase(path_.begin());
    return;
  }
  if (fingerDown_) {
    FingerUp();
    return;
  }
  // A passive bot starts no slashes, but Tick still handles hints, windows and tasks for it.
  if (passive) return;
  const double now = Time::timeAsDouble();
  if (now < nextStrokeAt_) return;
  Camera* cam = gc.myCamera;
  if (!cam || !gc.botContainer) return;

  const Enemy* best = nullptr;
  float bestScore = -1e9f;
  for (Transform* child : gc.botContainer->children()) {
    const Enemy* e = child->gameObject()->GetComponent<Enemy>();
    if (!e || e->isKilled || e->isImmortal || e->mySide != gc.currentSide || !child->gameObject()->activeInHierarchy())
      continue;
    const Vec3 p = e->transform()->position();
    const Vec3 s = cam->WorldToScreenPoint(p + Vec3(0, 1, 0));
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(Screen::width()) ||
        s.y > static_cast<float>(Screen::height()))
      continue;
    // Only the first sighting is stored, so the delay runs from there: a mob seen at 10.0 s with a
    // delay of 0.5 s can be chosen from 10.5 s. Mobs off screen or on another side do not reach
    // this line.
    auto [it, fresh] = firstSeen_.try_emplace(Key(*e), now);
    if (now - it->second < skill_.reactionDelay) continue;
    // The nearer the tower top, the more urgent.
    const float score = p.y * 2.0f - glm::length(Vec2(p.x, p.z));
    // Height counts double against distance from the axis: a mob at height 5 and distance 2 scores
    // 8, and beats one at height 3 and distance 0, which scores 6.
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
  }
  if (!best) return;
  Slash(*best, gc);
  // Measured from the start of the slash: 5 strokes per second gives 0.2 s. The floor of 0.1
  // prevents a division by zero and limits the pause to 10 s.
  nextStrokeAt_ = now + 1.0 / std::max(0.1f, skill_.strokesPerSecond);
}

void AutoplayBot::Slash(const Enemy& target, GameController& gc) {
  Camera* cam = gc.myCamera;
  const Vec3 s = cam->WorldToScreenPoint(target.transform()->position() + Vec3(0, 1, 0));
  Vec2 centre(s);
  // The slash tilts up to 0.6 radians from horizontal, and adding pi on one of the two draws turns
  // it to run right to left.
  const float angle = random_.Range(-0.6f, 0.6f) + (random_.Range(0, 2) == 0 ? 0.0f : 3.14159265f);
  const Vec2 dir(std::cos(angle), std::sin(angle));
  // The shift is at right angles to the slash, so the whole line passes beside the mob instead of
  // merely starting earlier or later.
  if (random_.Unit() > skill_.accuracy) centre += Vec2(-dir.y, dir.x) * kMissOffset;  // this slash misses
  // The finger goes down on the background beside the mob (a new stroke) and passes exactly over
  // the aimed point in the middle frame: a drag is seen only where the finger is at each frame, and
  // a small mob could fall between two samples.
  const Vec2 from = centre - dir * (kSlashLength * 0.5f);
  // The start lies 140 pixels before the aimed point. Step 3 of 6 covers 280 * 3 / 6 = 140 pixels,
  // which puts it exactly on that point.
  std::vector<Vec2> points{from};
  for (int i = 1; i <= 2 * kSlashHalfFrames; ++i)
    points.push_back(from + dir * (kSlashLength * static_cast<float>(i) / static_cast<float>(2 * kSlashHalfFrames)));
  // Tasks may change the points or empty the list, which cancels the slash.
  for (const std::unique_ptr<BotTask>& t : tasks_) t->ShapeStroke(*this, points);
  if (!points.empty()) Stroke(points);
}

std::vector<LevelReport> RunAutoplayLevels(Engine& engine, int levels, std::uint64_t seed, std::string* failure) {
  return RunAutoplayLevels(engine, levels, seed, BotSkill::FromSeed(seed), failure);
}

// Plays until the wanted number of attempts, won or lost, has been reported. On a failure it
// returns the reports gathered so far and fills in the reason, so callers should check failure as
// well as the list.
std::vector<LevelReport> RunAutoplayLevels(Engine& engine, int levels, std::uint64_t seed, const BotSkill& skill,
                                           std::string* failure) {
  auto fail = [&](const std::string& why) {
    Log::Error("autoplay: " + why);
    if (failure) *failure = why;
  };
  if (!engine.GetSystem<SdkSystem>()) Platform::Install(engine, {});
  // A battle that is already running is played on from where it stands; the scene is loaded only
  // if there is none.
  if (!GameController::Instance) {
    LoadResult r = engine.scenes().LoadSceneNow("Battle");
    if (!r.ok) {
      fail(r.error);
      return {};
    }
  }
  engine.Step();
  GameController* gc = GameController::Instance;
  if (!gc || !gc->contentError.empty()) {
    fail("the battle cannot be played" + (gc ? ": " + gc->contentError : std::string()));
    return {};
  }
  AutoplayBot bot(skill, seed);
  // The time limit runs from the end of the previous attempt, so time spent on panels between
  // levels counts towards it too.
  double lastEnd = Time::timeAsDouble();
  while (static_cast<int>(bot.reports().size()) < levels) {
    const std::size_t before = bot.reports().size();
    bot.Tick();
    engine.Step();
    if (bot.reports().size() != before) lastEnd = Time::timeAsDouble();
    if (!bot.failure().empty()) {
      // Copied directly rather than through the local fail, because the bot has already logged
      // this reason.
      if (failure) *failure = bot.failure();
      break;
    }
    if (Time::timeAsDouble() - lastEnd > kAttemptLimit) {
      fail("level " + std::to_string(GameController::Instance ? GameController::Instance->currentLevel : 0) +
           " did not end within " + std::to_string(static_cast<int>(kAttemptLimit)) + " s of game time");
      break;
    }
  }
  bot.CloseAdsCount();
  return bot.reports();
}

Json ReportsToJson(const std::vector<LevelReport>& reports) {
  Json out = Json::array();
  for (const LevelReport& r : reports) {
    Json level{{"level", r.level},
               {"result", r.won ? "won" : "lost"},
               {"bonus", r.bonus},
               {"side", r.sideReached},
               {"towerHP", r.towerHpLeft},
               {"reward", r.reward},
               {"money", r.moneyAfter},
               {"gameSeconds", std::round(r.gameSeconds * 100.0) / 100.0},
               {"secondChance", r.secondChanceTaken}};
    // Extra notes are written last, so a note with the same key as a standard entry replaces it.
    for (const auto& [key, value] : r.extra.items()) level[key] = value;
    out.push_back(std::move(level));
  }
  return out;
}

}  // namespace fw::game
