/*
 * Ties a light's presence in the render service to its enabled state and exposes its settings for
 * reflection.
 */
#include "engine/gfx/Light.h"

#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"

namespace fw {

FW_REGISTER_COMPONENT(Light)

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("skyColor", &Light::skyColor)
      .Field("groundColor", &Light::groundColor)
      .Field("fogColor", &Light::fogColor)
      .Field("fogDensity", &Light::fogDensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

Vec3 Light::direction() const { return transform()->forward(); }

Light* Light::Main() {
  GfxSystem* gfx = GfxSystem::Of();
  if (!gfx || gfx->lights().empty()) return nullptr;
  // Registration appends, so the front is the light enabled longest; when it is disabled, the next
  // one takes over.
  return gfx->lights().front();
}

void Light::OnEnable() { GfxSystem::Get().Register(this); }
void Light::OnDisable() {
  // Of() rather than Get(), so disabling with no engine running does nothing and never adds the
  // system.
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->Unregister(this);
}

}  // namespace fw
