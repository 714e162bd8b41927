// The scene extractor on live scenes, without GL: a recording stand-in for the GPU side shows which
// textures and meshes it uploads, and the RenderFrame shows what would be drawn.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/Texture.h"
#include "engine/render/SceneExtractor.h"
#include "engine/render/VirtualScreen.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "tests/render/FakeGpu.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

// Runs scenes loaded from JSON text through a SceneExtractor that talks to a FakeGpu, then checks
// both results: the RenderFrame with the camera, light, meshes and UI to draw, and the uploads the
// fake recorded. The fixture holds the fake, the frame and a red material that the shared scene
// text refers to by resource path. Extract() refills the one frame_ and returns a reference to it,
// so a reference taken earlier shows the newest extraction. The extractor lives for a whole test,
// which lets uploads be counted over several frames.
class SceneExtractorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    red_ = std::make_shared<fw::Material>();
    red_->name = "red";
    red_->color = {1, 0, 0, 1};
    // Registered before any test calls LoadScene, so that Crate's materials entry in kScene can
    // find it.
    Resources::Put<fw::Material>("materials/extractor_red", red_);
  }
  void TearDown() override {
    // The extractor goes while the engine is still up and while gpu_, which it was built with, is
    // still alive.
    extractor_.reset();
    EngineTest::TearDown();
  }
  // Built on the first call and then reused. A new extractor for each call would forget its
  // uploads, and the tests that expect one upload over several frames would fail.
  SceneExtractor& extractor() {
    if (!extractor_) extractor_ = std::make_unique<SceneExtractor>(gpu_);
    return *extractor_;
  }
  const RenderFrame& Extract() {
    extractor().Extract(frame_);
    return frame_;
  }
  GameObject* Find(const char* path) { return engine().scenes().active().FindPath(path); }

  // Declared before extractor_, because members are destroyed in reverse order and the extractor
  // must not outlive the fake.
  FakeGpu gpu_;
  std::unique_ptr<SceneExtractor> extractor_;
  RenderFrame frame_;
  std::shared_ptr<fw::Material> red_;
};

// Side Camera is listed first and has no tag, so picking the first camera would fail the position
// checks. The Sun's pitch of 90 degrees turns its forward axis from +Z to straight down. Positions
// under Canvas are measured from the centre of the reference screen with Y up.
constexpr const char* kScene = R"({"objects": [
  {"name": "Side Camera", "position": [50, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "rotation": [10, 0, 0],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 200,
                                                "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.2, 0.3, 1]}}]},
  {"name": "Sun", "rotation": [90, 0, 0],
   "components": [{"type": "Light", "fields": {"shadows": "Soft", "intensity": 0.8, "shadowStrength": 0.5}}]},
  {"name": "Crate", "position": [1, 2, 3], "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["materials/extractor_red"],
                                                      "castShadows": false}}]},
  {"name": "Hidden", "active": false,
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]},
  {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Score", "position": [0, 800, 0],
     "components": [{"type": "Label", "fields": {"text": "Score 42", "fontSize": 60, "width": 400, "height": 100,
                                                 "alignment": "UpperLeft"}}]},
    {"name": "Bar", "position": [0, -800, 0],
     "components": [{"type": "UiSprite", "fields": {"width": 600, "height": 50, "type": "Filled",
                                                    "fillAmount": 0.25, "color": [1, 0, 0, 0.5]}}]}
  ]}
]})";

