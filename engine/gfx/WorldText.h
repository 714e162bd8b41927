// Text placed in the 3D world and turned to face the camera: mob hit points over their heads and the
// damage markers of tower hits. `size` is the line height in world units.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/TextAnchor.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class WorldText : public Component {
 public:
  FW_COMPONENT(WorldText)

  std::string text;
  float size = 0.5f;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;

  void SetText(const std::string& value) { text = value; }

  static void Describe(TypeBuilder<WorldText>& t);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fw
