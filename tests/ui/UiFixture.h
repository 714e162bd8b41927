// Shared pieces of the UI tests: an engine fixture that taps and drags in UI space, and a
// component whose bindable methods record how buttons and sliders called them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "tests/support/TestSupport.h"

namespace fw::test {

class UiTestReceiver : public Component {
 public:
  FW_COMPONENT(UiTestReceiver)
  std::vector<std::string> calls;  // "Hit", "Int:3", "Float:0.5", "String:x", "Bool:1"
  void Hit() { calls.push_back("Hit"); }
  void TakeInt(int v) { calls.push_back("Int:" + std::to_string(v)); }
  void TakeFloat(float v) { calls.push_back("Float:" + std::to_string(v)); }
  void TakeString(const std::string& v) { calls.push_back("String:" + v); }
  void TakeBool(bool v) { calls.push_back(std::string("Bool:") + (v ? "1" : "0")); }
  void DestroySelf();  // destroys the object of the button that called it (see UiFixture.cpp)
  static void Describe(TypeBuilder<UiTestReceiver>& t);
};

class UiTest : public EngineTest {
 protected:
  UiSystem& ui() { return UiSystem::Get(); }
  Vec2 ToScreen(Vec2 uiPoint) { return ui().UiToScreen(uiPoint); }
  void Tap(Vec2 uiPoint, int id = 0) {
    ui().PointerDown(id, ToScreen(uiPoint));
    ui().PointerUp(id, ToScreen(uiPoint));
  }
  void Press(Vec2 uiPoint, int id = 0) { ui().PointerDown(id, ToScreen(uiPoint)); }
  void MoveTo(Vec2 uiPoint, int id = 0) { ui().PointerMove(id, ToScreen(uiPoint)); }
  void Release(Vec2 uiPoint, int id = 0) { ui().PointerUp(id, ToScreen(uiPoint)); }

  template <class T>
  T* Get(const char* objectName) {
    GameObject* go = GameObject::Find(objectName);
    EXPECT_NE(go, nullptr) << objectName;
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::vector<UiDrawItem> Draw() {
    std::vector<UiDrawItem> items;
    ui().CollectDrawables(items);
    return items;
  }
  const UiDrawItem* ItemOf(const std::vector<UiDrawItem>& items, const char* objectName) {
    for (const UiDrawItem& i : items)
      if (i.widget->gameObject()->name == objectName) return &i;
    ADD_FAILURE() << "no draw item for " << objectName;
    return nullptr;
  }
};

}  // namespace fw::test