TEST_F(SceneExtractorTest, CameraBoxAndUiBecomeTheExpectedDraws) {
  LoadScene(kScene);
  const RenderFrame& f = Extract();

  // The camera tagged MainCamera, whatever the order.
  EXPECT_NEAR(f.camera.position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(f.camera.position.y, 2.0f, 1e-5f);
  EXPECT_NEAR(f.camera.position.z, -10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(f.camera.fovY, 50.0f);
  EXPECT_FLOAT_EQ(f.camera.nearPlane, 0.5f);
  EXPECT_FLOAT_EQ(f.camera.farPlane, 200.0f);
  EXPECT_EQ(f.camera.clear, ClearMode::SolidColor);
  // Blue alone tells the channels apart here, since red is 0.1 and green 0.2.
  EXPECT_NEAR(f.camera.clearColor.b, 0.3f, 1e-5f);
  // Pitched 10 degrees down: the view leans below the horizon.
  EXPECT_LT(f.camera.Forward().y, -0.1f);

  // The light shines along its object's forward axis.
  EXPECT_NEAR(f.light.direction.y, -1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(f.light.intensity, 0.8f);
  EXPECT_TRUE(f.light.shadows);
  EXPECT_FLOAT_EQ(f.light.shadowStrength, 0.5f);

  // One box (the inactive sphere is not drawn) at its world matrix, with its material.
  ASSERT_EQ(f.meshes.size(), 1u);
  const MeshDraw& box = f.meshes[0];
  EXPECT_EQ(box.shape, BuiltinMesh::Box);
  // A built-in shape goes with model 0; a mesh made from model data carries the id of its upload
  // instead.
  EXPECT_EQ(box.model, 0);
  // glm indexes matrices by column, so world[3] is the translation.
  EXPECT_NEAR(box.world[3][0], 1.0f, 1e-5f);
  EXPECT_NEAR(box.world[3][1], 2.0f, 1e-5f);
  EXPECT_NEAR(box.world[3][2], 3.0f, 1e-5f);
  // Crate is not rotated, so this element is just its x scale.
  EXPECT_NEAR(box.world[0][0], 2.0f, 1e-5f);
  EXPECT_EQ(box.material.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(box.material.texture, 0);
  // The scene sets castShadows on the renderer, yet it arrives with the draw's material.
  // receiveShadows is not set in the scene, so the next check covers its default.
  EXPECT_FALSE(box.material.castShadows);
  EXPECT_TRUE(box.material.receiveShadows);

  // UI in virtual units of the 1080x1920 reference, origin top-left, Y down.
  ASSERT_EQ(f.ui.size(), 1u);
  const UiQuad& bar = f.ui[0];
  // The centre is at 1080 / 2 = 540, and half the width of 600 is 300, which leaves 240.
  EXPECT_NEAR(bar.rect.x, 240.0f, 1e-3f);
  // Scene y of -800 is below the centre, so it is added once Y points down: 960 + 800 - 25 = 1735
  // for the top edge.
  EXPECT_NEAR(bar.rect.y, 960.0f + 800.0f - 25.0f, 1e-3f);
  EXPECT_NEAR(bar.rect.w, 600.0f, 1e-3f);
  EXPECT_NEAR(bar.rect.h, 50.0f, 1e-3f);
  // The scene gives only the type Filled and the amount; the direction and the origin are
  // defaults.
  EXPECT_EQ(bar.fill, FillMethod::Horizontal);
  EXPECT_EQ(bar.fillOrigin, FillOrigin::Left);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);
  EXPECT_EQ(bar.color, glm::vec4(1, 0, 0, 0.5f));
  ASSERT_EQ(f.uiTexts.size(), 1u);
  const UiText& score = f.uiTexts[0];
  EXPECT_EQ(score.text, "Score 42");
  // A view of the label's own text, not a copy.
  EXPECT_EQ(score.text.data(), Find("Canvas/Score")->GetComponent<Label>()->text.data());
  EXPECT_NEAR(score.rect.x, 340.0f, 1e-3f);
  // Scene y of +800 is above the centre and so is subtracted: 960 - 800 - 50 = 110 for the top
  // edge.
  EXPECT_NEAR(score.rect.y, 960.0f - 800.0f - 50.0f, 1e-3f);
  EXPECT_FLOAT_EQ(score.fontSize, 60.0f);
  EXPECT_EQ(score.align, TextAlign::TopLeft);
}

TEST_F(SceneExtractorTest, TheNewerShapesAndWavingClothReachTheFrameWithItsClock) {
  auto cloth = std::make_shared<fw::Material>();
  cloth->wave = 0.12f;
  Resources::Put<fw::Material>("materials/extractor_cloth", cloth);
  LoadScene(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Hat", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cone"}}]},
    {"name": "Ramp", "components": [{"type": "MeshRenderer", "fields": {"mesh": "wedge"}}]},
    {"name": "Stone", "components": [{"type": "MeshRenderer", "fields": {"mesh": "roundedbox",
                                                                         "materials": ["materials/extractor_cloth"]}}]}
  ]})");
  // Lets the clock run to about half a second before the first extraction, as 30 frames advance it
  // by 0.5 s.
  Frames(30);
  const RenderFrame& f = Extract();
  ASSERT_EQ(f.meshes.size(), 3u);
  // Draws come in the order of the objects in the scene. Cone is written with a capital and
  // roundedbox without, and both are recognised.
  EXPECT_EQ(f.meshes[0].shape, BuiltinMesh::Cone);
  EXPECT_EQ(f.meshes[1].shape, BuiltinMesh::Wedge);
  EXPECT_EQ(f.meshes[2].shape, BuiltinMesh::RoundedBox);
  EXPECT_FLOAT_EQ(f.meshes[0].material.wave, 0.0f);
  EXPECT_FLOAT_EQ(f.meshes[2].material.wave, 0.12f);
  // Cloth keeps moving while the game is paused (time scale 0) behind its panels.
  const float before = f.time;
  EXPECT_NEAR(before, 0.5f, 1e-3f);
  engine().time().timeScale = 0;
  Frames(30);
  // before is a copied float because f refers to frame_, which this call overwrites. With a clock
  // that obeyed timeScale the difference would be 0.
  EXPECT_NEAR(Extract().time, before + 0.5f, 1e-3f);
}

