// What GfxScene::Collect hands the renderer, and the model files behind model meshes.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/gfx/GfxScene.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/WorldText.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Scenes are built from JSON or by hand, GfxScene::Collect fills a GfxFrame, and the tests read
// that frame instead of anything drawn. Entries are plain values plus raw pointers to materials
// and models, so the tests compare addresses to prove that the frame refers to the very object the
// component uses. The model tests write small JSON files into a temporary resource root, load them
// through Resources, and end by collecting a renderer that names one of them.
class GfxSceneTest : public test::EngineTest {};

TEST_F(GfxSceneTest, CollectsEnabledRenderersWithTheirWorldPlacementAndMaterial) {
  LoadScene(R"({"objects": [
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "fields": {"shadows": "Soft", "intensity": 0.8}}]},
    {"name": "Tower", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder"}}],
     "children": [{"name": "Top", "position": [0, 1, 0], "scale": [2, 2, 2],
                   "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "castShadows": false}}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "HP", "position": [1, 3, 0], "components": [{"type": "WorldText", "fields": {"text": "3", "color": "#ff0000"}}]}
  ]})");
  auto material = std::make_shared<Material>();
  material->color = {0, 0, 1, 1};
  GameObject::Find("Top")->GetComponent<MeshRenderer>()->SetSharedMaterial(Asset<Material>(material, ""));

  GfxFrame frame;
  GfxScene::Collect(frame);
  // ASSERT rather than EXPECT, because the lines below index into the vector and must not run if
  // it is empty.
  ASSERT_EQ(frame.lights.size(), 1u);
  EXPECT_TRUE(frame.lights[0].shadows);
  EXPECT_FLOAT_EQ(frame.lights[0].intensity, 0.8f);
  // Turning +Z by 50 degrees about X gives a y of -sin(50°), about -0.77, so -0.7 leaves a small
  // margin.
  EXPECT_LT(frame.lights[0].direction.y, -0.7f);  // tilted 50 degrees down

  ASSERT_EQ(frame.meshes.size(), 2u);  // the hidden one is not drawn
  const GfxMesh& tower = frame.meshes[0];
  const GfxMesh& top = frame.meshes[1];
  EXPECT_EQ(tower.shape, MeshShape::Cylinder);
  // A renderer without a material is still collected, with a null pointer, so whoever reads the
  // frame has to handle null.
  EXPECT_EQ(tower.material, nullptr);
  EXPECT_EQ(top.shape, MeshShape::Box);
  EXPECT_EQ(top.material, material.get());
  EXPECT_FALSE(top.castShadows);
  // Top sits 1 above Tower's 2, so its centre is at y = 3. Its scale of 2 turns the half-size 0.5
  // into 1, which puts the box corner at x = 1 and y = 3 + 1 = 4. Leaving out the parent's
  // placement would give y = 2.
  const Vec4 corner = top.world * Vec4(0.5f, 0.5f, 0.5f, 1);
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 4.0f, 1e-5f);

  ASSERT_EQ(frame.worldTexts.size(), 1u);
  EXPECT_EQ(frame.worldTexts[0].text, "3");
  EXPECT_EQ(frame.worldTexts[0].position, Vec3(1, 3, 0));
  EXPECT_EQ(frame.worldTexts[0].color, (Color{1, 0, 0, 1}));

  // Switching things off takes them out of the next frame; the shadow setting reaches the light.
  GameObject::Find("Tower")->SetActive(false);
  // The frame is filled a second time without being emptied here, so Collect itself must drop the
  // old entries. Deactivating Tower also removes its child Top, which is why no mesh is left.
  GameObject::Find("Sun")->GetComponent<Light>()->shadows = LightShadows::None;
  GfxScene::Collect(frame);
  EXPECT_TRUE(frame.meshes.empty());
  EXPECT_FALSE(frame.lights[0].shadows);
  // A light without shadows still counts as the main light.
  EXPECT_EQ(Light::Main(), GameObject::Find("Sun")->GetComponent<Light>());
}

