/*
 * Turns a cursor position into short-lived brush marks. ProcessOsu casts a ray through the scene
 * camera, keeps the hits on the target, scales them by the collider's size and places a mark in
 * the container; enabling the object clears the marks left there.
 */
#include "game/hazards/OsuEditor.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Instantiate.h"

namespace fw::game {

namespace {
constexpr float kBrushRadiusSquared = 0.2f;
constexpr float kBrushSeconds = 3.0f;
}  // namespace

void OsuEditor::Describe(TypeBuilder<OsuEditor>& t) {
  t.Field("brushContainer", &OsuEditor::brushContainer)
      .Field("brushTemplate", &OsuEditor::brushTemplate)
      .Field("sceneCamera", &OsuEditor::sceneCamera)
      .Field("target", &OsuEditor::target)
      .Field("brushObj", &OsuEditor::brushObj)
      .Field("xX", &OsuEditor::xX)
      .Field("yY", &OsuEditor::yY)
      .Field("brushPos", &OsuEditor::brushPos);
}
FW_REGISTER_COMPONENT(OsuEditor)

void OsuEditor::OnEnable() {
  if (!brushContainer) return;
  // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
  for (Transform* child : std::vector<Transform*>(brushContainer->transform()->children()))
    Destroy(child->gameObject());
}

void OsuEditor::ProcessOsu(Vec3 cursorPos) {
  if (!gameObject()->activeInHierarchy() || !sceneCamera) return;
  cursorRay = sceneCamera->ScreenPointToRay(cursorPos);
  hits = Physics::RaycastAll(cursorRay);
  for (const RaycastHit& h : hits) {
    if (h.gameObject() != target.Get() || !h.collider) continue;
    hit = h;
    const Vec3 half = h.collider->bounds().size() * 0.5f;
    if (half.x <= 0 || half.y <= 0) continue;
    // Same as dividing by the full width: with a half width of 2, a hit at x = 1 gives 0.25.
    xX = h.point.x / half.x * 0.5f;
    yY = h.point.y / half.y * 0.5f;
    // The limit is a radius of about 0.447 in scaled units: (0.25, 0.25) sums to 0.125 and leaves
    // a mark, (0.4, 0.3) sums to 0.25 and does not.
    if (xX * xX + yY * yY > kBrushRadiusSquared || !brushTemplate || !brushContainer) continue;
    brushPos = Vec3(xX, yY, 0);
    GameObject* mark = Instantiate(brushTemplate.Get(), brushContainer->transform());
    if (!mark) continue;
    mark->transform()->localPosition = brushPos;
    brushObj = mark;
    Destroy(mark, kBrushSeconds);
  }
}

}  // namespace fw::game
