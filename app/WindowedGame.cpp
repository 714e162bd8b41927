#include "app/WindowedGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Haptics.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Platform.h"
#include "engine/render/BackButton.h"
#include "engine/render/DeviceBridges.h"
#include "engine/render/EngineAudioOutput.h"
#include "engine/render/InputFeed.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rumble.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlMicrophone.h"
#include "engine/render/Window.h"
#include "game/battle/AutoplayBot.h"

namespace fw::app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultScreenshotFrames = 180;
// A frame longer than this (a stall, a window drag) counts as this long, so the game does not
// jump ahead in one step.
constexpr double kMaxFrameSeconds = 0.1;
// What Escape / back presses when no ad is showing (see BackButton.h): a dialog's or window's
// close button first (leaves the current panel), else the pause menu's button that leaves the
// level, else the in-play pause button (so back pauses a level, and back again leaves it).
constexpr std::string_view kBackMethods[] = {"Close*", "FastGameOver", "Pause"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The game's vibration calls on SDL rumble (fw::Haptics lives in game/, SDL in engine/render).
class RumbleHaptics : public Haptics {
 public:
  explicit RumbleHaptics(render::Rumble& rumble) : rumble_(rumble) {}
  void Vibrate() override { rumble_.Play(kDefaultPulseMs); }
  void Vibrate(std::int64_t milliseconds) override { rumble_.Play(milliseconds); }
  void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override { rumble_.PlayPattern(pattern, repeat); }
  void Cancel() override { rumble_.Stop(); }

 private:
  static constexpr std::int64_t kDefaultPulseMs = 400;  // a phone's default vibration
  render::Rumble& rumble_;
};

// Installs the rumble device for the run and puts the logged no-op back at the end.
class HapticsInstall {
 public:
  explicit HapticsInstall(Haptics* device) { Haptics::Install(device); }
  ~HapticsInstall() { Haptics::Install(nullptr); }
  HapticsInstall(const HapticsInstall&) = delete;
  HapticsInstall& operator=(const HapticsInstall&) = delete;
};

}  // namespace

// Everything a windowed run holds, declared in the order it must be torn down backwards.
struct WindowedGame::State {
  State(const Options& options, ScenarioHook hook)
      : o(options), scenario(std::move(hook)), screenshot(!options.screenshot.empty()) {}

  Options o;
  ScenarioHook scenario;
  bool screenshot;
  EngineConfig cfg;
  std::unique_ptr<DataFolderLock> lock;
  std::ofstream dump;
  // Declared before the engine so they outlive it: the render system draws with them until the
  // engine tears its services down.
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  render::Rumble rumble;
  std::optional<RumbleHaptics> rumbleHaptics;
  std::optional<HapticsInstall> haptics;
  std::optional<Engine> engine;
  render::SdlUrlOpener urls;
  render::SdlLanguage language;
  std::optional<ScopedDevice<UrlOpener>> urlInstall;
  std::optional<ScopedDevice<SystemLanguage>> languageInstall;
  render::SdlMicrophone microphone;
  std::optional<ScopedDevice<Microphone>> microphoneInstall;
  render::RenderSystem* view = nullptr;
  // Declared after the engine, so it stops before the mixer goes.
  render::EngineAudioOutput audio;
  std::optional<game::AutoplayBot> bot;

  int screenshotFrames = kDefaultScreenshotFrames;
  std::vector<render::InputEvent> events;
  bool paused = false;
  bool over = false;
  bool saved = false;  // the screenshot was written
  int status = 0;
  int frames = 0;
  Clock::time_point last;

  bool Fail(int code) {
    status = code;
    over = true;
    return false;
  }
  bool End();
  bool SaveShot(const std::string& what);
  bool HandleEvents();
};

WindowedGame::WindowedGame(const Options& options, ScenarioHook scenario)
    : s_(std::make_unique<State>(options, std::move(scenario))) {}
WindowedGame::~WindowedGame() = default;

Engine& WindowedGame::engine() { return *s_->engine; }
render::Window& WindowedGame::window() { return *s_->window; }
render::Renderer& WindowedGame::renderer() { return *s_->renderer; }
bool WindowedGame::paused() const { return s_->paused; }
bool WindowedGame::screenshotSaved() const { return s_->saved; }
int WindowedGame::status() const { return s_->status; }

