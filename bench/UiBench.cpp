// Per-frame costs of the UI kit and the 3D drawables: listing what to draw (every frame, windowed)
// and hit-testing a touch (once per touch event), on a menu-sized and a crowded UI; collecting and
// simulating particles for a busy battle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxScene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"

namespace {

// `widgets` widgets in panels of 20, every fourth a button over a sprite, the rest labels and
// filled sprites; laid out on a grid covering the screen.
void BuildUi(int widgets) {
  fw::GameObject* canvas = fw::CreateGameObject("Canvas");
  canvas->AddComponent<fw::UiRoot>();
  fw::GameObject* panel = nullptr;
  for (int i = 0; i < widgets; ++i) {
    if (i % 20 == 0) {
      panel = fw::CreateGameObject("Panel", canvas);
      panel->AddComponent<fw::Panel>()->depth = i / 20;
    }
    // Appended rather than `"W" + ...`: GCC 12 warns falsely (-Wrestrict) on literal + string.
    std::string name = "W";
    name += std::to_string(i);
    fw::GameObject* go = fw::CreateGameObject(name, panel);
    go->transform()->localPosition = {static_cast<float>((i * 37) % 1000 - 500),
                                      static_cast<float>((i * 53) % 1800 - 900), 0};
    if (i % 4 == 0) {
      go->AddComponent<fw::UiSprite>();
      go->AddComponent<fw::Button>();
    } else if (i % 4 == 1) {
      auto* label = go->AddComponent<fw::Label>();
      label->text = "Level ";
      label->text += std::to_string(i);
    } else {
      auto* s = go->AddComponent<fw::UiSprite>();
      s->type = fw::UiSpriteType::Filled;
      s->SetFillAmount(0.5f);
    }
  }
}

void Ui_CollectDrawables(benchmark::State& state) {
  fw::Engine engine;
  BuildUi(static_cast<int>(state.range(0)));
  engine.Step();
  std::vector<fw::UiDrawItem> items;
  fw::UiSystem& ui = fw::UiSystem::Get();
  for (auto _ : state) {
    ui.CollectDrawables(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Ui_CollectDrawables)->Name("Ui/CollectDrawables")->Arg(100)->Arg(1000);

void Ui_HitTest(benchmark::State& state) {
  fw::Engine engine;
  BuildUi(static_cast<int>(state.range(0)));
  engine.Step();
  fw::UiSystem& ui = fw::UiSystem::Get();
  int i = 0;
  for (auto _ : state) {
    const fw::Vec2 p{static_cast<float>((i * 97) % 1080), static_cast<float>((i * 131) % 1920)};
    benchmark::DoNotOptimize(ui.HitTest(p));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Ui_HitTest)->Name("Ui/HitTest")->Arg(100)->Arg(1000);

// 30 mobs with a renderer each, 20 effects of 100 particles: one frame of simulation, then the
// renderer's collection.
void Gfx_ParticlesStepAndCollect(benchmark::State& state) {
  fw::Engine engine;
  for (int i = 0; i < 30; ++i) fw::CreateGameObject("Mob")->AddComponent<fw::MeshRenderer>()->mesh = "capsule";
  for (int i = 0; i < 20; ++i) {
    auto* ps = fw::CreateGameObject("Effect")->AddComponent<fw::ParticleSystem>();
    ps->rateOverTime = 100;
    ps->startLifetime = 1.0f;
    ps->gravityModifier = 1.0f;
  }
  for (int i = 0; i < 120; ++i) engine.Step();  // to the steady state of about 100 particles each
  fw::GfxFrame frame;
  for (auto _ : state) {
    engine.Step();
    fw::GfxScene::Collect(frame);
    benchmark::DoNotOptimize(frame.billboards.data());
  }
  state.counters["billboards"] = static_cast<double>(frame.billboards.size());
}
BENCHMARK(Gfx_ParticlesStepAndCollect)->Name("Gfx/ParticlesStepAndCollect/2000");

}  // namespace
