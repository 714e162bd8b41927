// How other subsystems teach the autoplay bot their part of the game without editing the bot: a
// BotTask gets a look at every frame between levels and while a level is played, and acts through
// a BotContext the way a player would (taps on UI objects and strokes over the screen, both through
// the engine's input). Tasks register from their own library with a static registration and may
// write per-level fields into the autoplay report:
//
//   class ChestTask : public BotTask {
//     bool BetweenLevels(BotContext& bot) override {
//       GameObject* panel = ...;                       // found in the scene
//       if (!panel || !panel->activeInHierarchy()) return false;
//       bot.report()["chestsOpened"] = ++opened_;      // merged into this level's report object
//       return bot.Press(panel, "OpenChest");          // taps the button bound to OpenChest
//     }
//   };
//   FW_REGISTER_BOT_TASK(ChestTask, 100)
//
// A task that acted returns true: the bot then does nothing else in that frame and waits for its
// input to play out. Tasks run in the order of their number (then their name), before the bot's
// own decisions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {
class GameObject;
}

namespace fw::game {

class GameController;

// How well the bot plays. Reaction: seconds a target (a mob, a pickup) must have been in view
// before the bot goes for it. Strokes: slashes per second at most. Accuracy: the chance that a
// slash passes over what it aims at. Tasks that slash follow the same skill.
struct BotSkill {
  float reactionDelay = 0.35f;
  float strokesPerSecond = 4.0f;
  float accuracy = 0.9f;
  // A skill drawn from a seed: most seeds play well, some poorly enough to lose now and then.
  static BotSkill FromSeed(std::uint64_t seed);
};

class BotContext {
 public:
  virtual ~BotContext() = default;
  virtual GameController& battle() = 0;
  // Taps the object at its centre as drawn: down this frame, up in the next. When a finger could
  // not tap it there (inactive, hidden, off screen, covered) the run fails, naming the object and
  // the reason, and this returns false.
  virtual bool Tap(const GameObject& object) = 0;
  // The first active, enabled button at or below `panel` bound to `method` (of any component),
  // tapped as above. False when there is none (nothing is tapped) or the tap failed the run.
  virtual bool Press(GameObject* panel, const std::string& method) = 0;
  // Whether a tap on the object would reach it; the reason in `why` when not. Nothing is tapped.
  virtual bool CanTap(const GameObject& object, std::string* why = nullptr) = 0;
  // A finger stroke through screen points (pixels, origin bottom-left): down at the first, one
  // point per frame, up after the last.
  virtual void Stroke(const std::vector<Vec2>& screenPoints) = 0;
  // Ends the run with this reason (reported by the autoplay run, which then fails).
  virtual void Fail(const std::string& why) = 0;
  // Per-level report fields (a JSON object merged into the level's report): those of the attempt
  // being played, or after it ended, of the last finished attempt until the next one begins.
  virtual Json& report() = 0;
  // The bot's seeded random source.
  virtual RandomStream& random() = 0;
  virtual const BotSkill& skill() const = 0;
};

class BotTask {
 public:
  virtual ~BotTask() = default;
  // No level is being played (start screen, result panels, the bonus win...). True: acted.
  virtual bool BetweenLevels(BotContext& /*bot*/) { return false; }
  // A level (or the bonus level) is being played, before the bot slashes. True: acted.
  virtual bool WhilePlaying(BotContext& /*bot*/) { return false; }
  // The bot is about to slash through `points` (its aimed point in the middle); a task may reshape
  // the stroke, for instance to keep it off something a finger should not touch.
  virtual void ShapeStroke(BotContext& /*bot*/, std::vector<Vec2>& /*points*/) {}
  // A level attempt began / was seen to end (won or lost); report() is that attempt's.
  virtual void AttemptBegan(BotContext& /*bot*/) {}
  virtual void AttemptEnded(BotContext& /*bot*/, bool /*won*/) {}
};

class BotTasks {
 public:
  using Factory = std::function<std::unique_ptr<BotTask>()>;
  // Adds a kind of task; every bot made afterwards gets one of each. Returns true (for static
  // registration).
  static bool Register(std::string name, int order, Factory make);
  // One new task of every registered kind, in their order.
  static std::vector<std::unique_ptr<BotTask>> CreateAll();
  static std::vector<std::string> Names();
};

}  // namespace fw::game

// Registers a default-constructible BotTask type from its own .cpp.
#define FW_REGISTER_BOT_TASK(Type, order)                                                                            \
  namespace {                                                                                                        \
  [[maybe_unused]] const bool fwBotTaskRegistered_##Type =                                                           \
      ::fw::game::BotTasks::Register(#Type, order, [] { return std::unique_ptr<::fw::game::BotTask>(new Type()); }); \
  }
