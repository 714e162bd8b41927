// The painting tool's costs: merging N marks into the 1024 x 1024 canvas on the CPU compositor (the
// hitch at the mark limit and on every save), a frame of a stroke (one mark placed under the
// finger) against an idle frame of the same scene.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/reflect/Instantiate.h"
#include "game/painting/TexturePainter.h"

namespace {

struct PaintingScene {
  std::unique_ptr<fw::Engine> engine;
  fw::game::TexturePainter* painter = nullptr;

  PaintingScene() {
    fw::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<fw::Engine>(cfg);
    if (!engine->scenes().LoadSceneNow("Painting").ok) return;
    engine->RunFrames(60);
    painter = engine->scenes().FindObject("PaintingTool/Painter")->GetComponent<fw::game::TexturePainter>();
    painter->MAX_BRUSH_COUNT = 1 << 30;  // no automatic merge in the middle of a measurement
  }
  // The marks a stroke leaves: brush copies spread over the canvas, as DoAction places them.
  void PlaceMarks(int n) {
    fw::Transform* container = painter->brushContainer->transform();
    for (int i = 0; i < n; ++i) {
      fw::GameObject* mark = fw::Instantiate(painter->brushTemplate.Get(), container);
      mark->transform()->localPosition = {fw::Random::Range(-0.5f, 0.5f), fw::Random::Range(-0.5f, 0.5f),
                                          -0.0001f * static_cast<float>(i)};
    }
    painter->brushCounter = n;
  }
  fw::Vec2 ModelCentre() const {
    const fw::Vec3 p = painter->sceneCamera->WorldToScreenPoint(
        engine->scenes().FindObject("PaintingTool/PaintModel")->transform()->position());
    return {p.x, p.y};
  }
};

void BM_PaintMerge(benchmark::State& state) {
  PaintingScene scene;
  if (!scene.painter) {
    state.SkipWithError("the Painting scene did not load");
    return;
  }
  const int marks = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    scene.PlaceMarks(marks);
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene.painter->SaveTexture());
    scene.engine->Step();  // the merged marks leave at the end of this frame
  }
  state.SetItemsProcessed(state.iterations() * marks);
}
BENCHMARK(BM_PaintMerge)->Name("Paint/Merge")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintStroke(benchmark::State& state) {
  PaintingScene scene;
  if (!scene.painter) {
    state.SkipWithError("the Painting scene did not load");
    return;
  }
  const fw::Vec2 c = scene.ModelCentre();
  fw::Input::Script().TouchDown(c);
  scene.engine->Step();
  int frame = 0;
  for (auto _ : state) {
    // Back and forth across the ball, one mark per frame.
    const float t = static_cast<float>(frame % 120) / 60.0f;
    fw::Input::Script().MoveTo(c + fw::Vec2((t < 1 ? t : 2 - t) * 300.0f - 150.0f, 0));
    scene.engine->Step();
    if (++frame % 5000 == 0) {
      state.PauseTiming();
      scene.painter->ClearAll();
      scene.engine->Step();
      state.ResumeTiming();
    }
  }
  state.counters["marks"] = static_cast<double>(scene.painter->brushCounter);
}
BENCHMARK(BM_PaintStroke)->Name("Paint/Stroke")->Unit(benchmark::kMicrosecond);

void BM_PaintEmptyFrame(benchmark::State& state) {
  PaintingScene scene;
  if (!scene.painter) {
    state.SkipWithError("the Painting scene did not load");
    return;
  }
  for (auto _ : state) scene.engine->Step();
}
BENCHMARK(BM_PaintEmptyFrame)->Name("Paint/EmptyFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
