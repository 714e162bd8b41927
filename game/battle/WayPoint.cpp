/*
 * Keeps a path node's list of approaching mobs and its world pose. Both pose getters go through
 * Refresh, which reads the transform at most once per frame number, so a node moved later in that
 * frame is seen at its old place until the next one. Mobs are matched by object address, and an
 * entry whose object is gone reads as null.
 */
#include "game/battle/WayPoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

void WayPoint::Describe(TypeBuilder<WayPoint>& t) {
  t.Field("animState", &WayPoint::animState)
      .Field("isImmortal", &WayPoint::isImmortal)
      .Field("speedMultiplier", &WayPoint::speedMultiplier)
      .Field("myBots", &WayPoint::myBots)
      .Field("nextWaypoints", &WayPoint::nextWaypoints)
      .Field("colorForEditor", &WayPoint::colorForEditor);
}
FW_REGISTER_COMPONENT(WayPoint)

int WayPoint::Bots() const {
  return static_cast<int>(std::count_if(myBots.begin(), myBots.end(), [](const Ref<GameObject>& b) { return b.Get() != nullptr; }));
}

void WayPoint::Refresh() const {
  const std::int64_t frame = Time::frameCount();
  if (frame == cachedFrame_) return;
  cachedFrame_ = frame;
  cachedPosition_ = transform()->position();
  cachedHeading_ = transform()->eulerAngles().y;
}

Vec3 WayPoint::WorldPosition() const {
  Refresh();
  return cachedPosition_;
}

float WayPoint::WorldHeading() const {
  Refresh();
  return cachedHeading_;
}

void WayPoint::AddBot(GameObject* bot) {
  if (!bot) return;
  // Entries of mobs destroyed without leaving (none should be) are dropped here, so the list cannot grow.
  std::erase_if(myBots, [](const Ref<GameObject>& b) { return b.Get() == nullptr; });
  // The same mob added twice is held twice, and RemoveBot erases just the first match, so each add
  // needs its own remove.
  myBots.emplace_back(bot);
}

void WayPoint::RemoveBot(GameObject* bot) {
  auto it = std::find_if(myBots.begin(), myBots.end(), [bot](const Ref<GameObject>& b) { return b.Get() == bot; });
  if (it != myBots.end()) myBots.erase(it);
}

}  // namespace fw::game
