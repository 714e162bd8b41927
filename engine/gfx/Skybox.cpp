/*
 * Registers the sky component and describes its one material field.
 */
#include "engine/gfx/Skybox.h"

namespace fw {

FW_REGISTER_COMPONENT(Skybox)

void Skybox::Describe(TypeBuilder<Skybox>& t) { t.Field("material", &Skybox::material); }

}  // namespace fw
