// Plug points for components that later subsystems provide (bosses, pickups, loot chests, skins,
// bonus level, roulette button, daily bonus panel, rate prompt). The battle holds such components as
// scene objects (Ref<GameObject>) or handles (Ref<Component>) and reaches them through these small
// interfaces, found with GameObject::GetComponent<Interface>() (a dynamic cast over the object's
// components). A later component plugs in by also deriving from the interface:
//
//   class LootBox : public fw::Component, public fw::game::ILootBox { ... };
//
// and, for the singletons the battle reads before its first frame, by setting the interface's
// `instance` handle on creation (SkinManager: ISkinManager::instance = this). Nothing in the battle's
// flow changes when they arrive; an absent one is skipped, as the battle's data allows.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {
class UiSprite;
}

namespace fw::game {

// Finds the interface on a component handle or on an object.
template <class I>
I* HookOn(Component* c) {
  return c ? dynamic_cast<I*>(c) : nullptr;
}
template <class I>
I* HookOn(GameObject* go) {
  return go ? go->GetComponent<I>() : nullptr;
}

// Boss1..Boss4 (hazards): on the boss's root object next to its Enemy.
class IBossBehaviour {
 public:
  virtual ~IBossBehaviour() = default;
  virtual int BossKind() const = 0;  // 1 tumour boss, 2 teleporter, 3 splitter, 4 marker
  virtual void GetHit() {}           // Boss1..Boss3: after every hit (Enemy::BossProcess)
  virtual void Teleport() {}         // Boss2: after its blow (AnimationEvents::Boss3Hit)
};

// Boss1, the tumour boss registered as GameController::osuBoss.
class ITumorBoss {
 public:
  virtual ~ITumorBoss() = default;
  virtual bool IsKilled() const = 0;  // its tumour game is completed
  virtual void RestoreTumors() = 0;
  virtual void KillTheBoss() = 0;
};

// Tumor (hazards): on each tumour object of a Boss1 model.
class ITumor {
 public:
  virtual ~ITumor() = default;
  virtual bool IsTouched() const = 0;
  virtual void SetTouched() = 0;
  // Shows the touched look (particle and the boss's touched material).
  virtual void ShowTouched(ITumorBoss& boss) = 0;
};

// Takeable (bonus level pickups).
class ITakeable {
 public:
  virtual ~ITakeable() = default;
  virtual void Take() = 0;
};

// Cannon (hazards): a target on a cannon's model that answers a stroke passing over it. Like a
// mob, it takes the stroke's number and does not start a new stroke, so a finger held on it
// answers once.
class IStrokeTarget {
 public:
  virtual ~IStrokeTarget() = default;
  virtual void HitMe(Vec3 hitPoint, Vec3 hitNormal, int touchNum) = 0;
};

// LootBox (rewards): the chest on the tower top.
class ILootBox {
 public:
  virtual ~ILootBox() = default;
  virtual void CallAds() = 0;
  virtual void RestartEffects() = 0;
  virtual void SetOpened(bool opened) = 0;
};

// SkinManager (rewards): set `instance` on creation.
class ISkinManager {
 public:
  static inline Ref<Component> instance;
  virtual ~ISkinManager() = default;
  virtual void RandomEnemy() = 0;
  // Dresses the level in the look of its location; called when a level starts.
  virtual void RandomLocation() {}
  virtual void NextFlag() = 0;
  virtual int FlagCount() const = 0;
  virtual int CurrentFlag() const = 0;
  // Shows flag picture `index` on a sprite (the flag panel's preview).
  virtual void ShowFlag(const Ref<UiSprite>& target, int index) const = 0;
};

// CustomTimeBasedItem (economy): the roulette reward button.
class IRouletteButton {
 public:
  virtual ~IRouletteButton() = default;
  virtual void CheckLastTimeOnStart() = 0;
  virtual bool IsAvailable() const = 0;
};

// OpenBonusPanel (shell): opener of the daily bonus panel.
class IBonusPanelOpener {
 public:
  virtual ~IBonusPanelOpener() = default;
  virtual void PublicOnClick() = 0;
};

// BonusLevel (hazards).
class IBonusLevel {
 public:
  virtual ~IBonusLevel() = default;
  virtual void ResetTimer() = 0;
  virtual int Collected() const = 0;
  virtual void SetSpawnersActive(bool active) = 0;
};

// StarsRateController (shell): set `instance` on creation.
class IRatePrompt {
 public:
  static inline Ref<Component> instance;
  virtual ~IRatePrompt() = default;
  virtual void OpenRateWindow() = 0;
};

}  // namespace fw::game