TEST_F(SceneExtractorTest, FollowsTheSceneFromFrameToFrame) {
  LoadScene(kScene);
  // The result is not looked at; it leaves old draws in frame_ so that the next extraction has
  // something to replace.
  Extract();
  GameObject* crate = Find("Crate");
  crate->transform()->SetPosition({5, 0, 0});
  Find("Hidden")->SetActive(true);
  Find("Sun")->GetComponent<Light>()->shadows = LightShadows::None;  // the shadow setting switched off
  // The frame's text is a view into this string, so after the assignment the old uiTexts must not
  // be read until Extract() has run again.
  Find("Canvas/Score")->GetComponent<Label>()->text = "Score 43";
  const RenderFrame& f = Extract();
  ASSERT_EQ(f.meshes.size(), 2u) << "the activated sphere joins, and the frame is not appended to";
  EXPECT_NEAR(f.meshes[0].world[3][0], 5.0f, 1e-5f);
  EXPECT_EQ(f.meshes[1].shape, BuiltinMesh::Sphere);
  EXPECT_FALSE(f.light.shadows);
  ASSERT_EQ(f.uiTexts.size(), 1u);
  EXPECT_EQ(f.uiTexts[0].text, "Score 43");

  // Switching off the parent is enough to remove both the label and the sprite from the frame.
  Find("Canvas")->SetActive(false);
  crate->SetActive(false);
  Find("Hidden")->SetActive(false);
  const RenderFrame& empty = Extract();
  EXPECT_TRUE(empty.meshes.empty());
  EXPECT_TRUE(empty.ui.empty());
  EXPECT_TRUE(empty.uiTexts.empty());
}

TEST_F(SceneExtractorTest, WithoutCameraOrLightOnlyAPlainBackgroundIsLeft) {
  // The renderer names neither a mesh nor a material, and it still gives one draw, even with no
  // camera in the scene.
  LoadScene(R"({"objects": [{"name": "Crate", "components": [{"type": "MeshRenderer"}]}]})");
  const RenderFrame& f = Extract();
  EXPECT_EQ(f.camera.clear, ClearMode::SolidColor);
  EXPECT_FALSE(f.light.shadows);
  ASSERT_EQ(f.meshes.size(), 1u);
  EXPECT_EQ(f.meshes[0].material.color, glm::vec4(1.0f)) << "no material draws plain white";
}

