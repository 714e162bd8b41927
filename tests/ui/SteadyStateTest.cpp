// The renderer collects drawables every frame: once a scene has settled, doing so must not touch
// the heap. Counts allocations with the counting operator new while the collectors run.
#include <gtest/gtest.h>

#include "engine/gfx/GfxScene.h"
#include "engine/gfx/ParticleSystem.h"
#include "tests/support/CountingNew.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

class SteadyStateTest : public test::UiTest {};

TEST_F(SteadyStateTest, CollectingASettledSceneAllocatesNothing) {
  if (!test::CountingHeapAllocations()) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
  LoadScene(R"({"objects": [
    {"name": "Sun", "components": [{"type": "Light"}]},
    {"name": "Tower", "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder"}}]},
    {"name": "Mob", "components": [{"type": "MeshRenderer"}, {"type": "WorldText", "fields": {"text": "3"}},
                                   {"type": "TrailRenderer"}]},
    {"name": "Hit", "components": [{"type": "ParticleSystem", "fields": {"rateOverTime": 0, "startLifetime": 100}}]},
    {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Top", "components": [{"type": "Panel", "fields": {"depth": 2}}], "children": [
        {"name": "Level", "components": [{"type": "Label", "fields": {"text": "Level 12"}}]},
        {"name": "Bar", "components": [{"type": "UiSprite", "fields": {"type": "Filled", "fillAmount": 0.4}}]}]},
      {"name": "List", "components": [{"type": "Panel", "fields": {"clipping": "Clip"}}], "children": [
        {"name": "Row", "components": [{"type": "UiSprite", "fields": {"spriteName": "missing"}}, {"type": "Button"}]}]},
      {"name": "Coins", "components": [{"type": "Label", "fields": {"text": "100", "anchor": "TopRight"}}]}]}]})");
  GameObject::Find("Hit")->GetComponent<ParticleSystem>()->Emit(40);
  std::vector<UiDrawItem> ui;
  GfxFrame gfx;
  for (int i = 0; i < 3; ++i) {  // warm up: buffers reach their size
    Frames(1);
    this->ui().CollectDrawables(ui);
    GfxScene::Collect(gfx);
  }
  long long allocations = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    const long long before = test::HeapAllocations();
    this->ui().CollectDrawables(ui);
    GfxScene::Collect(gfx);
    this->ui().ApplyAnchors();
    allocations += test::HeapAllocations() - before;
  }
  EXPECT_EQ(allocations, 0);
  // And they did collect something.
  EXPECT_EQ(ui.size(), 5u);  // the row's button stands on its ledge
  EXPECT_EQ(gfx.meshes.size(), 2u);
  EXPECT_EQ(gfx.billboards.size(), 40u);
  EXPECT_EQ(gfx.worldTexts.size(), 1u);
}

}  // namespace
}  // namespace fw
