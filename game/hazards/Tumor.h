// One tumour of a tumour boss (Boss1): the touch step marks it touched while the finger passes over
// it; the boss restores, checks and explodes its tumours.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Tumor : public Component, public ITumor {
 public:
  FW_COMPONENT(Tumor)

  bool isExploded = false;
  bool isTouched = false;
  Ref<MeshRenderer> mr;
  Ref<GameObject> particleTouched;  // shown while the tumour counts as touched

  // Gives the tumour's mesh a look (the boss's materials); nothing without a mesh or material.
  void SetLook(const Asset<Material>& look);

  bool IsTouched() const override { return isTouched; }
  void SetTouched() override { isTouched = true; }
  void ShowTouched(ITumorBoss& boss) override;

  void OnStart() override;
  static void Describe(TypeBuilder<Tumor>& t);
};

}  // namespace fw::game