bool WindowedGame::Start(const render::WindowSettings* settings) {
  State& s = *s_;
  const Options& o = s.o;
  s.cfg = EngineConfigFor(o, false);
  // Taken before any window opens: a second copy of the game on this save says why and leaves.
  if (std::string busy = LockDataFolder(s.cfg, &s.lock); !busy.empty()) {
    std::cerr << "fourwalls: " << busy << "\n";
    // A player who started the game from a launcher sees no terminal; a screenshot run has no player.
    if (!s.screenshot) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "fourwalls", busy.c_str(), nullptr);
    return s.Fail(1);
  }
  if (!OpenDump(o, s.dump)) return s.Fail(2);
  render::WindowSettings ws = settings ? *settings : render::WindowSettings{};
  if (s.screenshot) {
    ws.hidden = true;
    ws.vsync = false;
    ws.frameCap = 0;
  }
  std::string error;
  s.window = render::Window::Create(ws, error);
  if (!s.window) {
    std::cerr << "fourwalls: " << error << "\n";
    return s.Fail(1);
  }
  s.renderer = render::Renderer::Create({}, error);
  if (!s.renderer) {
    std::cerr << "fourwalls: " << error << "\n";
    return s.Fail(1);
  }
  s.rumbleHaptics.emplace(s.rumble);
  // Only a device that can rumble replaces the logged no-op.
  s.haptics.emplace(!s.screenshot && s.rumble.Open() ? &*s.rumbleHaptics : nullptr);

  Engine& engine = s.engine.emplace(s.cfg);
  if (ReportStartupError(engine) || !OpenTrace(engine, o)) return s.Fail(2);
  // A screenshot steps a fixed clock; a scene loaded in the background must also end on the same
  // frame however busy the machine is, or the picture (and a scenario's next tap) would vary.
  if (s.screenshot) engine.scenes().SetDeterministicLoads(true);
  PlatformOptions platform;
  platform.dataDir = s.cfg.dataDir;
  // A player closes the placeholder ad with its button; a screenshot run has no player.
  platform.sdk.mediationAds.closeAutomatically = s.screenshot;
  platform.sdk.networkAds.closeAutomatically = s.screenshot;
  Platform::Install(engine, platform);
  ApplyTimeSource(o, s.screenshot);
  s.urlInstall.emplace(s.screenshot ? nullptr : &s.urls);  // a screenshot run opens nothing
  s.languageInstall.emplace(&s.language);
  if (!o.language.empty()) SystemLanguage::SetOverride(o.language);
  // The device's microphone, unless --mic names what it should hear (a screenshot hears the tone).
  s.microphoneInstall.emplace(o.mic.empty() && !s.screenshot ? &s.microphone : nullptr);
  if (std::string micError; !ScriptedMicrophone::DefaultDevice().Configure(o.mic, &micError)) {
    std::cerr << "fourwalls: " << micError << "\n";
    return s.Fail(2);
  }
  s.view = &engine.AddSystem<render::RenderSystem>(*s.renderer, *s.window);

  if (!s.screenshot) s.audio.Start(*AudioSystem::Of());

  // A scenario with --screenshot: its steps run in the window (each step draws), then the picture
  // is saved. Touch positions are the window's pixels.
  if (s.screenshot && !o.script.empty()) {
    s.view->SyncScreen();
    s.status = s.scenario ? s.scenario(engine) : 2;
    std::error_code ec;
    if (o.screenshot.has_parent_path()) std::filesystem::create_directories(o.screenshot.parent_path(), ec);
    s.saved = render::SaveScreenshot(o.screenshot.string(), s.window->DrawableSize());
    engine.Quit();
    s.over = true;
    if (!s.saved) return s.Fail(1);
    std::cout << "saved " << o.screenshot.string() << " after scenario " << o.script.string() << "\n";
    return false;
  }

  // Like a player, the bot starts in the first scene and plays once the battle has loaded.
  if (!LoadStartScene(engine, o.scene)) return s.Fail(2);

  // The bot plays through the engine's scripted input, alongside the mouse and keys.
  if (o.autoplay) s.bot.emplace(game::BotSkill::FromSeed(o.seed), o.seed);

  s.screenshotFrames = o.frames >= 0 ? o.frames : kDefaultScreenshotFrames;
  s.last = Clock::now();
  return true;
}

