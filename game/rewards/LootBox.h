// A chest the player taps to open, giving a skin or money. The one on the tower is shown after every
// won normal level (Tower::SpawnChest) and receives the battle's taps (CallAds); from the box shown
// after level 2 on, opening it costs a rewarded video. Its opening animation calls GetReward at a
// marked frame: the skin chance is 100 % for the first skin won ("ChestsOpened" 0), then 80 %, 10 %
// and 5 %; a skin already owned (its "lockitem_" + (2000 + skin) key) turns into 80 to 199 money.
// The same box serves the grid of LootBoxManager through Tap.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class LootBoxSelectAnimation;

class LootBox : public Component, public ILootBox {
 public:
  FW_COMPONENT(LootBox)

  static constexpr const char* kChestsOpenedKey = "ChestsOpened";
  static constexpr int kSkinKeyBase = 2000;

  Ref<LootBoxSelectAnimation> lootBoxSelectAnimation;  // not read
  Ref<Animator> animator;
  Vec3 startPosition{0, 0, 0};
  Ref<GameObject> domino;
  Ref<GameObject> gold;
  Ref<ParticleSystem> effectGold;
  Ref<GameObject> glowGold;
  Ref<GameObject> effect;  // template of the opening burst
  float delayIdle = 0.6f;
  bool IsOpening = false;
  bool isOpened = false;
  std::vector<int> skinNumbers;
  Asset<Material> skinMaterial;
  int chestsOpened = 0;
  Ref<GameObject> cap;
  Ref<GameObject> adsIcon;
  int coinsReward = 0;
  int skinNum = 0;

  // What the last opening gave: "" (none yet), "skin" or "money".
  std::string lastReward;
  // Money this win paid besides the level's reward (the chest room's chests), shown with it and
  // the box's own money in the win panel's money earned.
  int otherWinMoney = 0;

  // "lockitem_" followed by the decimal 2000 + skin.
  static std::string SkinKey(int skin);

  void CallAds() override;
  void Tap();
  void ChestAds();
  void ChestAfterAds();
  void GetReward();
  void ShowDomino();
  void ShowMoney();
  void AddChestsOpened();
  int GetRandomIntForChest() const;
  void ShowRotateAnimation();
  void RestartEffects() override;
  // Tower::SpawnChest shows the box closed: a new showing (a new win) has given nothing yet.
  void SetOpened(bool opened) override {
    isOpened = opened;
    if (opened) return;
    lastReward.clear();
    otherWinMoney = 0;
  }

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LootBox>& t);
};

}  // namespace fw::game
