// The windowed frame as the app runs it, on a real GL context: the render step draws a scene from
// the test data, the simulated ad's placeholder covers it and closes on a tap of its button, and a
// steady frame (extraction, overlay text and drawing) makes no heap allocation. Needs a display
// (CTest runs this binary under Xvfb); without DISPLAY every test skips.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/AdPlaceholder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "tests/render/WindowedEngineTest.h"
#include "tests/support/CountingNew.h"

namespace fw::render {
namespace {

class RenderSystemSmokeTest : public test::WindowedEngineTest {
 protected:
  void SetUp() override {
    EngineConfig cfg;
    cfg.assetsDir = std::filesystem::path(FW_SOURCE_DIR) / "tests/render/data";
    PlatformOptions platform;
    platform.sdk.mediationAds.closeAutomatically = false;  // a player closes it, as in the windowed run
    OpenWindow(cfg, platform);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(engine_->scenes().LoadSceneNow("Boxes").ok);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      view_->SyncScreen();
      engine_->Step();
      window_->Present();
    }
  }
  // The last drawn frame's pixel at a fraction of the window (y from the top), read before
  // presenting.
  glm::ivec3 PixelAfterStep(float fx, float fy) {
    view_->SyncScreen();
    engine_->Step();
    const glm::ivec2 size = window_->DrawableSize();
    const auto px = ReadFramebuffer(size);
    window_->Present();
    const int x = static_cast<int>(fx * static_cast<float>(size.x));
    const int y = static_cast<int>(fy * static_cast<float>(size.y));
    const std::uint8_t* p = &px[static_cast<std::size_t>((y * size.x + x) * 4)];
    return {p[0], p[1], p[2]};
  }
};

TEST_F(RenderSystemSmokeTest, TheAdPlaceholderCoversTheGameUntilItsCloseButtonIsTapped) {
  sdk::SdkSuite& suite = *SdkSystem::Suite();
  suite.Mediation().InitializeSdk();
  Step(30);
  suite.Mediation().LoadInterstitial("interstitial-unit");
  Step(60);
  ASSERT_TRUE(suite.Mediation().IsInterstitialReady("interstitial-unit"));
  const glm::ivec3 tower = PixelAfterStep(0.5f, 0.5f);
  EXPECT_GT(tower.r, tower.g + 60) << "the red tower in the middle before the ad";

  suite.Mediation().ShowInterstitial("interstitial-unit");
  Step(2);
  ASSERT_TRUE(suite.CurrentAd().has_value());
  const glm::ivec3 covered = PixelAfterStep(0.02f, 0.5f);
  EXPECT_LT(covered.r + covered.g + covered.b, 120) << "the dark backdrop over the game";
  Step(180);  // three seconds, past the two an interstitial runs: without a tap it stays
  ASSERT_TRUE(suite.CurrentAd().has_value());

  // A tap elsewhere is swallowed; a tap on the close button closes the ad.
  const glm::vec2 windowSize = window_->WindowSize();
  EXPECT_TRUE(view_->TakeTouch(InputEventType::TouchBegan, windowSize * 0.5f));
  EXPECT_TRUE(view_->TakeTouch(InputEventType::TouchEnded, windowSize * 0.5f));
  Step();
  ASSERT_TRUE(suite.CurrentAd().has_value());
  const Rect close = renderer_->Screen().ToWindow(AdPlaceholder::CloseButton(renderer_->Screen().VisibleRect()));
  const glm::vec2 onClose = glm::vec2(close.x + close.w / 2, close.y + close.h / 2) / window_->PixelScale();
  EXPECT_TRUE(view_->TakeTouch(InputEventType::TouchBegan, onClose));
  EXPECT_TRUE(view_->TakeTouch(InputEventType::TouchEnded, onClose));
  Step(2);
  EXPECT_FALSE(suite.CurrentAd().has_value());
  EXPECT_FALSE(view_->TakeTouch(InputEventType::TouchBegan, onClose)) << "touches go to the game again";
  const glm::ivec3 after = PixelAfterStep(0.5f, 0.5f);
  EXPECT_GT(after.r, after.g + 60) << "the game shows again";
}

TEST_F(RenderSystemSmokeTest, SteadyFramesDrawWithoutAllocating) {
  if (!test::CountingHeapAllocations()) GTEST_SKIP() << "the address sanitizer owns operator new here";
  view_->ShowFrameTimes(true);
  long long renderAllocations = 0;
  for (int i = 0; i < 180; ++i) {
    Step();
    view_->AddFrameTimes(16.0, 2.0, 1.0);
    // The render step once more, counted: extraction, overlay text, drawing.
    const long long before = test::HeapAllocations();
    view_->OnRender();
    if (i >= 60) renderAllocations += test::HeapAllocations() - before;
  }
  EXPECT_EQ(renderAllocations, 0) << "heap allocations of 120 steady render steps";
  EXPECT_GT(renderer_->Stats().drawCalls, 5);
  EXPECT_GT(renderer_->Stats().glyphs, 5) << "the overlay and the label were drawn";
}

}  // namespace
}  // namespace fw::render
