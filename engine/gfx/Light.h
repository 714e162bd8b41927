// The scene's directional light: colour, intensity and whether it casts shadows, and the ambient
// light of the sky and the ground around it, and the haze that fades far surfaces into the air's
// colour. It shines along its object's forward (+Z) axis. The game's shadow setting switches
// `shadows` between None and Soft.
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

  Color color{1.0f, 0.91f, 0.76f, 1.0f};  // a warm afternoon sun
  float intensity = 1.0f;
  // Light that reaches every surface, from the sky above and bounced off the ground below: a wall
  // in shade gets the mean of the two, so it keeps its colour instead of turning black.
  Color skyColor{0.52f, 0.57f, 0.68f, 1.0f};
  Color groundColor{0.45f, 0.39f, 0.32f, 1.0f};
  // Distance haze: a surface d world units from the camera shows 1 - exp(-fogDensity * d) of
  // fogColor (0: no haze), so the far ground meets the sky instead of ending at a hard edge.
  Color fogColor{0.72f, 0.78f, 0.86f, 1.0f};
  float fogDensity = 0.0f;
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
