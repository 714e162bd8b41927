// The battle scene of the data folder with the platform services installed, for the hazards' tests:
// levels started as a player starts them, bosses released by the real spawner, and a finger that
// drags over scene points and taps buttons through the engine's input.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "game/battle/Config.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "tests/support/TestSupport.h"

namespace fw::game::test {

class HazardScene : public fw::test::EngineTest {
 protected:
  void SetUp() override;
  // Loads the battle scene (set preferences before) and runs one frame.
  void Load(const PlatformOptions& options = {});
  // Starts a level whose every side holds `wave` (test mode of the game controller).
  void StartWave(const std::vector<Config::MobInfo>& wave);
  // Starts the next level: by tapping the start screen's play button while it shows, else from code.
  void StartFromScreen();
  static Config::MobInfo BossEntry(int templateIndex, int hp, float delay = 0.1f);
  // The live (not dying) mobs under the mob container.
  std::vector<Enemy*> Mobs() const;
  template <class T>
  std::vector<T*> Live() const {
    std::vector<T*> out;
    for (Enemy* e : Mobs())
      if (T* c = e->GetComponent<T>()) out.push_back(c);
    return out;
  }

  // Where a world point shows on the screen (pixels, origin bottom-left).
  Vec2 ScreenOf(const Vec3& world) const;
  // A drag through the given screen points, one frame per point, then the finger lifts (unless
  // `lift` is false) and one more frame runs.
  void Drag(const std::vector<Vec2>& points, bool lift = true);
  // Holds the finger on one screen point for `frames` frames, then lifts it.
  void Hold(Vec2 at, int frames);
  // Taps a button where it shows on the screen (the test helper's tap through the input).
  void Tap(GameObject* button);

  GameController* gc = nullptr;
};

}  // namespace fw::game::test
