// The game in a browser page: the windowed game stepped from the page's frame callback, its save
// folder on the browser's lasting storage (IndexedDB, copied from memory after every frame whose
// preferences reached the file), and a few calls for the page and its tests to read the game by.
// The page (web/shell.html) fills the screen with the canvas and resumes audio on the first touch.
// With ?crowd=N the battle fills one side with N walking mobs, the crowd the native measuring tool
// (fw-render-measure) draws, so the two builds' frame times can be compared on the same scene.
#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/WindowedGame.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "tests/support/BattleCrowd.h"

namespace fw::app {
namespace {

constexpr const char* kSaveFolder = "/save";  // IndexedDB-backed
constexpr const char* kDataFolder = "/data";  // preloaded with the page

// Sums over every frame since the game started, for a page to difference over a span of its own.
struct FrameMeter {
  long long frames = 0;
  double callbackMs = 0;  // the game's own work in the callback: input, step, draw submission
  double extractMs = 0;   // parts of callbackMs
  double drawMs = 0;
  long long drawCalls = 0;
  long long triangles = 0;
};

struct Host {
  std::unique_ptr<WindowedGame> game;
  int crowd = 0;  // mobs to fill the battle with (?crowd=N); 0: the game as a player gets it
  bool crowdStarted = false;
  // Samples a pixel (?msaa=N). A software rasterizer in the browser (the page's script asks which
  // one draws) would multisample on the CPU: several times the work of a frame, so none there.
  int msaa = -1;
  FrameMeter meter;
  bool storageReady = false;
  bool syncing = false;
  bool syncAgain = false;
  std::uint64_t writesSynced = 0;
  std::string answer;  // the last text handed to the page; valid until the next call
};

Host& TheHost() {
  static Host host;
  return host;
}

// One copy to IndexedDB at a time; changes made while one runs follow in the next.
void SyncStorage() {
  Host& h = TheHost();
  if (h.syncing) {
    h.syncAgain = true;
    return;
  }
  h.syncing = true;
  EM_ASM({
    FS.syncfs(
        false, function(err) {
          if (err) console.warn('fourwalls: saving to browser storage failed', err);
          Module._fw_web_synced();
        });
  });
}

// A query value with its %XX escapes (and '+' for space) undone.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The page address's query: ?autoplay=1&seed=3&scene=Battle&lang=ru&time=URL&trace=1&crowd=30 (the
// trace goes to /trace.jsonl in the page's memory, for a test to read). The page's script also
// reads ?dpr=N (web/shell.html).
Options PageOptions() {
  Options o;
  o.dataDir = kSaveFolder;
  o.assetsDir = kDataFolder;
  const char* query = emscripten_run_script_string("location.search || ''");
  std::string text = query ? query : "";
  if (!text.empty() && text[0] == '?') text.erase(0, 1);
  // A page reads the Date header of its own origin's answers; another origin's only when that
  // server exposes it (Access-Control-Expose-Headers: Date, as `scripts/web.sh serve` does on
  // /time). So the clock is the page's own server unless ?time= names another.
  o.timeSource = std::string(emscripten_run_script_string("location.origin")) + "/time";
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    const std::string key = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : Unescape(pair.substr(eq + 1));
    if (key == "autoplay") o.autoplay = value != "0";
    if (key == "seed") o.seed = std::strtoull(value.c_str(), nullptr, 10);
    if (key == "scene") o.scene = value;
    if (key == "lang") o.language = value;
    if (key == "time") o.timeSource = value;
    if (key == "trace" && value != "0") o.trace = "/trace.jsonl";
    if (key == "crowd") TheHost().crowd = std::atoi(value.c_str());
    if (key == "msaa") TheHost().msaa = std::atoi(value.c_str());
    start = end + 1;
  }
  return o;
}

// Once the battle runs: its level becomes the measuring crowd's, with a finger held on the crowd
// (as fw-render-measure sets it up), so strokes, trails and hit tests are part of every frame.
void StartCrowd(Host& h) {
  game::GameController* gc = game::GameController::Instance.Get();
  if (!gc || h.game->engine().scenes().active().name() != "Battle" || Time::frameCount() < 3) return;
  h.crowdStarted = true;
  if (!test::StartCrowdLevel({.mobs = h.crowd, .lanes = 12, .speed = 2, .everyTemplate = true})) {
    Log::Warning("fourwalls: the measuring crowd could not be placed in this scene");
    return;
  }
  if (Camera* cam = gc->myCamera.Get())
    InputSystem::Get().PushTouchDown(0, Vec2(cam->WorldToScreenPoint(Vec3(0, 1, -4.3f))));
  Log::Info("fourwalls: a crowd of " + std::to_string(h.crowd) + " mobs walks on side 0");
}

void Measure(Host& h, double start, double end) {
  FrameMeter& m = h.meter;
  ++m.frames;
  m.callbackMs += end - start;
  if (auto* view = Engine::Get().GetSystem<render::RenderSystem>()) {
    m.extractMs += view->lastExtractMs();
    m.drawMs += view->lastDrawMs();
  }
  m.drawCalls += h.game->renderer().Stats().drawCalls;
  m.triangles += h.game->renderer().Stats().triangles;
}

void Frame() {
  Host& h = TheHost();
  if (!h.storageReady) return;
  if (!h.game) {
    h.game = std::make_unique<WindowedGame>(PageOptions());
    render::WindowSettings settings;
    // The browser paces frames (requestAnimationFrame): no swap interval, no cap of our own.
    settings.vsync = false;
    settings.frameCap = 0;
    if (h.msaa < 0) h.msaa = EM_ASM_INT({ return Module.fwSoftwareGl ? 0 : 4; });
    settings.msaaSamples = h.msaa;
    settings.width = EM_ASM_INT({ return window.innerWidth; });
    settings.height = EM_ASM_INT({ return window.innerHeight; });
    if (!h.game->Start(&settings)) {
      emscripten_cancel_main_loop();
      EM_ASM({ Module.fwEnded($0); }, h.game->status());
    }
    return;
  }
  if (h.crowd > 0 && !h.crowdStarted) StartCrowd(h);
  const double start = emscripten_get_now();
  if (!h.game->Frame()) {
    emscripten_cancel_main_loop();
    EM_ASM({ Module.fwEnded($0); }, h.game->status());
    return;
  }
  Measure(h, start, emscripten_get_now());
  const std::uint64_t writes = Prefs::Store().fileWrites();
  if (writes != h.writesSynced) {
    h.writesSynced = writes;
    SyncStorage();
  }
}

// A screen point (pixels from the bottom-left) as page coordinates (CSS pixels from the top-left).
nlohmann::json PagePoint(Vec2 screen) {
  render::Window& window = TheHost().game->window();
  const float scale = window.PixelScale();
  return {{"x", screen.x / scale}, {"y", (static_cast<float>(window.DrawableSize().y) - screen.y) / scale}};
}

const char* Answer(const nlohmann::json& value) {
  Host& h = TheHost();
  h.answer = value.dump();
  return h.answer.c_str();
}

}  // namespace
}  // namespace fw::app

