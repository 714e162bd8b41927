/*
 * Keeps the score of a tracing round. Enabling the object starts a fresh round with all markers
 * shown, and ProcessOsu then hides each marker the cursor reaches, until the count matches the
 * number of points and the controller is told of the win.
 */
#include "game/hazards/Osu.h"

#include "engine/core/GameObject.h"
#include "game/battle/GameController.h"

namespace fw::game {

namespace {
constexpr float kTraceRadiusSquared = 0.001225f;  // 0.035 world units
}

void Osu::OsuPoint::DescribeRecord(TypeBuilder<OsuPoint>& t) {
  t.Field("isOk", &OsuPoint::isOk).Field("point", &OsuPoint::point);
}

void Osu::Describe(TypeBuilder<Osu>& t) {
  t.Field("totalOK", &Osu::totalOK)
      .Field("osuPoints", &Osu::osuPoints)
      .Field("gameController", &Osu::gameController)
      .Field("xX", &Osu::xX)
      .Field("yY", &Osu::yY);
}
FW_REGISTER_COMPONENT(Osu)

void Osu::OnEnable() {
  for (OsuPoint& p : osuPoints) {
    if (p.point) p.point->gameObject()->SetActive(true);
    p.isOk = false;
  }
  totalOK = 0;
  gameController = GameController::Instance;
}

void Osu::ProcessOsu(Transform* cursorPos) {
  if (!gameObject()->activeInHierarchy() || !cursorPos) return;
  const Vec3 cursor = cursorPos->position();
  for (OsuPoint& p : osuPoints) {
    if (p.isOk || !p.point) continue;
    const Vec3 at = p.point->position();
    xX = (at.x - cursor.x) * (at.x - cursor.x);
    yY = (at.y - cursor.y) * (at.y - cursor.y);
    // Squared distances spare a square root, and depth is ignored. Offsets of 0.02 and 0.02 give
    // 0.0008, a hit; 0.03 and 0.02 give 0.0013, a miss.
    if (xX + yY > kTraceRadiusSquared) continue;
    p.point->gameObject()->SetActive(false);
    p.isOk = true;
    totalOK += 1;
    if (totalOK == static_cast<int>(osuPoints.size()) && gameController) gameController->WinBossMiniGame();
  }
}

}  // namespace fw::game
