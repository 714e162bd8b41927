// The renderer collects drawables every frame: once a scene has settled, doing so must not touch
// the heap. Counts allocations with a replaced global operator new while the collectors run.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/gfx/GfxScene.h"
#include "engine/gfx/ParticleSystem.h"
#include "tests/ui/UiFixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The address sanitizer brings its own allocator; replacing part of it mismatches the pairs.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(FW_UNDER_ASAN)
#define FW_COUNT_ALLOCATIONS 0
#else
#define FW_COUNT_ALLOCATIONS 1
namespace {
void* CountedAlloc(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
// The whole family is replaced: with only some of it, GCC sees new/delete pairs that do not match.
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace fw {
namespace {

class SteadyStateTest : public test::UiTest {};

TEST_F(SteadyStateTest, CollectingASettledSceneAllocatesNothing) {
  if (!FW_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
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
  long allocations = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    gAllocations = 0;
    gCounting = true;
    this->ui().CollectDrawables(ui);
    GfxScene::Collect(gfx);
    this->ui().ApplyAnchors();
    gCounting = false;
    allocations += gAllocations;
  }
  EXPECT_EQ(allocations, 0);
  // And they did collect something.
  EXPECT_EQ(ui.size(), 4u);
  EXPECT_EQ(gfx.meshes.size(), 2u);
  EXPECT_EQ(gfx.billboards.size(), 40u);
  EXPECT_EQ(gfx.worldTexts.size(), 1u);
}

}  // namespace
}  // namespace fw
