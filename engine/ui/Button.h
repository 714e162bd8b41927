// A tappable control: a tap that begins and ends on it (see UiSystem) runs its `onClick` bindings in
// order, then the C++ listeners of OnClicked. Needs a Widget on its object for its touch area.
//
// Looks per state: the target widget (the `target`, or the widget on this object) takes the
// state's colour (hover, pressed, disabledColor; Normal restores the colour it had when the button
// started) and, for a sprite target, the state's sprite (falling back to normalSprite). The
// widget's alpha is left alone so fades keep working. A button that is not isEnabled shows the
// Disabled look and lets touches through to what lies below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/UiCallback.h"
#include "engine/ui/UiTouchHandler.h"
#include "engine/ui/Widget.h"

namespace fw {

enum class ButtonState : std::uint8_t { Normal, Hover, Pressed, Disabled };

class Button : public Component, public UiTouchHandler {
 public:
  FW_COMPONENT(Button)

  Ref<Widget> target;
  std::string hoverSprite;
  std::string pressedSprite;
  std::string disabledSprite;
  Color hover{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
  Color pressed{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  std::vector<UiCallback> onClick;
  Event<> OnClicked;

  // Enabled as a component and as a control.
  bool isEnabled() const { return enabled() && isEnabled_; }
  void SetIsEnabled(bool value);
  ButtonState state() const { return state_; }
  // The widget that shows the button's state: `target`, or the first widget on its object.
  const Widget* face() const { return Target(); }
  // The face's own colour, before any state's colour replaced it.
  Color restColor() const { return captured_ ? defaultColor_ : (Target() ? Target()->color : Color::White()); }

  const std::string& normalSprite() const { return normalSprite_; }
  // Also shows it at once while the button is in its Normal state.
  void SetNormalSprite(const std::string& spriteName);

  // What a tap does: the bindings, then the listeners; nothing while not isEnabled.
  void Click();

  bool AcceptsTouches() const override { return isEnabled(); }
  void OnUiPress(bool isPressed, Vec2 uiPoint) override;
  void OnUiClick() override;

  static void Describe(TypeBuilder<Button>& t);
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Widget* Target() const;
  void Capture();
  void SetState(ButtonState s);
  void ApplyState();

  std::string normalSprite_;
  bool isEnabled_ = true;
  ButtonState state_ = ButtonState::Normal;
  bool captured_ = false;
  Color defaultColor_ = Color::White();
};

}  // namespace fw
