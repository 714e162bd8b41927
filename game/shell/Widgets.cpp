/*
 * Resolves a reference afresh on each call, then reads or writes one property of the object behind
 * it. When the reference resolves to null, the setters do nothing and the getters return an empty
 * string, false or nullptr, so a caller can't tell an absent widget from an empty or disabled one.
 * The functions for a label's parent share one lookup, Parent.
 */
#include "game/shell/Widgets.h"

#include "engine/core/Transform.h"
#include "engine/gfx/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"

namespace fw::game::widgets {

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.Get()) go->SetActive(active);
}

void SetText(const Ref<Label>& label, const std::string& text) {
  if (Label* l = label.Get()) l->SetText(text);
}

std::string Text(const Ref<Label>& label) {
  const Label* l = label.Get();
  return l ? l->text : std::string();
}

GameObject* Parent(const Ref<Label>& label) {
  const Label* l = label.Get();
  if (!l) return nullptr;
  // A label at the top of the hierarchy has no parent transform and gives nullptr too, so
  // SetParentActive skips it and ParentActive returns false.
  Transform* parent = l->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

void SetParentActive(const Ref<Label>& label, bool active) {
  if (GameObject* parent = Parent(label)) parent->SetActive(active);
}

bool ParentActive(const Ref<Label>& label) {
  const GameObject* parent = Parent(label);
  return parent && parent->activeSelf();
}

void SetSprite(const Ref<UiSprite>& sprite, const std::string& spriteName) {
  if (UiSprite* s = sprite.Get()) s->SetSpriteName(spriteName);
}

std::string SpriteName(const Ref<UiSprite>& sprite) {
  const UiSprite* s = sprite.Get();
  return s ? s->spriteName() : std::string();
}

void SetNormalSprite(const Ref<Button>& button, const std::string& spriteName) {
  if (Button* b = button.Get()) b->SetNormalSprite(spriteName);
}

std::string NormalSprite(const Ref<Button>& button) {
  const Button* b = button.Get();
  return b ? b->normalSprite() : std::string();
}

void SetEnabled(const Ref<Button>& button, bool enabled) {
  if (Button* b = button.Get()) b->SetIsEnabled(enabled);
}

bool Enabled(const Ref<Button>& button) {
  const Button* b = button.Get();
  return b && b->isEnabled();
}

void SetShadows(const Ref<Light>& light, bool castShadows) {
  // A bool can pick only Hard or None, so whatever mode the light had before is replaced by one of
  // the two.
  if (Light* l = light.Get()) l->shadows = castShadows ? LightShadows::Hard : LightShadows::None;
}

bool Shadows(const Ref<Light>& light) {
  const Light* l = light.Get();
  return l && l->castsShadows();
}

}  // namespace fw::game::widgets
