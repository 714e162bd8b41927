// fw-render-measure: where a windowed battle frame's time goes. The battle scene with a crowd of
// mobs walking, climbing and turning on one side (the set-up of the Battle/SideMobs benchmark),
// drawn in a real window on the engine's fixed 60 Hz clock, uncapped; a finger held on the crowd.
// Prints the averages over the measured frames: simulation (the engine step without its render
// step), extraction, draw submission and presenting, the draw calls, and the heap allocations of a
// frame, counted with a global operator new counter. Where the driver counts pipeline work, a few
// frames more are drawn inside its counters: vertices and fragments shaded and primitives, figures
// that do not change with the machine's load as times do.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" fw-render-measure [--mobs N] [--frames N] [--no-shadows]
//                                                              [--msaa SAMPLES]
//
// A measuring tool, not a test: speed depends on the machine (llvmpipe under Xvfb here).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Light.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/battle/GameController.h"
#include "tests/support/BattleCrowd.h"
#include "tests/support/CountingNew.h"
#include "tests/support/WindowedBattle.h"

namespace {

using namespace fw;
using namespace fw::game;

// Runs `frames` frames inside the driver's pipeline statistics and prints their means; nothing
// when the driver has none.
void PrintPipelineWork(test::WindowedBattle& battle, int frames) {
  if (frames <= 0 || !epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return;
  const GLenum kinds[3] = {GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB,
                           GL_CLIPPING_INPUT_PRIMITIVES_ARB};
  GLuint queries[3];
  glGenQueries(3, queries);
  for (int k = 0; k < 3; ++k) glBeginQuery(kinds[k], queries[k]);
  for (int i = 0; i < frames; ++i) battle.RunFrame();
  GLuint64 counts[3] = {};
  for (int k = 0; k < 3; ++k) {
    glEndQuery(kinds[k]);
    glGetQueryObjectui64v(queries[k], GL_QUERY_RESULT, &counts[k]);
  }
  glDeleteQueries(3, queries);
  const double n = frames;
  std::printf("pipeline work per frame: %.0f vertices shaded, %.0f fragments shaded, %.0f primitives\n",
              static_cast<double>(counts[0]) / n, static_cast<double>(counts[1]) / n,
              static_cast<double>(counts[2]) / n);
}

}  // namespace

int main(int argc, char** argv) {
  int mobs = 30;
  int frames = 600;
  bool shadows = true;
  int msaa = -1;  // the window's default
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--mobs") && i + 1 < argc) {
      mobs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--no-shadows")) {
      shadows = false;
    } else if (!std::strcmp(argv[i], "--msaa") && i + 1 < argc) {
      msaa = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: fw-render-measure [--mobs N] [--frames N] [--no-shadows] [--msaa SAMPLES]\n");
      return 2;
    }
  }
  int failed = 0;
  auto battle = test::WindowedBattle::Open("fw-render-measure", &failed, [] { Prefs::SetInt("FirstMob", 0); }, msaa);
  if (!battle) return failed;
  Engine& engine = *battle->engine;
  render::RenderSystem& view = *battle->view;
  render::Renderer* renderer = battle->renderer.get();
  render::Window* window = battle->window.get();
  GameController* gc = GameController::Instance;
  if (!gc) return 2;
  // A level that releases nothing by itself: the crowd is all there is. Every template in turn,
  // walking slowly, so that the whole side keeps a mixed crowd in view.
  if (!test::StartCrowdLevel({.mobs = mobs, .lanes = 12, .speed = 2, .everyTemplate = true})) return 2;
  if (Light* sun = Light::Main(); sun && !shadows) sun->shadows = LightShadows::None;
  view.SyncScreen();
  engine.Step();
  const Vec2 onCrowd(gc->myCamera->WorldToScreenPoint(Vec3(0, 1, -4.3f)));
  InputSystem::Get().PushTouchDown(0, onCrowd);

  double sum[5] = {};  // frame, simulation, extract, draw, present
  long long allocations = 0, drawCalls = 0, triangles = 0;
  const int warmUp = 120;
  for (int i = 0; i < warmUp + frames; ++i) {
    const long long allocBefore = test::HeapAllocations();
    const test::WindowedBattle::FrameTimes f = battle->RunFrame();
    const long long allocAfter = test::HeapAllocations();
    if (i >= warmUp) {
      sum[0] += f.total();
      sum[1] += f.step - f.extract - f.draw;
      sum[2] += f.extract;
      sum[3] += f.draw;
      sum[4] += f.present;
      allocations += allocAfter - allocBefore;
      drawCalls += renderer->Stats().drawCalls;
      triangles += renderer->Stats().triangles;
    }
  }
  const double n = frames > 0 ? frames : 1;
  const double sim = sum[1] / n, render = (sum[2] + sum[3] + sum[4]) / n;
  std::printf("battle, %d mobs alive, %d frames, %dx%d pixels, shadows %s, multisampling %d asked\n",
              gc->botContainer->childCount(), frames, window->DrawableSize().x, window->DrawableSize().y,
              shadows ? "on" : "off", msaa >= 0 ? msaa : render::WindowSettings{}.msaaSamples);
  std::printf("frame %.2f ms: simulation %.3f ms (%.1f %%), rendering %.2f ms (extract %.3f, draw %.2f, present %.2f)\n",
              sum[0] / n, sim, 100.0 * sim / (sim + render), render, sum[2] / n, sum[3] / n, sum[4] / n);
  std::printf("draw calls %.1f per frame (%d shadow, %d ui), triangles %.0f\n", static_cast<double>(drawCalls) / n,
              renderer->Stats().shadowDrawCalls, renderer->Stats().uiDrawCalls, static_cast<double>(triangles) / n);
  if (test::CountingHeapAllocations()) {
    std::printf("heap allocations %.2f per frame (simulation and rendering together)\n",
                static_cast<double>(allocations) / n);
  }
  PrintPipelineWork(*battle, 10);
  return 0;
}
