// A short shake of the camera rig for a blow on the tower. The rig's offset from where it rests is a
// fixed course of time since the blow (a kick that swings and dies out), so it looks the same at
// any frame rate, and it is applied on the blow's own frame: a blow from an animation event or an
// update is seen in the picture of that frame. A blow during a shake kicks again at full strength;
// the shake ends exactly at rest. Runs on unscaled time, so a pause never leaves the view off-centre.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class CameraShake : public Component {
 public:
  FW_COMPONENT(CameraShake)

  float duration = 0.3f;           // seconds from the blow to rest
  Vec3 amplitude{0.3f, 0.18f, 0};  // the kick's reach on each local axis
  float frequency = 14;            // swings a second

  void Shake();
  bool IsShaking() const { return shaking_; }
  // The offset from rest `seconds` after a blow (zero from `duration` on).
  Vec3 OffsetAt(float seconds) const;

  void OnLateUpdate() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<CameraShake>& t);

 private:
  void Apply();
  void Stop();

  bool shaking_ = false;
  float startedAt_ = 0;
  Vec3 rest_{0, 0, 0};
};

}  // namespace fw::game
