// What the extractor hands the renderer for renderers with several material slots (one draw per
// slot; a model made of parts draws part i with slot i) and for a camera's sky material.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Skybox.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/Texture.h"
#include "engine/render/SceneExtractor.h"
#include "tests/render/FakeGpu.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

class MaterialSlotTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const auto& [path, color] : {std::pair{"materials/slot_red", Color{1, 0, 0, 1}}, std::pair{"materials/slot_blue", Color{0, 0, 1, 1}}}) {
      auto m = std::make_shared<fw::Material>();
      m->color = color;
      Resources::Put<fw::Material>(path, m);
    }
    // Two parts: a triangle low down (indices 0..2) and a quad high up (indices 3..8).
    auto model = std::make_shared<Model>();
    model->name = "two_parts";
    model->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 5, 0}, {1, 5, 0}, {1, 6, 0}, {0, 6, 0}};
    model->indices = {0, 2, 1, 3, 5, 4, 3, 6, 5};
    model->submeshes = {{0, 3}, {3, 6}};
    Resources::Put<Model>("models/slot_two_parts", model);
  }
  void TearDown() override {
    extractor_.reset();
    EngineTest::TearDown();
  }
  const RenderFrame& Extract() {
    if (!extractor_) extractor_ = std::make_unique<SceneExtractor>(gpu_);
    extractor_->Extract(frame_);
    return frame_;
  }

  FakeGpu gpu_;
  std::unique_ptr<SceneExtractor> extractor_;
  RenderFrame frame_;
};

TEST_F(MaterialSlotTest, EverySlotIsDrawnAndPartsGoWithTheirSlot) {
  LoadScene(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Flag", "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/slot_two_parts",
                                                                         "materials": ["materials/slot_red", "materials/slot_blue"]}}]},
    {"name": "Overlay", "position": [5, 0, 0], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box",
                                                                         "materials": ["materials/slot_red", "materials/slot_blue"]}}]},
    {"name": "OnePart", "position": [-5, 0, 0], "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/slot_two_parts",
                                                                         "materials": ["materials/slot_blue"]}}]}
  ]})");
  const RenderFrame& f = Extract();
  ASSERT_EQ(f.meshes.size(), 5u);
  // The model: slot 0 red draws the low triangle, slot 1 blue the high quad, each its own mesh.
  const MeshDraw& low = f.meshes[0];
  const MeshDraw& high = f.meshes[1];
  EXPECT_EQ(low.material.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(high.material.color, glm::vec4(0, 0, 1, 1));
  ASSERT_NE(low.model, 0);
  ASSERT_NE(high.model, 0);
  ASSERT_NE(low.model, high.model);
  EXPECT_EQ(gpu_.meshes.at(low.model).indices.size(), 3u);
  EXPECT_EQ(gpu_.meshes.at(high.model).indices.size(), 6u);
  EXPECT_EQ(gpu_.meshes.at(high.model).vertices.size(), 4u) << "a part keeps only the vertices it uses";
  EXPECT_GE(gpu_.meshes.at(high.model).bounds.min.y, 5.0f);
  // A built-in shape draws once per slot.
  EXPECT_EQ(f.meshes[2].shape, BuiltinMesh::Box);
  EXPECT_EQ(f.meshes[3].shape, BuiltinMesh::Box);
  EXPECT_EQ(f.meshes[2].material.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(f.meshes[3].material.color, glm::vec4(0, 0, 1, 1));
  // One slot on a model of two parts: only part 0, as its slot names.
  EXPECT_EQ(f.meshes[4].model, low.model);
  EXPECT_EQ(f.meshes[4].material.color, glm::vec4(0, 0, 1, 1));

  // The parts are uploaded once, not every frame.
  const int uploads = gpu_.meshCreates;
  Extract();
  EXPECT_EQ(gpu_.meshCreates, uploads);
}

TEST_F(MaterialSlotTest, TheSkyMaterialsTextureIsTheSkyAndFollowsItsMaterial) {
  auto day = std::make_shared<Texture>(4, 2, Color{0.2f, 0.4f, 1, 1});
  auto night = std::make_shared<Texture>(4, 2, Color{0, 0, 0.1f, 1});
  Resources::Put<Texture>("textures/slot_day", day);
  Resources::Put<Texture>("textures/slot_night", night);
  auto sky = std::make_shared<fw::Material>();
  sky->mainTexture = Resources::Load<Texture>("textures/slot_day");
  sky->color = {1, 0.9f, 0.8f, 1};
  Resources::Put<fw::Material>("materials/slot_sky", sky);
  LoadScene(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "Skybox", "fields": {"material": "materials/slot_sky"}}]}
  ]})");
  const RenderFrame& f = Extract();
  EXPECT_EQ(f.camera.clear, ClearMode::Sky);
  ASSERT_NE(f.camera.skyTexture, 0);
  EXPECT_EQ(gpu_.textures.at(f.camera.skyTexture).width, 4);
  EXPECT_FLOAT_EQ(f.camera.skyTint.b, 0.8f);
  const int dayId = f.camera.skyTexture;
  // A new location: the shared material's texture is replaced and the sky follows at once.
  sky->SetTexture("_MainTex", Resources::Load<Texture>("textures/slot_night"));
  const int nightId = Extract().camera.skyTexture;
  EXPECT_NE(nightId, dayId);
  EXPECT_EQ(gpu_.textures.at(nightId).rgba[2], 26) << "the night picture (blue 0.1) is the one uploaded";

  // A camera that clears to a colour draws no sky picture.
  engine().scenes().active().FindPath("Cam")->GetComponent<fw::Camera>()->clearFlags = fw::CameraClearFlags::SolidColor;
  EXPECT_EQ(Extract().camera.skyTexture, 0);
}

