// A target that shows a hit effect where a slash touches it, once per stroke.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class Cannon : public Component {
 public:
  FW_COMPONENT(Cannon)

  int touchNum = 0;
  Ref<GameObject> hitEffect;  // template

  void HitMe(Vec3 hitPoint, Vec3 hitNormal, int _touchNum);

  static void Describe(TypeBuilder<Cannon>& t);
};

}  // namespace fw::game
