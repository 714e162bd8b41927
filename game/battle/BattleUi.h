// Null-safe one-liners the battle uses on its scene widgets: optional references are skipped when
// empty, as the battle's designer data allows.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game::ui {

inline void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}
void SetFill(const Ref<UiSprite>& sprite, float fill);
float GetFill(const Ref<UiSprite>& sprite);
void SetText(const Ref<Label>& label, const std::string& text);

}  // namespace fw::game::ui
