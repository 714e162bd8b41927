// fw-panel-shot: opens panels of the shipped battle scene in a real window by tapping UI objects
// (through the scripted input, as a finger would) and saves what the window shows, to look at them.
// Network time comes from a loopback server answering with the given Date header.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" fw-panel-shot OUT.png [--network-time TEXT|offline]
//       [--set-int KEY=VALUE]... [--away SECONDS] [--frames N] TAP_PATH...
//
// A looking tool, not a test.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/NetworkTimeServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/InternetTime.h"

using namespace fw;

// Parses the arguments, then brings up the window, renderer, engine and loopback time server, and
// loads the battle scene only once the clock, the time source and the saved values are in place.
// Each tap path is looked up and pressed in turn, so a later path may name something an earlier
// tap opened. The exit code is 2 for missing arguments or a scene that does not load, and 1 when
// the window, the renderer, the server, a tap or the save fails.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: fw-panel-shot OUT.png [--network-time TEXT|offline] [--set-int KEY=VALUE]... [--away S] "
                 "[--frames N] TAP...\n");
    return 2;
  }
  const std::string out = argv[1];
  std::string networkTime = "Tue, 15 Nov 1994 11:00:00 GMT";
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::string> taps;
  // Negative means not asked for; --away 0 still stores a time.
  double away = -1;
  int frames = 30;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--network-time") && i + 1 < argc) {
      networkTime = argv[++i];
    } else if (!std::strcmp(argv[i], "--set-int") && i + 1 < argc) {
      const std::string kv = argv[++i];
      // The first '=' ends the key: SomeKey=5 splits at index 7 into SomeKey and 5.
      const auto eq = kv.find('=');
      ints.emplace_back(kv.substr(0, eq), std::atoi(kv.substr(eq + 1).c_str()));
    } else if (!std::strcmp(argv[i], "--away") && i + 1 < argc) {
      away = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      taps.emplace_back(argv[i]);
    }
  }
  Log::SetConsoleLevel(LogLevel::Error);
  std::string error;
  auto window = render::Window::Create({}, error);
  // Without a window no renderer is tried, so the one null check below covers both and error keeps
  // the text of whichever failed.
  auto renderer = window ? render::Renderer::Create({}, error) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "fw-panel-shot: %s\n", error.c_str());
    return 1;
  }
  Engine engine(EngineConfig{});
  Platform::Install(engine, {});
  auto& view = engine.AddSystem<render::RenderSystem>(*renderer, *window);
  Clock::SetFixedNow(DateTime(1994, 11, 15, 12, 0, 0, DateTimeKind::Local));
  app::NetworkTimeServer server;
  if (!server.Start(error)) {
    std::fprintf(stderr, "fw-panel-shot: %s\n", error.c_str());
    return 1;
  }
  server.Answer(networkTime);
  game::InternetTime::SetTimeSourceOverride(networkTime == "offline" ? server.OfflineAddress() : server.Address());
  HttpClient::Instance().SetSettleBeforeFrame(true);
  for (const auto& [key, value] : ints) Prefs::SetInt(key, value);
  // The clock stands fixed at 12:00:00, so --away 3600 stores 11:00:00 of the same day.
  if (away >= 0) Prefs::SetDateTime("OfflineTimeValue", Clock::Now().AddSeconds(-away));
  if (!engine.scenes().LoadSceneNow("Battle").ok) return 2;
  auto step = [&] {
    view.SyncScreen();
    engine.Step();
    window->Present();
  };
  for (int i = 0; i < 5; ++i) step();
  for (const std::string& path : taps) {
    GameObject* go = engine.scenes().FindObject(path);
    Vec2 at;
    std::string why;
    if (!go || !UiSystem::Get().TapPoint(*go, at, why)) {
      std::fprintf(stderr, "fw-panel-shot: cannot tap %s: %s\n", path.c_str(), go ? why.c_str() : "no such object");
      return 1;
    }
    Input::Script().Tap(at);
    // At least one frame runs before done() is asked, then as many as the scripted tap still
    // needs.
    do step();
    while (!Input::Script().done());
    for (int i = 0; i < 3; ++i) step();
  }
  for (int i = 0; i < frames; ++i) step();
  // The last frame is drawn without step(), because the picture has to be read before Present:
  // after a swap the back buffer's content is undefined.
  view.SyncScreen();
  engine.Step();
  const bool saved = render::SaveScreenshot(out, window->DrawableSize());
  window->Present();
  engine.Quit();
  if (!saved) return 1;
  std::printf("saved %s\n", out.c_str());
  return 0;
}
