// Tweens the object's local scale from `from` to `to`. See Tweener.h for playing and timing.
#pragma once

#include "engine/anim/Tweener.h"
#include "engine/core/Math.h"

namespace fw {

class TweenScale : public Tweener {
 public:
  FW_COMPONENT_BASE(TweenScale, Tweener)
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};

  Vec3 value() const;
  void SetValue(const Vec3& v);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  static void Describe(TypeBuilder<TweenScale>& t);

 protected:
  void OnSample(float f, bool isFinished) override;
};

}  // namespace fw
