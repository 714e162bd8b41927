/*
 * Runs the drawing half of a frame and times it. OnRender draws the render-texture cameras,
 * extracts the scene into frame_, puts a showing ad on top and hands the result to the renderer;
 * AddFrameTimes later combines its two timings with those of the caller. Touches and the back
 * action go to the ad while one is showing.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>

#include "engine/camera/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace fw::render {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<sdk::ShowingAd> CurrentAd() {
  sdk::SdkSuite* suite = SdkSystem::Suite();
  return suite ? suite->CurrentAd() : std::nullopt;
}

}  // namespace

RenderSystem::RenderSystem(Renderer& renderer, Window& window)
    : renderer_(renderer), window_(window), extractor_(renderer), targets_(renderer, extractor_, window) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SyncScreen() {
  const glm::ivec2 size = window_.DrawableSize();
  Screen::SetResolution(size.x, size.y);
  window_.KeepAwake(Screen::sleepTimeout() == Screen::kNeverSleep);
}

void RenderSystem::OnFrameBegin() {
  // A press on the placeholder's close button does not outlive its ad.
  if (!CurrentAd()) ad_.Reset();
}

void RenderSystem::OnRender() {
  const Clock::time_point start = Clock::now();
  targets_.DrawAll();
  extractor_.Extract(frame_);
  if (const std::optional<sdk::ShowingAd> ad = CurrentAd()) {
    ad_.Append(*ad, renderer_.Screen().VisibleRect(), frame_);
  }
  extractMs_ = MsSince(start);

  const Clock::time_point drawStart = Clock::now();
  // Draw resets the statistics, so the overlay shows those of the draw before this one.
  renderer_.SetOverlay(showTimes_ ? times_.Text(renderer_.Stats()) : std::string_view());
  renderer_.Draw(frame_, window_.DrawableSize());
  drawMs_ = MsSince(drawStart);
}

void RenderSystem::AddFrameTimes(double frameMs, double stepMs, double presentMs) {
  FrameSample s;
  s.frame = frameMs;
  s.extract = extractMs_;
  s.draw = drawMs_;
  // The step contains the render work, so what is left is simulation: a 10 ms step with 2 ms
  // extracting and 3 ms drawing gives 5 ms. The clamp keeps timing noise from going negative.
  s.simulation = std::max(0.0, stepMs - extractMs_ - drawMs_);
  s.present = presentMs;
  times_.Add(s);
}

glm::vec2 RenderSystem::ToVirtual(glm::vec2 windowPoint) const {
  return renderer_.Screen().ToVirtual(windowPoint * window_.PixelScale());
}

glm::vec2 RenderSystem::ToScreen(glm::vec2 windowPoint) const {
  const glm::vec2 pixels = windowPoint * window_.PixelScale();
  // Flips Y: in a drawable 1920 pixels high, 100 from the top becomes 1820 from the bottom.
  return {pixels.x, static_cast<float>(window_.DrawableSize().y) - pixels.y};
}

bool RenderSystem::TakeTouch(InputEventType phase, glm::vec2 windowPoint) {
  if (!CurrentAd()) return false;
  if (ad_.Touch(phase, ToVirtual(windowPoint))) {
    if (sdk::SdkSuite* suite = SdkSystem::Suite()) suite->CloseCurrentAd();
  }
  // Taken even when the tap missed the close button, so the game gets no touches under an ad.
  return true;
}

bool RenderSystem::Back() {
  if (!CurrentAd()) return false;
  ad_.Reset();
  if (sdk::SdkSuite* suite = SdkSystem::Suite()) suite->CloseCurrentAd();
  return true;
}

}  // namespace fw::render
