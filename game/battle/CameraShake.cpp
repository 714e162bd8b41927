#include "game/battle/CameraShake.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

void CameraShake::Describe(TypeBuilder<CameraShake>& t) {
  t.Field("duration", &CameraShake::duration)
      .Field("amplitude", &CameraShake::amplitude)
      .Field("frequency", &CameraShake::frequency);
  t.Method("Shake", &CameraShake::Shake);
}
FW_REGISTER_COMPONENT(CameraShake)

Vec3 CameraShake::OffsetAt(float seconds) const {
  if (!(seconds >= 0) || seconds >= duration) return Vec3(0, 0, 0);
  // Falls off as the square of the time left, so the last swings fade into rest without a step.
  const float left = 1 - seconds / duration;
  const float fade = left * left;
  const float phase = glm::two_pi<float>() * frequency * seconds;
  // Full reach sideways at the blow; the vertical swing runs at another rate so the path is no line.
  return Vec3(amplitude.x * std::cos(phase), amplitude.y * std::cos(phase * 1.37f + 0.6f),
              amplitude.z * std::sin(phase)) *
         fade;
}

void CameraShake::Shake() {
  if (!shaking_) rest_ = transform()->localPosition;
  shaking_ = true;
  startedAt_ = Time::unscaledTime();
  Apply();
}

void CameraShake::OnLateUpdate() {
  if (shaking_) Apply();
}

void CameraShake::OnDisable() {
  if (shaking_) Stop();
}

void CameraShake::Apply() {
  const float elapsed = Time::unscaledTime() - startedAt_;
  if (elapsed >= duration) {
    Stop();
    return;
  }
  transform()->localPosition = rest_ + OffsetAt(elapsed);
}

void CameraShake::Stop() {
  shaking_ = false;
  transform()->localPosition = rest_;
}

}  // namespace fw::game
