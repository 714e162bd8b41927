#include "app/WindowedRun.h"
#include "app/ScenarioRunner.h"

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
#include <thread>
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

int RunWindowed(const Options& o) {
  const bool screenshot = !o.screenshot.empty();
  EngineConfig cfg = EngineConfigFor(o, false);
  // Taken before any window opens: a second copy of the game on this save says why and leaves.
  std::unique_ptr<DataFolderLock> lock;
  if (std::string busy = LockDataFolder(cfg, &lock); !busy.empty()) {
    std::cerr << "fourwalls: " << busy << "\n";
    // A player who started the game from a launcher sees no terminal; a screenshot run has no player.
    if (!screenshot) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "fourwalls", busy.c_str(), nullptr);
    return 1;
  }
  std::ofstream dump;
  if (!OpenDump(o, dump)) return 2;
  render::WindowSettings ws;
  if (screenshot) {
    ws.hidden = true;
    ws.vsync = false;
    ws.frameCap = 0;
  }
  std::string error;
  // Declared before the engine so they outlive it: the render system draws with them until the
  // engine tears its services down.
  std::unique_ptr<render::Window> window = render::Window::Create(ws, error);
  if (!window) {
    std::cerr << "fourwalls: " << error << "\n";
    return 1;
  }
  std::unique_ptr<render::Renderer> renderer = render::Renderer::Create({}, error);
  if (!renderer) {
    std::cerr << "fourwalls: " << error << "\n";
    return 1;
  }
  render::Rumble rumble;
  RumbleHaptics rumbleHaptics(rumble);
  // Only a device that can rumble replaces the logged no-op.
  HapticsInstall haptics(!screenshot && rumble.Open() ? &rumbleHaptics : nullptr);

  Engine engine(cfg);
  if (ReportStartupError(engine) || !OpenTrace(engine, o)) return 2;
  PlatformOptions platform;
  platform.dataDir = cfg.dataDir;
  // A player closes the placeholder ad with its button; a screenshot run has no player.
  platform.sdk.mediationAds.closeAutomatically = screenshot;
  platform.sdk.networkAds.closeAutomatically = screenshot;
  Platform::Install(engine, platform);
  ApplyTimeSource(o, screenshot);
  render::SdlUrlOpener urls;
  render::SdlLanguage language;
  ScopedDevice<UrlOpener> urlInstall(screenshot ? nullptr : &urls);  // a screenshot run opens nothing
  ScopedDevice<SystemLanguage> languageInstall(&language);
  if (!o.language.empty()) SystemLanguage::SetOverride(o.language);
  // The device's microphone, unless --mic names what it should hear (a screenshot hears the tone).
  render::SdlMicrophone microphone;
  ScopedDevice<Microphone> microphoneInstall(o.mic.empty() && !screenshot ? &microphone : nullptr);
  if (std::string micError; !ScriptedMicrophone::DefaultDevice().Configure(o.mic, &micError)) {
    std::cerr << "fourwalls: " << micError << "\n";
    return 2;
  }
  render::RenderSystem& view = engine.AddSystem<render::RenderSystem>(*renderer, *window);

  // Declared after the engine, so it stops before the mixer goes.
  render::EngineAudioOutput audio;
  if (!screenshot) audio.Start(*AudioSystem::Of());

  // A scenario with --screenshot: its steps run in the window (each step draws), then the picture
  // is saved. Touch positions are the window's pixels.
  if (screenshot && !o.script.empty()) {
    view.SyncScreen();
    ScenarioRunner runner(engine, std::cout);
    const int status = runner.RunFile(o.script, o.scene);
    std::error_code ec;
    if (o.screenshot.has_parent_path()) std::filesystem::create_directories(o.screenshot.parent_path(), ec);
    const bool saved = render::SaveScreenshot(o.screenshot.string(), window->DrawableSize());
    engine.Quit();
    if (!saved) return 1;
    std::cout << "saved " << o.screenshot.string() << " after scenario " << o.script.string() << "\n";
    // Where the scenario's regions lie on the picture, for the screenshot checker.
    if (!runner.regions().empty()) {
      std::filesystem::path layout = o.screenshot;
      layout += ".layout";
      if (!runner.WriteRegions(layout)) return 1;
    }
    return status;
  }

  // Like a player, the bot starts in the first scene and plays once the battle has loaded.
  if (!LoadStartScene(engine, o.scene)) return 2;

  // The bot plays through the engine's scripted input, alongside the mouse and keys.
  std::optional<game::AutoplayBot> bot;
  if (o.autoplay) bot.emplace(game::BotSkill::FromSeed(o.seed), o.seed);

  const int screenshotFrames = o.frames >= 0 ? o.frames : kDefaultScreenshotFrames;
  std::vector<render::InputEvent> events;
  bool running = true;
  bool paused = false;
  int frames = 0;
  Clock::time_point last = Clock::now();
  while (running) {
    events.clear();
    window->PollEvents(events);
    for (const render::InputEvent& e : events) {
      switch (e.type) {
        case render::InputEventType::Quit: running = false; break;
        case render::InputEventType::ToggleFullscreen: window->ToggleFullscreen(); break;
        case render::InputEventType::ToggleFrameTimeOverlay: view.ShowFrameTimes(!view.FrameTimesShown()); break;
        case render::InputEventType::Paused:
          if (!paused) {
            paused = true;
            engine.Pause(true);
            audio.Pause(true);
          }
          break;
        case render::InputEventType::Resumed:
          if (paused) {
            paused = false;
            engine.Pause(false);
            audio.Pause(false);
            last = Clock::now();  // the time away is not game time
          }
          break;
        case render::InputEventType::Back:
          if (view.Back()) break;  // it closed the ad on screen
          render::FeedInput(e, window->PixelScale(), window->DrawableSize().y);
          render::PressBackButton(kBackMethods);
          break;
        case render::InputEventType::TouchBegan:
        case render::InputEventType::TouchMoved:
        case render::InputEventType::TouchEnded:
        case render::InputEventType::TouchCanceled:
          // While an ad covers the screen its placeholder takes every touch; a touch the game saw
          // begin before the ad came up is cancelled for it (a cancel of an unknown touch is ignored).
          if (!view.TakeTouch(e.type, e.position)) {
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
    if (!running) break;
    if (paused) {
      // Minimised or in the background: nothing to draw and no game time passes.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }

    const Clock::time_point frameStart = Clock::now();
    const double realDelta = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    // Screenshots step the headless clock, so a given --frames and --seed give the same picture.
    const double delta = screenshot ? cfg.frameStep : std::min(realDelta, kMaxFrameSeconds);
    view.SyncScreen();
    if (bot) bot->Tick();
    engine.Step(delta);
    rumble.Update(delta);
    const Clock::time_point stepped = Clock::now();
    ++frames;
    if (!engine.scenes().lastError().empty()) {
      std::cerr << "fourwalls: " << engine.scenes().lastError() << "\n";
      return 2;
    }
    if (screenshot && frames >= screenshotFrames) {
      std::error_code ec;
      if (o.screenshot.has_parent_path()) std::filesystem::create_directories(o.screenshot.parent_path(), ec);
      const bool saved = render::SaveScreenshot(o.screenshot.string(), window->DrawableSize());
      WriteDump(engine, dump);
      engine.Quit();
      if (!saved) return 1;
      std::cout << "saved " << o.screenshot.string() << " after " << frames << " frames of scene "
                << engine.scenes().active().name() << "\n";
      break;
    }
    window->Present();
    view.AddFrameTimes(realDelta * 1000.0, Ms(stepped - frameStart), Ms(Clock::now() - stepped));
    if (engine.quitRequested()) running = false;
    if (o.frames >= 0 && frames >= o.frames) running = false;
    if (bot && !bot->failure().empty()) {
      std::cerr << "fourwalls: autoplay failed: " << Printable(bot->failure()) << "\n";
      WriteDump(engine, dump);
      engine.Quit();
      return 1;
    }
  }
  // After --frames, a closed window or SIGTERM (SDL turns it into the quit event).
  WriteDump(engine, dump);
  engine.Quit();
  const render::FrameSample avg = view.times().Average();
  Log::Info("Frame times over the last " + std::to_string(view.times().Count()) + " frames: frame " +
            std::to_string(avg.frame) + " ms, simulation " + std::to_string(avg.simulation) + " ms, render " +
            std::to_string(avg.Rendering()) + " ms");
  return 0;
}

}  // namespace fw::app
