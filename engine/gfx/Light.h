// The scene's directional light: colour, intensity and whether it casts shadows. It shines along its
// object's forward (+Z) axis. The game's shadow setting switches `shadows` between None and Soft.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class LightShadows : std::uint8_t { None, Hard, Soft };

class Light : public Component {
 public:
  FW_COMPONENT(Light)

  Color color{1.0f, 0.956f, 0.839f, 1.0f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 1.0f;  // 0..1

  bool castsShadows() const { return shadows != LightShadows::None; }
  Vec3 direction() const;  // the way the light travels, in world space

  // The first enabled light of the live scenes, or null.
  static Light* Main();

  static void Describe(TypeBuilder<Light>& t);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fw

FW_ENUM_NAMES(fw::LightShadows, "None", "Hard", "Soft")
