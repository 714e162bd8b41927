// Null-safe one-liners the game's services use on UI widgets and lights held as Ref<...> fields:
// an unset or destroyed reference is skipped, as the designer data allows. Kept in one place so
// the callers need only forward declarations of the widget classes.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace fw {
class Label;
class UiSprite;
class Button;
class Light;
}  // namespace fw

namespace fw::game::widgets {

// True while the referenced object lives (works with forward-declared types).
template <class T>
bool Present(const Ref<T>& ref) {
  return ObjectRegistry::Resolve(ref.GetHandle()) != nullptr;
}

void SetActive(const Ref<GameObject>& object, bool active);

void SetText(const Ref<Label>& label, const std::string& text);
std::string Text(const Ref<Label>& label);  // "" when unset
// The label's parent object, which the game shows and hides around the label.
GameObject* Parent(const Ref<Label>& label);
void SetParentActive(const Ref<Label>& label, bool active);
bool ParentActive(const Ref<Label>& label);

void SetSprite(const Ref<UiSprite>& sprite, const std::string& spriteName);
std::string SpriteName(const Ref<UiSprite>& sprite);
void SetNormalSprite(const Ref<Button>& button, const std::string& spriteName);
std::string NormalSprite(const Ref<Button>& button);
void SetEnabled(const Ref<Button>& button, bool enabled);
bool Enabled(const Ref<Button>& button);

void SetShadows(const Ref<Light>& light, bool castShadows);
bool Shadows(const Ref<Light>& light);

}  // namespace fw::game::widgets
