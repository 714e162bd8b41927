// The sky a camera draws when it clears to its sky (Camera clear flags Skybox): a material whose main
// texture is a panorama wrapped once around the horizon (u from the +Z direction turning towards +X)
// and running from straight down (v 0) to straight up (v 1), tinted by the material's colour. The
// material is an asset, so changing its texture (a new location's sky) changes the sky at once.
// On the camera's object; without one, or without a texture, the renderer draws its plain gradient.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Skybox : public Component {
 public:
  FW_COMPONENT(Skybox)
  Asset<Material> material;
  static void Describe(TypeBuilder<Skybox>& t);
};

}  // namespace fw
