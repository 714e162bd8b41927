// Moves its object about where it started: `amplitude` along a sine of `period` seconds, and round
// a horizontal circle of `radius` in the same period. The demo character's hips bob with it and its
// look-at target circles.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class Oscillator : public Component {
 public:
  FW_COMPONENT(Oscillator)
  static void Describe(TypeBuilder<Oscillator>& t);

  Vec3 amplitude{0};
  float radius = 0;
  float period = 2;

  void OnStart() override;
  void OnUpdate() override;

 private:
  Vec3 origin_{0};
  double time_ = 0;
};

}  // namespace fw::game
