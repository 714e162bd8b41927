// Frame dispatch and Instantiate costs of the scene engine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/CoreAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Instantiate.h"

namespace {

// Ticker is a minimal workload whose update only increments a counter, so what the benchmarks time
// is mostly the engine around it. Two of them update the same number of Tickers, once through
// Engine::Step and once by direct calls, and the gap between them is the dispatch cost. The others
// time copying a template tree that carries Tickers, and stepping an engine with no objects.
class Ticker : public fw::Component {
 public:
  FW_COMPONENT(Ticker)
  int ticks = 0;
  float weight = 1;
  fw::Ref<fw::GameObject> buddy;
  void OnUpdate() override { ++ticks; }
  static void Describe(fw::TypeBuilder<Ticker>& t) {
    t.Field("ticks", &Ticker::ticks).Field("weight", &Ticker::weight).Field("buddy", &Ticker::buddy);
  }
};

void Core_UpdateDispatch(benchmark::State& state) {
  fw::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) fw::CreateGameObject("o")->AddComponent<Ticker>();
  // An untimed first frame keeps the new components' start-up work out of the measurement.
  engine.Step();
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(Core_UpdateDispatch)->Name("Core/UpdateDispatch")->Arg(10000);

// The peer: the same virtual call over a plain vector of the same component objects, with no
// engine around it (the limit the frame dispatch is measured against).
void Core_PlainVirtualLoop(benchmark::State& state) {
  fw::Engine engine;
  const int n = static_cast<int>(state.range(0));
  std::vector<fw::Component*> objects;
  for (int i = 0; i < n; ++i) objects.push_back(fw::CreateGameObject("o")->AddComponent<Ticker>());
  for (auto _ : state) {
    for (fw::Component* o : objects) o->OnUpdate();
    // Makes the compiler assume memory is read here, so the ticks increments cannot be merged
    // across passes.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(Core_PlainVirtualLoop)->Name("Core/PlainVirtualLoop")->Arg(10000);

void Core_Instantiate(benchmark::State& state) {
  fw::Engine engine;
  fw::GameObject* root = engine.scenes().CreateTemplate("bench/tree");
  std::vector<fw::GameObject*> all{root};
  for (int i = 1; i < 20; ++i) {
    // Gives each object up to three children: objects 1 to 3 hang under 0, 4 to 6 under 1, and 19
    // under 6.
    fw::GameObject* parent = all[static_cast<std::size_t>(i - 1) / 3];
    fw::GameObject* child = engine.scenes().templates().CreateObject("n" + std::to_string(i), parent);
    all.push_back(child);
  }
  for (fw::GameObject* go : all) {
    for (int c = 0; c < 3; ++c) {
      auto* t = fw::CoreAccess::Attach(go, fw::ComponentType::Of<Ticker>());
      static_cast<Ticker*>(t)->buddy = all[static_cast<std::size_t>(c) % all.size()];
    }
  }
  for (auto _ : state) {
    fw::GameObject* copy = fw::Instantiate(root);
    benchmark::DoNotOptimize(copy);
    // Destroying the copy and stepping a frame happen off the clock, so copies do not pile up
    // between passes.
    state.PauseTiming();
    fw::Destroy(copy);
    engine.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(Core_Instantiate)->Name("Core/Instantiate")->Arg(20);

void Core_EmptySceneFrames(benchmark::State& state) {
  for (auto _ : state) {
    // The engine is built inside the loop, so its construction and teardown are timed too.
    fw::Engine engine;
    engine.RunFrames(static_cast<int>(state.range(0)));
  }
}
BENCHMARK(Core_EmptySceneFrames)->Name("Core/EmptySceneFrames")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
