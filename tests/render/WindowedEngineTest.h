// The fixture of the smoke tests that need a real GL context: a hidden 270×480 window, its
// renderer and an engine that draws through the RenderSystem. Needs a display (CTest runs these
// binaries under Xvfb); without DISPLAY the test skips.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace fw::test {

class WindowedEngineTest : public ::testing::Test {
 protected:
  // Called from a test's SetUp; on return either everything is open or a skip or failure is recorded.
  void OpenWindow(const EngineConfig& config, const PlatformOptions& platform,
                  int msaaSamples = render::WindowSettings{}.msaaSamples) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY; CTest runs these under Xvfb";
    render::WindowSettings ws;
    ws.width = 270;
    ws.height = 480;
    ws.vsync = false;
    ws.frameCap = 0;
    ws.hidden = true;
    ws.msaaSamples = msaaSamples;
    std::string error;
    window_ = render::Window::Create(ws, error);
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = render::Renderer::Create({}, error);
    ASSERT_NE(renderer_, nullptr) << error;
    engine_ = std::make_unique<Engine>(config);
    Platform::Install(*engine_, platform);
    view_ = &engine_->AddSystem<render::RenderSystem>(*renderer_, *window_);
  }
  // The engine goes before the renderer and the window it draws with.
  void TearDown() override {
    engine_.reset();
    renderer_.reset();
    window_.reset();
  }

  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<Engine> engine_;
  render::RenderSystem* view_ = nullptr;
};

}  // namespace fw::test
