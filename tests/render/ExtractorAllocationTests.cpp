// A steady busy scene is extracted without a single heap allocation (the UI kit's listing of
// drawables included): meshes with textured materials, a particle effect, a moving trail, world
// texts and UI whose texts change every frame.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/WorldText.h"
#include "engine/render/SceneExtractor.h"
#include "engine/ui/Label.h"
#include "tests/render/FakeGpu.h"
#include "tests/support/CountingNew.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

class ExtractorAllocationTest : public test::EngineTest {};

TEST_F(ExtractorAllocationTest, SteadyFramesAllocateNothing) {
  if (!test::CountingHeapAllocations()) GTEST_SKIP() << "the address sanitizer owns operator new here";
  auto skin = std::make_shared<fw::Material>();
  skin->mainTexture = Asset<Texture>(std::make_shared<Texture>(8, 8, Color{0.5f, 0.5f, 1, 1}), "");
  Resources::Put<fw::Material>("materials/alloc_skin", skin);

  std::string objects = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -12],
     "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"rateOverTime": 60, "startLifetime": 1}}]},
    {"name": "Slash", "components": [{"type": "TrailRenderer", "fields": {"time": 0.3, "minVertexDistance": 0.05}}]})";
  for (int i = 0; i < 30; ++i) {
    char mob[512];
    std::snprintf(mob, sizeof mob, R"(, {"name": "Mob%d", "position": [%d, 0, %d], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "capsule", "materials": ["materials/alloc_skin"]}},
        {"type": "WorldText", "fields": {"text": "10"}}]})",
                  i, i % 6 - 3, i / 6);
    objects += mob;
  }
  objects += R"(, {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Coins", "position": [0, 800, 0], "components": [{"type": "Label", "fields": {"text": "0", "width": 600}}]},
    {"name": "Bar", "components": [{"type": "UiSprite", "fields": {"type": "Filled", "fillAmount": 0.5}}]}]})";
  LoadScene("{\"objects\": [" + objects + "]}");

  Scene& scene = engine().scenes().active();
  Label* coins = scene.FindPath("Canvas/Coins")->GetComponent<Label>();
  coins->text.reserve(64);
  Transform* slash = scene.Find("Slash")->transform();
  FakeGpu gpu;
  SceneExtractor extractor(gpu);
  RenderFrame frame;

  long long extractAllocations = 0;
  std::size_t maxParticles = 0;
  for (int i = 0; i < 240; ++i) {
    // The game changes what it shows, as a battle does every frame.
    const float t = static_cast<float>(i) / 60.0f;
    slash->SetPosition({std::cos(t * 6.0f) * 3.0f, 1.0f, std::sin(t * 6.0f) * 3.0f});
    char text[32];
    std::snprintf(text, sizeof text, "Coins: %d", i * 7);
    coins->text.assign(text);
    Frames(1);
    const long long before = test::HeapAllocations();
    extractor.Extract(frame);
    // The first second fills caches and grows the frame's vectors to their working size.
    if (i >= 60) extractAllocations += test::HeapAllocations() - before;
    maxParticles = std::max(maxParticles, frame.particles.size());
  }
  EXPECT_EQ(extractAllocations, 0) << "heap allocations in 180 steady extractions";
  // The scene really was busy.
  EXPECT_EQ(frame.meshes.size(), 30u);
  EXPECT_EQ(frame.worldTexts.size(), 30u);
  EXPECT_GT(maxParticles, 20u);
  EXPECT_EQ(frame.trails.size(), 1u);
  EXPECT_EQ(frame.uiTexts.size(), 1u);
  EXPECT_EQ(gpu.creates, 1) << "one texture, uploaded once";
}

}  // namespace
}  // namespace fw::render
