#include "engine/render/Window.h"

#include "engine/render/Gl.h"
#include <SDL.h>

#include "engine/core/Log.h"

namespace fw::render {
namespace {

// Frames measured before deciding whether vsync really blocks.
constexpr int kVsyncCheckFrames = 30;

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            " (no display available; set DISPLAY or run with --headless)";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  // With no display SDL falls back to drivers that draw nowhere; a player would get a game that
  // runs unseen. Those are only taken when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    error = "cannot open a window: no display available (set DISPLAY, or run with --headless)";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMinVersion / 10);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinVersion % 10);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // A window needs no alpha; without this some drivers hand out RGBA and screenshots come out
  // half transparent.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (int samples : {settings.msaaSamples, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (w->window_) {
      w->context_ = SDL_GL_CreateContext(w->window_);
      if (w->context_) break;
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
    }
    if (samples == 0) break;
  }
  if (!w->window_ || !w->context_) {
    error = std::string(kGlEs ? "cannot create an OpenGL ES 3.0 (WebGL2) window: "
                              : "cannot create an OpenGL 3.3 core window: ") +
            SDL_GetError();
    return nullptr;  // the destructor quits the video subsystem
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (GlVersion() < kGlMinVersion) {
    error = "OpenGL 3.3 is not available (got " + std::to_string(GlVersion()) + ")";
    return nullptr;
  }
  w->fullscreen_ = settings.fullscreen;
  w->windowedSize_ = glm::ivec2(settings.width, settings.height);
  w->frameCap_ = settings.frameCap;
  w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    w->refreshRate_ = mode.refresh_rate;
  }
  const glm::ivec2 size = w->WindowSize();
  const glm::ivec2 pixels = w->DrawableSize();
  w->input_.SetWindowSize(size.x, size.y);
  Log::Info("Window: " + std::to_string(size.x) + "x" + std::to_string(size.y) + " points, " +
            std::to_string(pixels.x) + "x" + std::to_string(pixels.y) + " pixels, " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", vsync " +
            (w->vsync_ ? "on" : "off"));
  w->lastPresent_ = SDL_GetPerformanceCounter();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last user of SDL also shuts down what SDL started on its own (its D-Bus connection).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::PixelScale() const {
  const glm::ivec2 points = WindowSize();
  const glm::ivec2 pixels = DrawableSize();
  return points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (on) windowedSize_ = WindowSize();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Window: cannot switch full-screen: ") + SDL_GetError());
    return;
  }
  // Without a window manager nobody restores the old size; ask for it (a no-op when one does).
  if (!on && windowedSize_.x > 0) SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
  fullscreen_ = on;
}

void Window::KeepAwake(bool on) {
  if (on == keepAwake_) return;
  keepAwake_ = on;
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) input_.Translate(e, out);
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
  Cap();
}

void Window::Cap() {
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  std::uint64_t now = SDL_GetPerformanceCounter();
  if (vsync_ && !capForced_) {
    // Swaps under vsync take about a refresh period; if they return much faster the display
    // ignores the swap interval and the cap has to do the pacing.
    if (checkFrames_ == 0) checkStart_ = now;
    if (++checkFrames_ > kVsyncCheckFrames) {
      const double average = static_cast<double>(now - checkStart_) / static_cast<double>(freq) /
                             static_cast<double>(kVsyncCheckFrames);
      if (average < 0.5 / static_cast<double>(refreshRate_)) {
        capForced_ = true;
        Log::Info("Window: vsync does not block here; capping at " + std::to_string(frameCap_) +
                  " frames per second");
      }
      checkFrames_ = 0;
    }
    if (!capForced_) {
      lastPresent_ = now;
      return;
    }
  }
  if (frameCap_ > 0) {
    const std::uint64_t period = freq / static_cast<std::uint64_t>(frameCap_);
    const std::uint64_t due = lastPresent_ + period;
    if (now < due) {
      const auto ms = static_cast<Uint32>((due - now) * 1000 / freq);
      if (ms > 1) SDL_Delay(ms - 1);  // sleep coarse, then spin the last millisecond
      while ((now = SDL_GetPerformanceCounter()) < due) {
      }
    }
    // Falling far behind (a hitch) must not make the next frames rush to catch up.
    lastPresent_ = (now - due > period) ? now : due;
  } else {
    lastPresent_ = now;
  }
}

}  // namespace fw::render

