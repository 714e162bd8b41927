#include "game/battle/HitEffect.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/gfx/WorldText.h"
#include "game/battle/BattleFx.h"

namespace fw::game {

void HitEffect::Describe(TypeBuilder<HitEffect>& t) { t.Field("text", &HitEffect::text).Method("SetText", &HitEffect::SetText); }
FW_REGISTER_COMPONENT(HitEffect)

void HitEffect::OnStart() { Destroy(gameObject(), 0.5f); }

void HitEffect::SetText(int val) { fx::SetText(text, "-" + std::to_string(val)); }

}  // namespace fw::game
