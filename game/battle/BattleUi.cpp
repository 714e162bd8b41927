/*
 * Turns each widget reference into a raw pointer and acts only when it is non-null; the fill of an
 * empty reference reads as 0.
 */
#include "game/battle/BattleUi.h"

#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"

namespace fw::game::ui {

void SetFill(const Ref<UiSprite>& sprite, float fill) {
  if (UiSprite* s = sprite) s->SetFillAmount(fill);
}

float GetFill(const Ref<UiSprite>& sprite) {
  const UiSprite* s = sprite;
  return s ? s->fillAmount() : 0.0f;
}

void SetText(const Ref<Label>& label, const std::string& text) {
  if (Label* l = label) l->SetText(text);
}

}  // namespace fw::game::ui
