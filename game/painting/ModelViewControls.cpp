/*
 * Turns a target object with accumulated axis input and eases a camera after it. Each update feeds
 * the input into two angles, builds a rotation from them, gives it to the model at once, then
 * derives the camera's goal from a lagging rotation and a smoothed distance. OnStart sets that
 * distance first, so the view does not begin by easing out from zero.
 */
#include "game/painting/ModelViewControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace fw::game {

FW_REGISTER_COMPONENT(ModelViewControls)

void ModelViewControls::Describe(TypeBuilder<ModelViewControls>& t) {
  t.Field("yMinLimit", &ModelViewControls::yMinLimit)
      .Field("yMaxLimit", &ModelViewControls::yMaxLimit)
      .Field("yDeg", &ModelViewControls::yDeg)
      .Field("xDeg", &ModelViewControls::xDeg)
      .Field("currentDistance", &ModelViewControls::currentDistance)
      .Field("desiredDistance", &ModelViewControls::desiredDistance)
      .Field("maxDistance", &ModelViewControls::maxDistance)
      .Field("minDistance", &ModelViewControls::minDistance)
      .Field("position", &ModelViewControls::position)
      .Field("targetObject", &ModelViewControls::targetObject)
      .Field("camObject", &ModelViewControls::camObject)
      .Field("sensitivity", &ModelViewControls::sensitivity);
}

float ModelViewControls::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

// With limits 0 and 80, 370 wraps to 10 and stays 10, while -365 wraps to -5 and is clamped to 0.
float ModelViewControls::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return Clamp(angle, min, max);
}

void ModelViewControls::OnStart() { currentDistance = Clamp(desiredDistance, minDistance, maxDistance); }

void ModelViewControls::CameraControlUpdate() {
  yDeg += Input::GetAxis("Vertical") * sensitivity;
  xDeg -= Input::GetAxis("Horizontal") * sensitivity;
  yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  desiredRotation = math::Euler(yDeg, xDeg, 0.0f);
  if (!targetObject) return;
  Transform* model = targetObject->transform();
  // Normalised linear interpolation, along the shorter arc.
  const Quat from = model->rotation();
  // A quaternion and its negation are the same rotation; without the sign flip, a negative dot
  // product would make the blend go the long way round.
  const Quat to = glm::dot(from, desiredRotation) < 0.0f ? -desiredRotation : desiredRotation;
  rotation = glm::normalize(from * (1.0f - 0.05f) + to * 0.05f);
  model->SetRotation(desiredRotation);
  desiredDistance = Clamp(desiredDistance, minDistance, maxDistance);
  // Each call closes a twentieth of the gap: from 2 towards 3 gives 2.05.
  currentDistance = currentDistance + (desiredDistance - currentDistance) * 0.05f;
  position = model->position() - (rotation * math::kForward) * currentDistance;
  if (camObject) {
    Transform* cam = camObject->transform();
    const Vec3 p = cam->position();
    cam->SetPosition(p + (position - p) * 0.05f);
  }
}

}  // namespace fw::game