TEST_F(GfxSceneTest, ParticlesBecomeBillboardsWithTheirCurrentSizeAndColour) {
  GameObject* go = CreateGameObject("Hit");
  go->transform()->SetPosition({0, 5, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // Adding the component to an active object may already have set it playing. Stopping and
  // clearing leaves Emit as the only source of particles, and Emit works on a stopped system.
  ps->Stop(true, true);
  // No speed and a point shape keep each particle exactly on the emitter, so its position can be
  // compared without a tolerance.
  ps->startSpeed = 0.0f;
  ps->shape = ParticleShape::Point;
  ps->startColor = {1, 0.5f, 0, 1};
  auto material = std::make_shared<Material>();
  material->color = {1, 1, 1, 0.5f};
  ps->material = Asset<Material>(material, "");
  ps->blend = BlendMode::Additive;
  ps->Emit(3);
  GfxFrame frame;
  GfxScene::Collect(frame);
  ASSERT_EQ(frame.billboards.size(), 3u);
  EXPECT_EQ(frame.billboards[0].position, Vec3(0, 5, 0));
  // The particle colour is multiplied by the material colour channel by channel: the white RGB
  // changes nothing, and alpha becomes 1 × 0.5 = 0.5.
  EXPECT_EQ(frame.billboards[0].color, (Color{1, 0.5f, 0, 0.5f}));
  EXPECT_EQ(frame.billboards[0].blend, BlendMode::Additive);
  EXPECT_EQ(frame.billboards[0].texture, nullptr);
}

class ModelAssetTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Resources::SetRoot(dir_.path());
    // An ofstream does not create missing directories, so without this the writes below would fail
    // silently.
    std::filesystem::create_directories(dir_.path() / "models");
  }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before a test loads it.
    std::ofstream(dir_.path() / "models" / (name + ".json")) << text;
  }
  test::TempDir dir_;
};

TEST_F(ModelAssetTest, ModelsLoadFromDataAndBadOnesSayWhy) {
  Write("tri", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]], "indices": [0,1,2]})");
  std::string error;
  Asset<Model> tri = Resources::Load<Model>("models/tri", &error);
  ASSERT_TRUE(tri) << error;
  EXPECT_EQ(tri->indices.size(), 3u);
  // The bounds are taken per axis: no vertex lies at (1, 1, 0), but the largest x and the largest
  // y are both 1.
  EXPECT_EQ(tri->boundsMax(), Vec3(1, 1, 0));
  // Each submesh is a pair of first index and index count, both counted in indices and not in
  // triangles. [3,3] is therefore the second triangle, 0,2,1.
  Write("two_parts", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2,0,2,1], "submeshes": [[0,3],[3,3]]})");
  Asset<Model> parts = Resources::Load<Model>("models/two_parts", &error);
  ASSERT_TRUE(parts) << error;
  ASSERT_EQ(parts->submeshes.size(), 2u);
  EXPECT_EQ(parts->submeshes[1].first, 3u);

  struct Case {
    const char* name;
    const char* json;
    const char* reason;
  };
  // Each row breaks one rule and gives a piece of the expected message. Two rows are easy to
  // misread: part_past_end asks for 6 indices where 3 exist, and part_split has a valid count of 3
  // but starts at index 1, in the middle of a triangle.
  const Case cases[] = {
      {"index", R"({"positions": [[0,0,0]], "indices": [0,1,2]})", "names no position"},
      {"partial", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1]})", "whole triangles"},
      {"uvs", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0]], "indices": [0,1,2]})", "uvs"},
      {"shape", R"({"positions": [[0,0]], "indices": [0,0,0]})", "3 numbers"},
      {"negative", R"({"positions": [[0,0,0]], "indices": [0,0,-1]})", "0 or more"},
      {"part_past_end", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2], "submeshes": [[0,6]]})", "submeshes[0]"},
      {"part_split", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2,0,2,1], "submeshes": [[1,3]]})", "whole triangles"},
      {"part_shape", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2], "submeshes": [[0]]})", "[first index, index count]"},
  };
  for (const Case& c : cases) {
    Write(c.name, c.json);
    EXPECT_FALSE(Resources::Load<Model>(std::string("models/") + c.name, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }

  // A renderer naming the model collects it.
  auto* r = CreateGameObject("Layer")->AddComponent<MeshRenderer>();
  r->mesh = "models/tri";
  GfxFrame frame;
  GfxScene::Collect(frame);
  ASSERT_EQ(frame.meshes.size(), 1u);
  // The renderer's lookup by path gives the same object as the Load above, so the file is not
  // turned into a second model.
  EXPECT_EQ(frame.meshes[0].model, tri.get());
}

}  // namespace
}  // namespace fw
