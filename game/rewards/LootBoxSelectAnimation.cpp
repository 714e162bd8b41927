/*
 * Sends a chosen box to a target that is computed once, at the call.
 */
#include "game/rewards/LootBoxSelectAnimation.h"

#include "engine/anim/Tween.h"

namespace fw::game {

void LootBoxSelectAnimation::Describe(TypeBuilder<LootBoxSelectAnimation>& t) {
  t.Field("finishOffset", &LootBoxSelectAnimation::finishOffset);
}
FW_REGISTER_COMPONENT(LootBoxSelectAnimation)

void LootBoxSelectAnimation::SelectBox(Transform* obj, std::function<void()> func) {
  // Without a box the callback is dropped too: `func` is only handed to the tween's completion.
  if (!obj) return;
  tween::Move(obj, transform()->position() + finishOffset, 0.3f).OnComplete(std::move(func));
}

}  // namespace fw::game
