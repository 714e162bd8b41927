/*
 * Finds the button a back action should press and clicks it. Buttons of active objects in the live
 * scenes are collected once, then filtered by enabled state, bound method name and a hit test at
 * their centre. Without an engine or a UI system there is no button.
 */
#include "engine/render/BackButton.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace fw::render {
namespace {

bool Matches(std::string_view pattern, std::string_view method) {
  // A lone "*" leaves an empty prefix and so matches every method name.
  if (!pattern.empty() && pattern.back() == '*') return method.starts_with(pattern.substr(0, pattern.size() - 1));
  return method == pattern;
}

bool Binds(const Button& button, std::string_view pattern) {
  for (const UiCallback& c : button.onClick)
    if (Matches(pattern, c.method)) return true;
  return false;
}

bool Reachable(const Button& button, const UiSystem& ui) {
  const Widget* area = button.GetComponent<Widget>();
  if (!area) return false;
  const UiBox box = area->UiBounds();
  const GameObject* hit = ui.HitTest(ui.UiToScreen(box.center()));
  // The hit may land on a child, such as a label inside the button, so its parents are searched as
  // well. No hit at all means unreachable.
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == button.gameObject()) return true;
  return false;
}

}  // namespace

Button* FindBackButton(std::span<const std::string_view> methods) {
  Engine* engine = Engine::TryGet();
  UiSystem* ui = UiSystem::Of();
  if (!engine || !ui) return nullptr;
  std::vector<Button*> buttons;
  for (Scene* scene : engine->scenes().liveScenes())
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy()) go->GetComponents(buttons);
  // Patterns form the outer loop, so a match for an earlier pattern beats a newer button that fits
  // only a later one.
  for (std::string_view pattern : methods) {
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
      Button* b = *it;
      // The hit test comes last, so it runs only for enabled buttons with a matching method.
      if (b->isEnabled() && Binds(*b, pattern) && Reachable(*b, *ui)) return b;
    }
  }
  return nullptr;
}

bool PressBackButton(std::span<const std::string_view> methods) {
  Button* b = FindBackButton(methods);
  if (!b) return false;
  b->Click();
  return true;
}

}  // namespace fw::render
