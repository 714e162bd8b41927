// What the autoplay bot knows of the hazards: it traces every tumour of a tumour boss in one drag,
// keeps its slashes off bombs where it can, sweeps the bonus level's coins and grabs keys (as quick
// to react, as fast and as sure as its skill makes its slashes), and takes the five-fold video on
// the bonus win panel. Per level it reports "kind" ("normal" or "bonus"),
// "bosses" ([{"kind": 1..4, "killed": bool}], a splitter's copies counted with it), "bombsHit",
// "keys" (picked up) and, for bonus levels, "coins".
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/BotTask.h"

namespace fw {
class Component;
}

namespace fw::game {

class Enemy;

class HazardBotTask : public BotTask {
 public:
  bool BetweenLevels(BotContext& bot) override;
  bool WhilePlaying(BotContext& bot) override;
  void ShapeStroke(BotContext& bot, std::vector<Vec2>& points) override;
  void AttemptBegan(BotContext& bot) override;
  void AttemptEnded(BotContext& bot, bool won) override;

 private:
  struct SeenBoss {
    Ref<Enemy> enemy;
    int kind = 0;
    bool killed = false;
  };
  void WatchBosses(BotContext& bot);
  bool TraceTumours(BotContext& bot);
  bool SweepPickups(BotContext& bot, bool coins);

  std::vector<SeenBoss> bosses_;
  std::vector<std::uint64_t> notBosses_;                 // mobs of this attempt known not to be bosses
  std::unordered_map<std::uint64_t, double> firstSeen_;  // when each pickup came into view
  int bombsAtStart_ = 0;
  int keysAtStart_ = 0;
  bool bonus_ = false;
  double nextTraceAt_ = 0;
  double nextSweepAt_ = 0;
  double x5AskedAt_ = -1;  // when the five-fold video was asked for on this showing of the panel
};

}  // namespace fw::game
