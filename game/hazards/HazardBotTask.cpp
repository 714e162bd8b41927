#include "game/hazards/HazardBotTask.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleHooks.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/hazards/BonusLevel.h"
#include "game/hazards/Boss1.h"
#include "game/hazards/Takeable.h"
#include "game/hazards/Tumor.h"

namespace fw::game {
namespace {

constexpr float kBombClearance = 110;  // pixels a slash keeps from a bomb's centre
constexpr double kTraceEvery = 1.2;    // seconds between tumour drags
constexpr double kX5WaitLimit = 12;    // seconds to wait for the five-fold video to pay
constexpr int kPickupsPerSweep = 4;
constexpr float kPickupMiss = 160;  // pixels beside a pickup when the finger misses it
constexpr float kFrame = 1.0f / 60.0f;

bool OnScreen(const Vec3& s) {
  return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(Screen::width()) &&
         s.y <= static_cast<float>(Screen::height());
}

// Where a flying pickup will be `seconds` from now (it falls freely).
Vec3 Ahead(const Takeable& t, float seconds) {
  Vec3 p = t.transform()->position();
  if (const auto* body = t.GetComponent<Rigidbody>(); body && !body->isKinematic) {
    p += body->velocity() * seconds;
    if (body->useGravity) p += Physics::gravity() * (0.5f * seconds * seconds);
  }
  return p;
}

// The loose pickups of a type in the battle's scene (thrown ones are root objects).
std::vector<Takeable*> Pickups(GameController& gc, Takeable::ObjectType type) {
  std::vector<Takeable*> out;
  const Scene* scene = gc.gameObject()->scene();
  for (Takeable* t : Takeable::Enabled()) {
    GameObject* go = t->gameObject();
    if (t->objectType == type && !t->isTaked && !t->transform()->parent() && go->scene() == scene &&
        !go->IsDestroying())
      out.push_back(t);
  }
  return out;
}

std::uint64_t Key(const Object& o) {
  const Handle h = o.GetHandle();
  return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

// Adds points from `from` to `to` (excluded), `steps` in all, so a fast drag is seen along its way.
void Between(std::vector<Vec2>& points, Vec2 from, Vec2 to, int steps) {
  for (int k = 1; k < steps; ++k)
    points.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
}

}  // namespace

void HazardBotTask::AttemptBegan(BotContext& bot) {
  GameController& gc = bot.battle();
  bonus_ = gc.isBonusLevel;
  bosses_.clear();
  notBosses_.clear();
  bombsAtStart_ = Takeable::Taken(Takeable::ObjectType::Bomb);
  keysAtStart_ = Takeable::Taken(Takeable::ObjectType::Key);
  nextTraceAt_ = nextSweepAt_ = 0;
  x5AskedAt_ = -1;
  firstSeen_.clear();
}

void HazardBotTask::AttemptEnded(BotContext& bot, bool /*won*/) {
  WatchBosses(bot);
  Json& r = bot.report();
  r["kind"] = bonus_ ? "bonus" : "normal";
  Json list = Json::array();
  bool splitterAdded = false;
  bool splitterKilled = true;
  for (const SeenBoss& b : bosses_) {
    if (b.kind == 3) {
      // A splitter and its copies are one boss: killed when every member was.
      splitterAdded = true;
      splitterKilled = splitterKilled && b.killed;
      continue;
    }
    list.push_back({{"kind", b.kind}, {"killed", b.killed}});
  }
  if (splitterAdded) list.push_back({{"kind", 3}, {"killed", splitterKilled}});
  r["bosses"] = list;
  r["bombsHit"] = Takeable::Taken(Takeable::ObjectType::Bomb) - bombsAtStart_;
  r["keys"] = Takeable::Taken(Takeable::ObjectType::Key) - keysAtStart_;
  if (bonus_) {
    const BonusLevel* level = bot.battle().bonusLevel ? bot.battle().bonusLevel->GetComponent<BonusLevel>() : nullptr;
    r["coins"] = level ? level->collected : 0;
  }
}

void HazardBotTask::WatchBosses(BotContext& bot) {
  GameController& gc = bot.battle();
  if (!gc.botContainer) return;
  for (Transform* child : gc.botContainer->children()) {
    Enemy* e = child->gameObject()->GetComponent<Enemy>();
    if (!e) continue;
    auto it = std::find_if(bosses_.begin(), bosses_.end(), [&](const SeenBoss& b) { return b.enemy.Get() == e; });
    if (it == bosses_.end()) {
      // Each mob is asked once what it is: the cast to the boss interface is the costly part.
      if (std::find(notBosses_.begin(), notBosses_.end(), Key(*e)) != notBosses_.end()) continue;
      const auto* boss = child->gameObject()->GetComponent<IBossBehaviour>();
      if (!boss) {
        notBosses_.push_back(Key(*e));
        continue;
      }
      bosses_.push_back({e, boss->BossKind(), false});
      it = bosses_.end() - 1;
    }
    it->killed = it->killed || e->isKilled || e->HP <= 0;
  }
}

bool HazardBotTask::WhilePlaying(BotContext& bot) {
  GameController& gc = bot.battle();
  WatchBosses(bot);
  if (gc.isBonusLvlOn) return SweepPickups(bot, true);
  if (gc.keys < 3 && SweepPickups(bot, false)) return true;
  return TraceTumours(bot);
}

bool HazardBotTask::TraceTumours(BotContext& bot) {
  GameController& gc = bot.battle();
  const double now = Time::timeAsDouble();
  if (now < nextTraceAt_) return false;
  auto* boss = dynamic_cast<Boss1*>(gc.osuBoss.Get());
  if (!boss || boss->isKilled || !boss->myScript || boss->myScript->isKilled ||
      boss->myScript->mySide != gc.currentSide)
    return false;
  Camera* cam = gc.myCamera;
  if (!cam) return false;
  std::vector<Vec2> spots;
  for (const Ref<Tumor>& t : boss->tumors) {
    if (!t) continue;
    const Vec3 s = cam->WorldToScreenPoint(t->transform()->position());
    if (!OnScreen(s)) return false;  // wait until the whole boss is in view
    spots.emplace_back(s);
  }
  if (spots.empty()) return false;
  // One continuous drag: nearest tumour next, a few points between so none falls between samples.
  std::vector<Vec2> points{spots.front()};
  spots.erase(spots.begin());
  while (!spots.empty()) {
    auto next = std::min_element(spots.begin(), spots.end(), [&](Vec2 a, Vec2 b) {
      return glm::length(a - points.back()) < glm::length(b - points.back());
    });
    Between(points, points.back(), *next, 3);
    points.push_back(*next);
    spots.erase(next);
  }
  bot.Stroke(points);
  nextTraceAt_ = now + kTraceEvery;
  return true;
}

bool HazardBotTask::SweepPickups(BotContext& bot, bool coins) {
  GameController& gc = bot.battle();
  const double now = Time::timeAsDouble();
  if (now < nextSweepAt_) return false;
  Camera* cam = gc.myCamera;
  if (!cam) return false;
  const BotSkill& skill = bot.skill();
  // A pickup is gone for only once it has been in view for the bot's reaction time, as a mob is.
  std::vector<Takeable*> left;
  for (Takeable* t : Pickups(gc, coins ? Takeable::ObjectType::Coin : Takeable::ObjectType::Key)) {
    if (!OnScreen(cam->WorldToScreenPoint(t->transform()->position()))) continue;
    auto [it, fresh] = firstSeen_.try_emplace(Key(*t), now);
    if (now - it->second >= skill.reactionDelay) left.push_back(t);
  }
  if (left.empty()) return false;
  // A chain of the nearest pickups, each aimed where it will be when the finger gets there.
  std::vector<Vec2> points;
  int frames = 1;
  for (int n = 0; n < kPickupsPerSweep && !left.empty(); ++n) {
    auto best = left.end();
    Vec2 bestAt{0};
    float bestDistance = 1e9f;
    for (auto it = left.begin(); it != left.end(); ++it) {
      const Vec3 s = cam->WorldToScreenPoint(Ahead(**it, static_cast<float>(frames + 3) * kFrame));
      if (!OnScreen(s)) continue;
      const float d = points.empty() ? 0.0f : glm::length(Vec2(s) - points.back());
      if (d < bestDistance) {
        bestDistance = d;
        best = it;
        bestAt = Vec2(s);
      }
    }
    if (best == left.end()) break;
    // A finger as sure as the bot's slashes: now and then it passes beside the pickup.
    if (bot.random().Unit() > skill.accuracy) {
      const float a = bot.random().Range(0.0f, 6.2831853f);
      bestAt += Vec2(std::cos(a), std::sin(a)) * kPickupMiss;
    }
    if (!points.empty()) {
      const int steps = 3;
      Between(points, points.back(), bestAt, steps);
      frames += steps - 1;
    }
    points.push_back(bestAt);
    frames += 1;
    left.erase(best);
  }
  if (points.empty()) return false;
  bot.Stroke(points);
  nextSweepAt_ = now + 1.0 / std::max(0.1f, skill.strokesPerSecond);
  return true;
}

void HazardBotTask::ShapeStroke(BotContext& bot, std::vector<Vec2>& points) {
  GameController& gc = bot.battle();
  Camera* cam = gc.myCamera;
  if (!cam || points.empty()) return;
  std::vector<Vec2> bombs;
  for (Takeable* t : Pickups(gc, Takeable::ObjectType::Bomb)) {
    const Vec3 s = cam->WorldToScreenPoint(Ahead(*t, 0.15f));
    if (s.z > 0) bombs.emplace_back(s);
  }
  if (bombs.empty()) return;
  auto clear = [&](const std::vector<Vec2>& path) {
    for (Vec2 p : path)
      for (Vec2 b : bombs)
        if (glm::length(p - b) < kBombClearance) return false;
    return true;
  };
  if (clear(points)) return;
  // Turn the stroke about its aimed middle point until it keeps off the bombs.
  const Vec2 centre = points[points.size() / 2];
  for (int step = 1; step < 12; ++step) {
    const float angle = glm::pi<float>() * static_cast<float>(step) / 12.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    std::vector<Vec2> turned;
    for (Vec2 p : points) {
      const Vec2 d = p - centre;
      turned.push_back(centre + Vec2(d.x * c - d.y * s, d.x * s + d.y * c));
    }
    if (clear(turned)) {
      points = std::move(turned);
      return;
    }
  }
  // No way past: a slash over a bomb costs the tower more than a mob left for later.
  if (!clear({centre})) points.clear();
}

bool HazardBotTask::BetweenLevels(BotContext& bot) {
  GameController& gc = bot.battle();
  GameObject* panel = gc.winPanelBonus;
  if (!panel || !panel->activeInHierarchy()) {
    x5AskedAt_ = -1;
    return false;
  }
  const BonusLevel* level = gc.bonusLevel ? gc.bonusLevel->GetComponent<BonusLevel>() : nullptr;
  GameObject* button = level ? level->btnX5.Get() : nullptr;
  if (!button || !button->activeInHierarchy()) return false;
  const double now = Time::timeAsDouble();
  if (x5AskedAt_ < 0) {
    if (!bot.Press(panel, "X5Ads")) return false;
    x5AskedAt_ = now;
    return true;
  }
  // The video plays; the button goes once it paid. A video that does not pay is given up on.
  return now - x5AskedAt_ < kX5WaitLimit;
}

FW_REGISTER_BOT_TASK(HazardBotTask, 50)

}  // namespace fw::game