using fw::app::TheHost;

extern "C" {

EMSCRIPTEN_KEEPALIVE void fw_web_storage_ready() { TheHost().storageReady = true; }

EMSCRIPTEN_KEEPALIVE void fw_web_synced() {
  fw::app::Host& h = TheHost();
  h.syncing = false;
  EM_ASM({ Module.fwSyncs = (Module.fwSyncs || 0) + 1; });
  if (h.syncAgain) {
    h.syncAgain = false;
    fw::app::SyncStorage();
  }
}

// What a test reads the game by: the scene, the battle's level and kills, the mobs a finger could
// slash now (page coordinates), and the preference named by `pref`.
EMSCRIPTEN_KEEPALIVE const char* fw_web_probe(const char* pref) {
  using namespace fw;
  using namespace fw::game;
  fw::app::Host& h = TheHost();
  nlohmann::json state = {{"started", static_cast<bool>(h.game)}};
  if (!h.game || !Engine::TryGet()) return fw::app::Answer(state);
  state["scene"] = h.game->engine().scenes().active().name();
  state["frame"] = Time::frameCount();
  if (auto* view = Engine::Get().GetSystem<render::RenderSystem>()) {
    // Averages over the meter's window, as the native run logs them when it ends.
    const render::FrameSample avg = view->times().Average();
    state["frameMs"] = {{"frame", avg.frame}, {"simulation", avg.simulation}, {"rendering", avg.Rendering()}};
  }
  const fw::app::FrameMeter& m = h.meter;
  state["meter"] = {{"nowMs", emscripten_get_now()}, {"frames", m.frames}, {"callbackMs", m.callbackMs},
                    {"extractMs", m.extractMs},      {"drawMs", m.drawMs}, {"drawCalls", m.drawCalls},
                    {"triangles", m.triangles}};
  const glm::ivec2 pixels = h.game->window().DrawableSize();
  state["pixels"] = {pixels.x, pixels.y};
  state["msaa"] = h.msaa;
  if (h.crowd > 0) state["crowd"] = h.crowdStarted;
  if (pref && *pref) {
    switch (Prefs::Store().TypeOf(pref).value_or(PrefType::String)) {
      case PrefType::Int: state["pref"] = Prefs::Store().GetInt(pref); break;
      case PrefType::Float: state["pref"] = Prefs::Store().GetFloat(pref); break;
      case PrefType::String:
        if (Prefs::Store().HasKey(pref)) state["pref"] = Prefs::Store().GetString(pref);
        break;
    }
  }
  GameController* gc = GameController::Instance.Get();
  if (!gc) return fw::app::Answer(state);
  state["level"] = gc->currentLevel;
  state["gameOn"] = gc->isGameOn;
  state["mobsKilled"] = gc->mobsKilled;
  nlohmann::json mobs = nlohmann::json::array();
  Camera* cam = gc->myCamera.Get();
  if (cam && gc->botContainer) {
    for (Transform* child : gc->botContainer->children()) {
      const Enemy* e = child->gameObject()->GetComponent<Enemy>();
      if (!e || e->isKilled || e->isImmortal || e->mySide != gc->currentSide ||
          !child->gameObject()->activeInHierarchy())
        continue;
      const Vec3 s = cam->WorldToScreenPoint(e->transform()->position() + Vec3(0, 1, 0));
      if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(Screen::width()) ||
          s.y > static_cast<float>(Screen::height()))
        continue;
      nlohmann::json mob = fw::app::PagePoint(Vec2(s.x, s.y));
      mob["hp"] = e->HP;
      mobs.push_back(std::move(mob));
    }
  }
  state["mobs"] = std::move(mobs);
  return fw::app::Answer(state);
}

// Where a finger would tap the UI object at `path` (page coordinates), or why it could not.
EMSCRIPTEN_KEEPALIVE const char* fw_web_tap_point(const char* path) {
  using namespace fw;
  if (!TheHost().game || !Engine::TryGet()) return fw::app::Answer({{"why", "the game has not started"}});
  GameObject* go = TheHost().game->engine().scenes().FindObject(path);
  if (!go) return fw::app::Answer({{"why", "no such object"}});
  Vec2 at;
  std::string why;
  if (!UiSystem::Get().TapPoint(*go, at, why)) return fw::app::Answer({{"why", why}});
  return fw::app::Answer(fw::app::PagePoint(at));
}

}  // extern "C"

int main() {
  // The save folder lives in IndexedDB; the game starts once its last contents are back in memory.
  EM_ASM({
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(
        true, function(err) {
          if (err) console.warn('fourwalls: reading browser storage failed', err);
          Module._fw_web_storage_ready();
        });
  });
  emscripten_set_main_loop(fw::app::Frame, 0, false);
  return 0;
}