// Textures are uploaded once per texture object, again only after Apply(), and freed once the
// texture is gone; a sprite and a material sharing one texture share one upload.
TEST_F(SceneExtractorTest, TexturesAreUploadedOnceAndFollowTheirVersion) {
  auto tex = std::make_shared<Texture>(4, 2, Color{0, 1, 0, 1});
  tex->name = "green";
  // Clamp and Point must arrive at the upload as repeat and linear both false.
  tex->wrapMode = Texture::WrapMode::Clamp;
  tex->filterMode = Texture::FilterMode::Point;
  red_->mainTexture = Asset<Texture>(tex, "");
  LoadScene(kScene);
  // Set after loading, since the sprite exists only then. The crate's material already holds the
  // same texture object.
  Find("Canvas/Bar")->GetComponent<UiSprite>()->texture = Asset<Texture>(tex, "");

  const RenderFrame& f = Extract();
  ASSERT_EQ(gpu_.textures.size(), 1u);
  const FakeGpu::Tex& up = gpu_.textures.begin()->second;
  EXPECT_EQ(up.width, 4);
  EXPECT_EQ(up.height, 2);
  EXPECT_EQ(up.name, "green");
  EXPECT_FALSE(up.settings.repeat);
  EXPECT_FALSE(up.settings.linear);
  EXPECT_EQ(up.rgba, tex->rgba());
  const int id = gpu_.textures.begin()->first;
  EXPECT_EQ(f.meshes[0].material.texture, id);
  EXPECT_EQ(f.ui[0].texture, id);

  for (int i = 0; i < 3; ++i) Extract();
  // Four extractions with two users each have run by now, and still there is one create.
  EXPECT_EQ(gpu_.creates, 1);
  EXPECT_EQ(gpu_.updates, 0);

  tex->SetPixel(0, 0, Color{1, 1, 1, 1});
  Extract();
  EXPECT_EQ(gpu_.updates, 0) << "not applied yet";
  tex->Apply();
  // The second call has nothing new to send, so one Apply() must give one update and not two.
  Extract();
  Extract();
  EXPECT_EQ(gpu_.updates, 1);
  // Found under the old id, so the pixels were replaced in place and draws can go on using that
  // id.
  EXPECT_EQ(gpu_.textures.at(id).rgba, tex->rgba());

  // The material, the sprite and the local pointer each keep the texture alive, so all three have
  // to let go before it counts as gone.
  red_->mainTexture = {};
  Find("Canvas/Bar")->GetComponent<UiSprite>()->texture = {};
  tex.reset();
  Extract();
  extractor().Sweep();
  EXPECT_TRUE(gpu_.textures.empty()) << "the GPU copy of a texture that is gone is freed";
  EXPECT_EQ(extractor().cachedTextures(), 0u);
}

TEST_F(SceneExtractorTest, ModelsAreUploadedOnceWithNormalsWhereTheDataHasNone) {
  auto tri = std::make_shared<Model>();
  tri->name = "tri";
  tri->positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  tri->uvs = {{0, 0}, {0, 1}, {1, 0}};
  tri->indices = {0, 1, 2};
  // The mesh field takes a resource path like this one as well as the name of a built-in shape.
  Resources::Put<Model>("models/tri", tri);
  LoadScene(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/tri"}}]},
    {"name": "B", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/tri"}}]}
  ]})");
  const RenderFrame& f = Extract();
  // f still refers to frame_, so the checks below see this second pass, while meshCreates counts
  // both passes and both objects.
  Extract();
  ASSERT_EQ(f.meshes.size(), 2u);
  ASSERT_EQ(gpu_.meshes.size(), 1u);
  EXPECT_EQ(gpu_.meshCreates, 1);
  const auto& [id, mesh] = *gpu_.meshes.begin();
  EXPECT_EQ(f.meshes[0].model, id);
  EXPECT_EQ(f.meshes[1].model, id);
  ASSERT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
  // cross(b - a, c - a) for this winding points along -Z: the face looks at a camera behind it.
  for (const Vertex& v : mesh.vertices) {
    // Here b - a is (0, 1, 0) and c - a is (1, 0, 0), so the cross product is (0, 0, -1), already
    // of length 1.
    EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
  }
  EXPECT_EQ(mesh.vertices[1].uv, glm::vec2(0, 1));
}

