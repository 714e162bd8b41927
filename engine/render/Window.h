// The SDL2 window with its OpenGL 3.3 core context (functions loaded by libepoxy). Portrait by
// default, resizable, high-DPI aware (the drawable size in pixels can exceed the window size in
// points), full-screen toggle, vsync, and a frame cap that takes over when vsync is unavailable
// or does not actually block (some virtual displays).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/InputEvent.h"
#include "engine/render/InputTranslator.h"

struct SDL_Window;

namespace fw::render {

struct WindowSettings {
  std::string title = "fourwalls";
  int width = 540;   // window points
  int height = 960;
  bool fullscreen = false;  // desktop full-screen (no mode change)
  bool vsync = true;
  int frameCap = 60;        // frames per second when vsync is off or unavailable; 0 = uncapped
  int msaaSamples = 4;      // 0 = off; falls back to 0 when the driver refuses
  bool hidden = false;      // for tests and screenshots without a visible window
};

class Window {
 public:
  // Null with `error` set when no display or no OpenGL 3.3 context is available; the caller
  // prints the message and exits with status 1.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 WindowSize() const;    // points; input positions use these
  glm::ivec2 DrawableSize() const;  // pixels; the renderer's viewport
  float PixelScale() const;         // drawable pixels per window point

  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  void SetTitle(const std::string& title);
  // Keeps the display from dimming and sleeping while on (the loading screen asks for it).
  void KeepAwake(bool on);

  // Drains SDL's queue into input records (the translator keeps the window size up to date).
  void PollEvents(std::vector<InputEvent>& out);
  InputTranslator& Input() { return input_; }

  // Shows the frame; sleeps out the rest of the frame period when the cap is in force.
  void Present();
  bool VsyncActive() const { return vsync_ && !capForced_; }

 private:
  Window() = default;
  void Cap();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  glm::ivec2 windowedSize_{0};  // to come back to when leaving full-screen
  bool vsync_ = false;
  bool capForced_ = false;  // vsync was accepted but swaps return at once
  bool keepAwake_ = true;  // SDL starts with the screen saver off
  int frameCap_ = 60;
  int refreshRate_ = 60;
  std::uint64_t lastPresent_ = 0;  // SDL performance counter
  std::uint64_t checkStart_ = 0;
  int checkFrames_ = 0;
  InputTranslator input_;
};

}  // namespace fw::render
