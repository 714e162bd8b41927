// Tweens the object's world position and rotation and its local scale towards those of another
// transform, `to`. With `from` set it interpolates between the two transforms as they are at each
// sample (so a `from` that moves is followed); without it, from the object's own pose captured when
// the play starts (or at ResetToBeginning). Without `to` it does nothing. See Tweener.h for playing
// and timing.
#pragma once

#include "engine/anim/Tweener.h"
#include "engine/core/Math.h"

namespace fw {

class Transform;

class TweenTransform : public Tweener {
 public:
  FW_COMPONENT_BASE(TweenTransform, Tweener)
  Ref<Transform> from;
  Ref<Transform> to;

  static void Describe(TypeBuilder<TweenTransform>& t);

 protected:
  void OnSample(float f, bool isFinished) override;
  void OnBegin() override;

 private:
  Vec3 startPosition_{0, 0, 0};
  Quat startRotation_{1, 0, 0, 0};
  Vec3 startScale_{1, 1, 1};
};

}  // namespace fw
