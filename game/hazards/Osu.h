// The tracing mini-game: points on screen that a cursor traces one by one; tracing the last calls
// GameController::WinBossMiniGame. The battle shows and hides its object (GameController::osu).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class Osu : public Component {
 public:
  FW_COMPONENT(Osu)

  struct OsuPoint {
    bool isOk = false;
    Ref<Transform> point;  // the point's marker
    static void DescribeRecord(TypeBuilder<OsuPoint>& t);
  };

  int totalOK = 0;
  std::vector<OsuPoint> osuPoints;
  Ref<GameController> gameController;
  float xX = 0;
  float yY = 0;

  void ProcessOsu(Transform* cursorPos);

  void OnEnable() override;
  static void Describe(TypeBuilder<Osu>& t);
};

}  // namespace fw::game
