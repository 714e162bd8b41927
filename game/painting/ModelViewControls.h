// The orbit view of the painting scene: the horizontal and vertical input axes turn the model, and
// the camera eases towards a point behind it at the current distance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class ModelViewControls : public Component {
 public:
  FW_COMPONENT(ModelViewControls)
  static void Describe(TypeBuilder<ModelViewControls>& t);

  int yMinLimit = 0;
  int yMaxLimit = 80;
  Quat desiredRotation{1, 0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float yDeg = 15;
  float xDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 3;
  float maxDistance = 6;
  float minDistance = 9;
  Vec3 position{0};
  Ref<GameObject> targetObject;
  Ref<GameObject> camObject;
  float sensitivity = 1.25f;

  // Brings an angle into (-360, 360] once, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The common engines' Clamp: below min gives min, else above max gives max (min wins when the
  // limits are crossed, as the default distances are).
  static float Clamp(float value, float min, float max);

  void OnStart() override;
  void OnUpdate() override { CameraControlUpdate(); }
  void CameraControlUpdate();
};

}  // namespace fw::game
