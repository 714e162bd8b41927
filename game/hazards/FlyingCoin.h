// A UI coin that flies from a point of the 3D scene to a UI target (the money label) and fades out
// on the way.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiSprite.h"

namespace fw::game {

class FlyingCoin : public Component {
 public:
  FW_COMPONENT(FlyingCoin)

  Ref<Camera> mUICamera;
  Ref<Transform> end;
  Ref<UiSprite> sprite;
  Vec3 startPos{0, 0, 0};
  Vec3 coinEnd{0, 0, 0};
  float speed = 10;
  float startTime = 0;
  float journeyLength = 0;
  float distCovered = 0;
  float fracJourney = 0;

  void ResetPos(Transform* pos);

  void OnStart() override;
  void OnUpdate() override;
  static void Describe(TypeBuilder<FlyingCoin>& t);
};

}  // namespace fw::game
