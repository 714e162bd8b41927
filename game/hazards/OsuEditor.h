// A drawing pad for the mini-game: a cursor ray on the target's collider leaves brush marks (each
// gone after 3 s) inside a circle around the target's centre. The battle shows and hides its object
// (GameController::osuEditor).
#pragma once

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class OsuEditor : public Component {
 public:
  FW_COMPONENT(OsuEditor)

  Ref<GameObject> brushContainer;
  Ref<GameObject> brushTemplate;
  Ref<Camera> sceneCamera;
  Ref<GameObject> target;
  RaycastHit hit;
  std::vector<RaycastHit> hits;
  Ray cursorRay;
  Ref<GameObject> brushObj;
  float xX = 0;
  float yY = 0;
  Vec3 brushPos{0, 0, 0};

  void ProcessOsu(Vec3 cursorPos);

  void OnEnable() override;
  static void Describe(TypeBuilder<OsuEditor>& t);
};

}  // namespace fw::game