TEST_F(SceneExtractorTest, ABrokenModelIsReportedOnceAndNotDrawn) {
  auto broken = std::make_shared<Model>();
  broken->name = "broken";
  broken->positions = {{0, 0, 0}};
  broken->indices = {0, 1, 2};  // points past the vertices
  Resources::Put<Model>("models/broken", broken);
  LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/broken"}}]}]})");
  // Starts before the first Extract(), because the message is expected during extraction and not
  // while the scene loads.
  LogCapture cap;
  const RenderFrame& f = Extract();
  Extract();
  EXPECT_TRUE(f.meshes.empty());
  EXPECT_EQ(gpu_.meshCreates, 0);
  EXPECT_TRUE(cap.Contains("model broken is not drawn"));
}

// The UI kit and the renderer both fit the 1080x1920 reference into the window and centre it, so a
// widget lands on the window where the UI kit's own hit test expects it, on any window shape.
TEST_F(SceneExtractorTest, UiLandsWhereTheUiKitHitTestsIt) {
  // Corner's pivot is its own top-right corner, so the anchor offset is directly its gap to the
  // window: 20 units from the right and 30 from the top.
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Corner", "components": [{"type": "UiSprite", "fields": {"width": 100, "height": 80, "pivot": "TopRight", "blocksTouches": true,
                                                                      "anchor": "TopRight", "anchorOffset": [-20, -30]}}]},
    {"name": "Middle", "position": [200, -100, 0], "components": [{"type": "UiSprite", "fields": {"width": 50, "height": 50, "blocksTouches": true}}]}
  ]}]})");
  const struct {
    // The smaller ratio sets the scale. For 1920x1080 that is 1080 / 1920 = 0.5625, so the
    // reference is 607.5 pixels wide with 656.25 left over on each side. Corner follows the window
    // and not the reference, so its rect there reaches past x = 1080.
    int w, h;
  } windows[] = {{540, 960}, {1080, 1920}, {1920, 1080}, {1000, 1000}, {333, 777}, {2560, 1080}};
  for (const auto& size : windows) {
    Screen::SetResolution(size.w, size.h);
    Frames(1);  // anchors are placed at the start of a frame
    const RenderFrame& f = Extract();
    ASSERT_EQ(f.ui.size(), 2u);
    VirtualScreen screen;
    screen.SetWindowSize(size.w, size.h);
    UiSystem& ui = UiSystem::Get();
    for (const UiQuad& q : f.ui) {
      // The quad's centre in window pixels (Y down) and the UI kit's hit test at that point.
      const glm::vec2 centre = screen.ToWindow(glm::vec2(q.rect.x + q.rect.w / 2, q.rect.y + q.rect.h / 2));
      // The hit test counts Y from the bottom, hence the flip. In a 1080x1920 window Middle's
      // centre is (740, 1060) from the top and is tested at (740, 860).
      const GameObject* hit = ui.HitTest({centre.x, static_cast<float>(size.h) - centre.y});
      ASSERT_NE(hit, nullptr) << size.w << "x" << size.h;
      EXPECT_TRUE(hit->name == "Corner" || hit->name == "Middle");
    }
    // The anchored sprite keeps its margins to the window's top-right corner.
    const Rect corner = screen.ToWindow(f.ui[0].rect);
    // Corner is listed first in the scene and so is ui[0]. Its margin scales with the window: 20
    // units are 11.25 pixels at 1920x1080.
    EXPECT_NEAR(static_cast<float>(size.w) - (corner.x + corner.w), 20.0f * screen.Scale(), 0.5f) << size.w << "x" << size.h;
    EXPECT_NEAR(corner.y, 30.0f * screen.Scale(), 0.5f) << size.w << "x" << size.h;
  }
}

}  // namespace
}  // namespace fw::render
