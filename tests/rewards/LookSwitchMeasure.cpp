// fw-look-switch-measure: what switching the location look costs a windowed frame. The battle scene
// plays a level in a real window on the engine's fixed 60 Hz clock, uncapped; every half second the
// SkinManager dresses it in the next location (sky texture, ground and crack atlas offsets, the
// tower's layer meshes), as a new level does. Prints the frame time of every switch frame (split
// into the engine step with its extraction and draw, and presenting) against the frames around it:
// the textures and meshes of every location are uploaded ahead (GfxSystem::Preload), so the first
// round of switches costs what later ones do.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" fw-look-switch-measure [--rounds N]
//
// A measuring tool, not a test: speed depends on the machine (llvmpipe under Xvfb here).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "game/rewards/SkinManager.h"
#include "tests/support/WindowedBattle.h"

namespace {

using namespace fw;
using namespace fw::game;
}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: fw-look-switch-measure [--rounds N]\n");
      return 2;
    }
  }
  int failed = 0;
  auto battle = test::WindowedBattle::Open("fw-look-switch-measure", &failed);
  if (!battle) return failed;
  render::Window* window = battle->window.get();
  GameController* gc = GameController::Instance;
  SkinManager* skins = SkinManager::Instance;
  if (!gc || !skins || skins->LocationCount() == 0) return 2;
  gc->myTower->maxHP = 1 << 30;
  gc->StartNewGame();

  using Frame = test::WindowedBattle::FrameTimes;
  auto runFrame = [&] { return battle->RunFrame(); };
  for (int i = 0; i < 120; ++i) runFrame();

  const int locations = skins->LocationCount();
  std::vector<Frame> steady;
  double worstSwitch = 0, worstFirst = 0, worstLater = 0, worstSwitchExtract = 0;
  std::printf("location switches in the windowed battle, %dx%d pixels, %d locations\n", window->DrawableSize().x,
              window->DrawableSize().y, locations);
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < locations; ++k) {
      // The next level's look, applied where a level start applies it: in the frame's updates.
      gc->currentLevel += 1;
      skins->RandomLocation();
      const Frame sw = runFrame();
      const Frame after = runFrame();
      for (int i = 0; i < 28; ++i) steady.push_back(runFrame());
      std::printf("round %d, location %d: switch frame %.2f ms (step %.2f: extract %.2f, draw %.2f; present %.2f), next frame %.2f ms\n",
                  round + 1, skins->currentLocation, sw.total(), sw.step, sw.extract, sw.draw, sw.present, after.total());
      worstSwitch = std::max(worstSwitch, sw.total());
      worstSwitchExtract = std::max(worstSwitchExtract, sw.extract);
      (round == 0 ? worstFirst : worstLater) = std::max(round == 0 ? worstFirst : worstLater, sw.total());
    }
  }
  double sum = 0, worst = 0, extract = 0;
  for (const Frame& f : steady) {
    sum += f.total();
    worst = std::max(worst, f.total());
    extract += f.extract;
  }
  const double n = static_cast<double>(steady.size());
  std::printf("steady frames between switches: mean %.2f ms (extract %.2f ms), worst %.2f ms (%zu frames)\n", sum / n, extract / n, worst,
              steady.size());
  std::printf("switch frames: worst extract %.2f ms (the switch's own work: new references, uploads)\n", worstSwitchExtract);
  std::printf("switch frames: worst %.2f ms (first round of locations: %.2f ms; later rounds: %.2f ms)\n", worstSwitch, worstFirst,
              rounds > 1 ? worstLater : 0.0);
  return 0;
}