TEST_F(MaterialSlotTest, PreloadedPicturesAndModelsAreUploadedAheadOneOfEachAFrame) {
  LoadScene(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
  std::vector<std::shared_ptr<Texture>> skies;
  for (int i = 0; i < 3; ++i) {
    skies.push_back(std::make_shared<Texture>(8, 4, Color{0.1f * static_cast<float>(i), 0, 0, 1}));
    GfxSystem::Get().Preload(std::shared_ptr<const Texture>(skies.back()));
  }
  GfxSystem::Get().Preload(std::shared_ptr<const Texture>(skies[1]));  // listed once
  auto model = Resources::Load<Model>("models/slot_two_parts");
  GfxSystem::Get().Preload(std::shared_ptr<const Model>(model.shared()));
  ASSERT_EQ(GfxSystem::Get().preloadTextures().size(), 3u);

  Extract();
  EXPECT_EQ(gpu_.creates, 1);
  EXPECT_EQ(gpu_.meshCreates, 1);
  Extract();
  Extract();
  EXPECT_EQ(gpu_.creates, 3);
  Extract();
  EXPECT_EQ(gpu_.creates, 3) << "each once";
  EXPECT_EQ(gpu_.meshCreates, 1);

  // Drawing one later finds it on the GPU: no upload in that frame.
  auto sky = std::make_shared<fw::Material>();
  sky->mainTexture = Asset<Texture>(skies[2], "textures/preloaded");
  Resources::Put<fw::Material>("materials/preloaded_sky", sky);
  engine().scenes().active().FindPath("Cam")->AddComponent<Skybox>()->material = Resources::Load<fw::Material>("materials/preloaded_sky");
  EXPECT_NE(Extract().camera.skyTexture, 0);
  EXPECT_EQ(gpu_.creates, 3);

  // A picture that is gone is dropped, not uploaded.
  skies[0].reset();
  GfxSystem::Get().Preload(std::shared_ptr<const Texture>(skies[1]));
  EXPECT_EQ(GfxSystem::Get().preloadTextures().size(), 2u);
}

}  // namespace
}  // namespace fw::render
