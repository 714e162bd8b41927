// Look-at for an animated character: in each IK pass the animator looks at `target` with the
// scene's weights. Girl_LoockAt is the same component under its second name.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GirlLookAt : public Component {
 public:
  FW_COMPONENT(GirlLookAt)
  static void Describe(TypeBuilder<GirlLookAt>& t);

  Ref<Transform> target;
  Ref<Animator> anim;
  float weight = 0;
  float bodyWeight = 0;
  float headWeight = 0;
  float eyesWeight = 0;
  float clampWeight = 0;

  void OnStart() override;
  void OnAnimatorIK(int layer) override;
};

class Girl_LoockAt : public GirlLookAt {
 public:
  FW_COMPONENT_BASE(Girl_LoockAt, GirlLookAt)
  static void Describe(TypeBuilder<Girl_LoockAt>&) {}
};

}  // namespace fw::game
