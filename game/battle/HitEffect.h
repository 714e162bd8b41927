// The floating damage marker made where a blow lands on the tower: it removes itself 0.5 s after it
// appears and, for blows of more than 1, shows "-" and the damage (the strike on a mob uses it for its
// lost point).
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/WorldText.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class HitEffect : public Component {
 public:
  FW_COMPONENT(HitEffect)
  Ref<WorldText> text;
  Ref<WorldText> shadow;  // optional dark copy behind the number, so it reads over bright ground

  void SetText(int val);
  void OnStart() override;
  static void Describe(TypeBuilder<HitEffect>& t);
};

}  // namespace fw::game
