/*
 * Plays the boxes' entrance in two phases that share `positionsBoxes`. OnEnable appends the
 * resting positions and puts the boxes in their hidden start pose; Show then tweens them back,
 * pairing boxes and positions by index.
 */
#include "game/rewards/LootBoxShowAnimation.h"

#include "engine/anim/Tween.h"

namespace fw::game {

void LootBoxShowAnimation::Describe(TypeBuilder<LootBoxShowAnimation>& t) {
  t.Field("boxes", &LootBoxShowAnimation::boxes)
      .Field("positionsBoxes", &LootBoxShowAnimation::positionsBoxes)
      .Field("startOffset", &LootBoxShowAnimation::startOffset)
      .Field("startAngle", &LootBoxShowAnimation::startAngle)
      .Field("startDelay", &LootBoxShowAnimation::startDelay)
      .Field("animationTime", &LootBoxShowAnimation::animationTime)
      .Field("fanishScale", &LootBoxShowAnimation::fanishScale)
      .Method("Show", &LootBoxShowAnimation::Show);
}
FW_REGISTER_COMPONENT(LootBoxShowAnimation)

void LootBoxShowAnimation::OnEnable() {
  // The resting places have to be read before the loop below moves the boxes off them.
  for (const Ref<Transform>& box : boxes)
    if (const Transform* b = box) positionsBoxes.push_back(b->position());
  for (std::size_t i = 0; i < boxes.size() && i < positionsBoxes.size(); ++i) {
    Transform* b = boxes[i];
    if (!b) continue;
    b->SetPosition(positionsBoxes[i] + startOffset);
    b->SetLocalEulerAngles(startAngle);
    b->localScale = Vec3(0, 0, 0);
  }
}

void LootBoxShowAnimation::Show() {
  for (std::size_t i = 0; i < boxes.size() && i < positionsBoxes.size(); ++i) {
    Transform* b = boxes[i];
    if (!b) continue;
    // With the defaults the first box starts at once, and the fourth waits 3 * 0.07 = 0.21 s and
    // lands at 0.61 s.
    const float delay = startDelay * static_cast<float>(i);
    tween::Move(b, positionsBoxes[i], animationTime).SetDelay(delay);
    tween::Rotate(b, Vec3(0, 180, 0), animationTime).SetDelay(delay);
    tween::Scale(b, fanishScale, animationTime).SetDelay(delay);
  }
}

}  // namespace fw::game
