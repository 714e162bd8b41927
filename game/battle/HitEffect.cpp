#include "game/battle/HitEffect.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/gfx/WorldText.h"
#include "game/battle/BattleFx.h"

namespace fw::game {

void HitEffect::Describe(TypeBuilder<HitEffect>& t) {
  t.Field("text", &HitEffect::text).Field("shadow", &HitEffect::shadow).Method("SetText", &HitEffect::SetText);
}
FW_REGISTER_COMPONENT(HitEffect)

void HitEffect::OnStart() { Destroy(gameObject(), 0.5f); }

void HitEffect::SetText(int val) {
  // Appended rather than `"-" + ...`: GCC 12 warns falsely (-Wrestrict) on that form in release builds.
  std::string s = "-";
  s += std::to_string(val);
  fx::SetText(text, s);
  fx::SetText(shadow, s);
}

}  // namespace fw::game
