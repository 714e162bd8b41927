// Render textures on a real GL context: the canvas camera's picture drawn by OpenGL into its
// framebuffer matches the CPU compositor's picture of the same scene, pixel for pixel within a few
// levels (sampling and rounding differ a little), and the model's material shows the framebuffer.
// Needs a display (CTest runs this binary under Xvfb); without DISPLAY every test skips.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera/RenderTargets.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/render/WindowedEngineTest.h"

namespace fw::render {
namespace {

class RenderTargetSmokeTest : public test::WindowedEngineTest {
 protected:
  // No multisampling: the framebuffer's picture is compared with the compositor's, pixel for pixel.
  void SetUp() override { OpenWindow(EngineConfig{}, PlatformOptions{}, 0); }
};

TEST_F(RenderTargetSmokeTest, TheFramebufferAndTheCpuCompositorDrawTheSamePicture) {
  auto rt = std::make_shared<RenderTexture>(256, 256);
  rt->name = "compare";
  Resources::Put<RenderTexture>("rendertextures/compare", rt);
  // A base picture of four coloured squares, as a merged painting would be.
  auto base = std::make_shared<Texture>(256, 256, Color::White());
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x < 128) != (y < 128)) base->SetPixel(x, y, Color{0.9f, 0.8f, 0.2f, 1});
  base->Apply();
  auto material = std::make_shared<fw::Material>();
  material->unlit = true;
  material->mainTexture = Asset<Texture>(base, "base");
  Resources::Put<fw::Material>("materials/compare_base", material);

  const LoadResult loaded = engine_->scenes().LoadSceneFromJson("Compare", Json::parse(R"({"objects": [
    {"name": "Cam", "layer": 8, "position": [0, 0, -1], "components": [{"type": "Camera", "fields": {
      "orthographic": true, "orthographicSize": 0.5, "nearClipPlane": 0.01, "farClipPlane": 5,
      "clearFlags": "SolidColor", "backgroundColor": "#ffffff", "cullingMask": 256,
      "targetTexture": "rendertextures/compare"}}]},
    {"name": "Base", "layer": 8, "position": [0, 0, 0.5], "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "quad", "materials": ["materials/compare_base"], "castShadows": false, "receiveShadows": false}}]},
    {"name": "Dot1", "layer": 8, "position": [-0.2, 0.1, 0], "scale": [3, 3, 3], "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "sprites/paint_dot", "size": [0.05, 0.05], "color": "#e02020"}}]},
    {"name": "Dot2", "layer": 8, "position": [-0.15, 0.12, -0.001], "scale": [3, 3, 3], "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "sprites/paint_dot", "size": [0.05, 0.05], "color": "#2050e066"}}]},
    {"name": "Star", "layer": 8, "position": [0.2, -0.2, -0.002], "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "sprites/paint_star", "size": [0.3, 0.3]}}]},
    {"name": "Elsewhere", "layer": 0, "position": [0, 0, 0], "components": [{"type": "SpriteRenderer",
      "fields": {"size": [1, 1], "color": "#000000"}}]}
  ]})"),
                                                                "compare.json");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  view_->SyncScreen();
  engine_->Step();

  CpuRenderTargets cpu;
  ASSERT_TRUE(cpu.Render(*rt));
  const std::vector<std::uint8_t> onCpu = rt->texture()->rgba();
  // The render step installed the GL backend; reading through it draws into the framebuffer.
  ASSERT_NE(dynamic_cast<GlRenderTargets*>(&RenderTargets::Backend()), nullptr);
  ASSERT_TRUE(RenderTargets::Backend().Render(*rt));
  const std::vector<std::uint8_t> onGpu = rt->texture()->rgba();
  ASSERT_EQ(onCpu.size(), onGpu.size());

  double sum = 0;
  int far = 0, coloured = 0;
  for (std::size_t i = 0; i < onCpu.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d =
          std::abs(static_cast<int>(onCpu[i + static_cast<std::size_t>(c)]) - onGpu[i + static_cast<std::size_t>(c)]);
      sum += d;
      worst = std::max(worst, d);
    }
    far += worst > 24 ? 1 : 0;
    coloured += onGpu[i + 2] < 100 ? 1 : 0;  // yellow squares, red dot, star
  }
  const double pixels = static_cast<double>(onCpu.size() / 4);
  EXPECT_LT(sum / (pixels * 3), 1.0) << "mean difference per channel";
  EXPECT_LT(far / pixels, 0.005) << far << " pixels differ by more than 24 levels";
  EXPECT_GT(coloured / pixels, 0.4);  // the picture is not blank on either side
  // The sprite on the main layer is not in the canvas: the centre shows the base's corner colours.
  EXPECT_GT(onGpu[(128 * 256 + 64) * 4 + 0], 200);
}

}  // namespace
}  // namespace fw::render
