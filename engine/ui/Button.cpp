/*
 * Turns touches into clicks and shows the button's state on a widget. Touch and enable events
 * choose a state, SetState stores it, and ApplyState paints it from the look that Capture saved.
 * Nothing is painted until Capture has succeeded, so entry points that may run before OnStart call
 * Capture themselves.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSprite.h"

namespace fw {

FW_REGISTER_COMPONENT(Button)

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("target", &Button::target)
      .Field("normalSprite", &Button::normalSprite_)
      .Field("hoverSprite", &Button::hoverSprite)
      .Field("pressedSprite", &Button::pressedSprite)
      .Field("disabledSprite", &Button::disabledSprite)
      .Field("hover", &Button::hover)
      .Field("pressed", &Button::pressed)
      .Field("disabledColor", &Button::disabledColor)
      .Field("isEnabled", &Button::isEnabled_)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click)
      .Method("SetIsEnabled", &Button::SetIsEnabled)
      .Method("SetNormalSprite", &Button::SetNormalSprite);
}

Widget* Button::Target() const {
  if (Widget* w = target.Get()) return w;
  return GetComponent<Widget>();
}

void Button::Capture() {
  // Saves the look only once. A second capture could take a state's colour, such as the pressed
  // one, for the resting colour.
  if (captured_) return;
  Widget* w = Target();
  if (!w) return;
  captured_ = true;
  defaultColor_ = w->color;
  // A normal sprite that is already set wins over the one the target shows.
  if (normalSprite_.empty())
    if (auto* s = dynamic_cast<UiSprite*>(w)) normalSprite_ = s->spriteName();
}

void Button::OnStart() {
  Capture();
  SetState(isEnabled_ ? ButtonState::Normal : ButtonState::Disabled);
}

void Button::OnEnable() {
  // Before the first capture there is no look to restore; OnStart sets the state then.
  if (captured_) SetState(isEnabled_ ? ButtonState::Normal : ButtonState::Disabled);
}

void Button::OnDisable() {
  // A pressed button switched off must not come back pressed.
  if (captured_ && state_ == ButtonState::Pressed) SetState(ButtonState::Normal);
}

void Button::SetIsEnabled(bool value) {
  isEnabled_ = value;
  Capture();
  SetState(value ? ButtonState::Normal : ButtonState::Disabled);
}

void Button::SetNormalSprite(const std::string& spriteName) {
  // Must come before the assignment: given an empty name, a later capture would fill in the
  // target's current sprite again.
  Capture();
  normalSprite_ = spriteName;
  if (state_ == ButtonState::Normal) ApplyState();
}

void Button::SetState(ButtonState s) {
  state_ = s;
  ApplyState();
}

void Button::ApplyState() {
  Widget* w = Target();
  if (!w || !captured_) return;
  Color c = defaultColor_;
  const std::string* sprite = &normalSprite_;
  switch (state_) {
    case ButtonState::Normal: break;
    case ButtonState::Hover:
      c = hover;
      if (!hoverSprite.empty()) sprite = &hoverSprite;
      break;
    case ButtonState::Pressed:
      c = pressed;
      if (!pressedSprite.empty()) sprite = &pressedSprite;
      break;
    case ButtonState::Disabled:
      c = disabledColor;
      if (!disabledSprite.empty()) sprite = &disabledSprite;
      break;
  }
  // Only red, green and blue come from the state. A widget faded to alpha 0.3 stays at 0.3 when
  // pressed.
  w->color = {c.r, c.g, c.b, w->color.a};
  if (auto* s = dynamic_cast<UiSprite*>(w); s && !sprite->empty()) s->SetSpriteName(*sprite);
}

void Button::OnUiPress(bool isPressed, Vec2) {
  // A release that arrives after SetIsEnabled(false) is dropped here, so the Disabled look stays.
  if (!isEnabled()) return;
  Capture();
  SetState(isPressed ? ButtonState::Pressed : ButtonState::Normal);
}

void Button::OnUiClick() { Click(); }

void Button::Click() {
  if (!isEnabled()) return;
  // The button may be destroyed by its own callbacks; stop touching it once it is.
  Ref<Button> self(this);
  UiCallback::ExecuteAll(onClick);
  if (self) OnClicked.Invoke();
}

}  // namespace fw
