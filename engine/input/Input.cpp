/*
 * Answers input queries from the state held by the current InputSystem, without keeping any input
 * of its own. Each query looks the system up again and reports nothing pressed, no touches or zero
 * when there is none. Mouse button 0 is derived from the primary touch's phase, while the other
 * buttons and the keys read per-frame arrays. The UI query is the exception: it is stored through
 * a static accessor and needs no running system.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace fw {
namespace {
// Gives touches() something to return by reference when there is no InputSystem.
const std::vector<Touch> kNoTouches;
std::set<std::string, std::less<>> gReportedAxes;
[[maybe_unused]] const bool kReset = (Engine::RegisterStaticReset([] { gReportedAxes.clear(); }), true);
}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

const std::vector<Touch>& Input::touches() {
  const InputSystem* s = InputSystem::Of();
  return s ? s->touches_ : kNoTouches;
}

Touch Input::GetTouch(int index) {
  const std::vector<Touch>& all = touches();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" + std::to_string(all.size()) +
               " touches)");
    return {};
  }
  return all[static_cast<std::size_t>(index)];
}

const Touch* Input::primaryTouch() {
  const InputSystem* s = InputSystem::Of();
  // The primary touch is looked for only at the front of the list, so whatever fills touches_ must
  // put it first; a negative primary_ means there is none.
  if (!s || s->primary_ < 0 || s->touches_.empty() || s->touches_.front().fingerId != s->primary_) return nullptr;
  return &s->touches_.front();
}

bool Input::GetMouseButton(int button) {
  if (button == 0) {
    const Touch* t = primaryTouch();
    // A lifted touch is still listed during its last frame, so its phase has to be checked or the
    // button would read as held one frame too long.
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
  }
  const InputSystem* s = InputSystem::Of();
  // The range check comes before the array access, so any other button number reads false.
  return s && button > 0 && button < 3 && s->buttons_[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) {
  if (button == 0) {
    const Touch* t = primaryTouch();
    return t && t->phase == TouchPhase::Began;
  }
  const InputSystem* s = InputSystem::Of();
  return s && button > 0 && button < 3 && s->buttonsDown_[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
  if (button == 0) {
    const Touch* t = primaryTouch();
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
  }
  const InputSystem* s = InputSystem::Of();
  return s && button > 0 && button < 3 && s->buttonsUp_[static_cast<std::size_t>(button)];
}

Vec3 Input::mousePosition() {
  const InputSystem* s = InputSystem::Of();
  return s ? Vec3(s->mousePosition_, 0.0f) : Vec3(0.0f);
}

namespace {
std::size_t KeyIndex(KeyCode key) {
  const int k = static_cast<int>(key);
  // None and out-of-range codes both map to 0, which callers test before indexing, so such keys
  // read as not pressed.
  return k > 0 && k < static_cast<int>(KeyCode::Count) ? static_cast<std::size_t>(k) : 0;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  const InputSystem* s = InputSystem::Of();
  return s && KeyIndex(key) && s->keys_[KeyIndex(key)];
}

bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = InputSystem::Of();
  return s && KeyIndex(key) && s->keysDown_[KeyIndex(key)];
}

bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = InputSystem::Of();
  return s && KeyIndex(key) && s->keysUp_[KeyIndex(key)];
}

namespace {
// Which component of the axes a name reads; -1 for an unknown name (reported once per name and
// engine).
int AxisIndex(std::string_view axis) {
  if (axis == "Horizontal") return 0;
  if (axis == "Vertical") return 1;
  // insert reports true only for a name not yet in the set, which keeps a query made every frame
  // from flooding the log.
  if (gReportedAxes.insert(std::string(axis)).second) {
    Log::Error("Input.GetAxis: no axis named \"" + std::string(axis) + "\" (there are \"Horizontal\" and \"Vertical\")");
  }
  return -1;
}
}  // namespace

float Input::GetAxis(std::string_view axis) {
  // The name is checked before the system, so a misspelt axis is logged even when there is no
  // InputSystem.
  const int i = AxisIndex(axis);
  const InputSystem* s = InputSystem::Of();
  return s && i >= 0 ? s->axes_[i] : 0.0f;
}

float Input::GetAxisRaw(std::string_view axis) {
  const int i = AxisIndex(axis);
  const InputSystem* s = InputSystem::Of();
  return s && i >= 0 ? s->rawAxes_[i] : 0.0f;
}

void Input::SetPointerOverUiQuery(std::function<bool(Vec2)> query) { InputSystem::PointerOverUiQuery() = std::move(query); }

bool Input::IsPointerOverUI(int fingerId) {
  InputSystem* s = InputSystem::Of();
  if (fingerId < 0) {
    if (const Touch* t = primaryTouch()) fingerId = t->fingerId;
  }
  if (s && fingerId >= 0) {
    // A given finger uses its remembered answer, and an id that is not found reads false instead
    // of falling back to the mouse position.
    const InputSystem::Finger* f = s->Find(fingerId);
    return f && f->overUi;
  }
  const auto& query = InputSystem::PointerOverUiQuery();
  // An unset query is an empty function, which tests false and is not called.
  return query && query(Vec2(mousePosition()));
}

void Input::ClaimPointer(int fingerId) {
  if (InputSystem* s = InputSystem::Of()) {
    if (InputSystem::Finger* f = s->Find(fingerId)) f->overUi = true;
  }
}

InputScript& Input::Script() { return InputSystem::Get().script(); }

}  // namespace fw