// False when the window asked to close.
bool WindowedGame::State::HandleEvents() {
  events.clear();
  window->PollEvents(events);
  for (const render::InputEvent& e : events) {
    switch (e.type) {
      case render::InputEventType::Quit: return false;
      case render::InputEventType::ToggleFullscreen: window->ToggleFullscreen(); break;
      case render::InputEventType::ToggleFrameTimeOverlay: view->ShowFrameTimes(!view->FrameTimesShown()); break;
      case render::InputEventType::Paused:
        if (!paused) {
          paused = true;
          engine->Pause(true);
          audio.Pause(true);
        }
        break;
      case render::InputEventType::Resumed:
        if (paused) {
          paused = false;
          engine->Pause(false);
          audio.Pause(false);
          last = Clock::now();  // the time away is not game time
        }
        break;
      case render::InputEventType::Back:
        if (view->Back()) break;  // it closed the ad on screen
        render::FeedInput(e, window->PixelScale(), window->DrawableSize().y);
        render::PressBackButton(kBackMethods);
        break;
      case render::InputEventType::TouchBegan:
      case render::InputEventType::TouchMoved:
      case render::InputEventType::TouchEnded:
      case render::InputEventType::TouchCanceled:
        // While an ad covers the screen its placeholder takes every touch; a touch the game saw
        // begin before the ad came up is cancelled for it (a cancel of an unknown touch is ignored).
        if (!view->TakeTouch(e.type, e.position)) {
          render::FeedInput(e, window->PixelScale(), window->DrawableSize().y);
        } else if (e.type == render::InputEventType::TouchEnded) {
          render::InputEvent cancel = e;
          cancel.type = render::InputEventType::TouchCanceled;
          render::FeedInput(cancel, window->PixelScale(), window->DrawableSize().y);
        }
        break;
      case render::InputEventType::AxesChanged:
        render::FeedInput(e, window->PixelScale(), window->DrawableSize().y);
        break;
      case render::InputEventType::WindowResized: break;  // the Screen follows the window in SyncScreen
    }
  }
  return true;
}

bool WindowedGame::State::SaveShot(const std::string& what) {
  std::error_code ec;
  if (o.screenshot.has_parent_path()) std::filesystem::create_directories(o.screenshot.parent_path(), ec);
  saved = render::SaveScreenshot(o.screenshot.string(), window->DrawableSize());
  WriteDump(*engine, dump);
  engine->Quit();
  over = true;
  if (!saved) return Fail(1);
  std::cout << "saved " << o.screenshot.string() << " after " << what << "\n";
  return false;
}

// After --frames, a closed window or SIGTERM (SDL turns it into the quit event).
bool WindowedGame::State::End() {
  WriteDump(*engine, dump);
  engine->Quit();
  over = true;
  const render::FrameSample avg = view->times().Average();
  Log::Info("Frame times over the last " + std::to_string(view->times().Count()) + " frames: frame " +
            std::to_string(avg.frame) + " ms, simulation " + std::to_string(avg.simulation) + " ms, render " +
            std::to_string(avg.Rendering()) + " ms");
  return false;
}

bool WindowedGame::Frame() {
  State& s = *s_;
  if (s.over) return false;
  if (!s.HandleEvents()) return s.End();
  // Minimised or in the background: nothing to draw and no game time passes.
  if (s.paused) return true;

  Engine& engine = *s.engine;
  const Clock::time_point frameStart = Clock::now();
  const double realDelta = std::chrono::duration<double>(frameStart - s.last).count();
  s.last = frameStart;
  // Screenshots step the headless clock, so a given --frames and --seed give the same picture.
  const double delta = s.screenshot ? s.cfg.frameStep : std::min(realDelta, kMaxFrameSeconds);
  s.view->SyncScreen();
  if (s.bot) s.bot->Tick();
  engine.Step(delta);
  s.rumble.Update(delta);
  const Clock::time_point stepped = Clock::now();
  ++s.frames;
  if (!engine.scenes().lastError().empty()) {
    std::cerr << "fourwalls: " << engine.scenes().lastError() << "\n";
    return s.Fail(2);
  }
  if (s.screenshot && s.frames >= s.screenshotFrames)
    return s.SaveShot(std::to_string(s.frames) + " frames of scene " + engine.scenes().active().name());
  s.window->Present();
  s.view->AddFrameTimes(realDelta * 1000.0, Ms(stepped - frameStart), Ms(Clock::now() - stepped));
  if (engine.quitRequested() || (s.o.frames >= 0 && s.frames >= s.o.frames)) return s.End();
  if (s.bot && !s.bot->failure().empty()) {
    std::cerr << "fourwalls: autoplay failed: " << Printable(s.bot->failure()) << "\n";
    WriteDump(engine, s.dump);
    engine.Quit();
    return s.Fail(1);
  }
  return true;
}

}  // namespace fw::app
