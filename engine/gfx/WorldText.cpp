/*
 * Exposes the text's fields to reflection and registers the component with the GfxSystem while it
 * is enabled; disabling tolerates there being no GfxSystem.
 */
#include "engine/gfx/WorldText.h"

#include "engine/gfx/GfxSystem.h"

namespace fw {

FW_REGISTER_COMPONENT(WorldText)

void WorldText::Describe(TypeBuilder<WorldText>& t) {
  t.Field("text", &WorldText::text)
      .Field("size", &WorldText::size)
      .Field("color", &WorldText::color)
      .Field("anchor", &WorldText::anchor)
      .Method("SetText", &WorldText::SetText);
}

void WorldText::OnEnable() { GfxSystem::Get().Register(this); }
void WorldText::OnDisable() {
  if (GfxSystem* gfx = GfxSystem::Of()) gfx->Unregister(this);
}

}  // namespace fw
