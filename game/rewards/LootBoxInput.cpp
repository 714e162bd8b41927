/*
 * Turns a press on the screen into the opening of the box under it. OnUpdate filters for the first
 * frame of a press, casts a ray from the grid's camera and then takes one of two paths: a plain
 * box is just tapped, while a box with a Chest is also checked against the keys held.
 */
#include "game/rewards/LootBoxInput.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/rewards/Chest.h"
#include "game/rewards/ChestsManager.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/LootBoxManager.h"
#include "game/rewards/LootBoxSelectAnimation.h"

namespace fw::game {

void LootBoxInput::Describe(TypeBuilder<LootBoxInput>& t) {
  t.Field("camLootBox", &LootBoxInput::camLootBox).Field("lootBoxManager", &LootBoxInput::lootBoxManager);
}
FW_REGISTER_COMPONENT(LootBoxInput)

void LootBoxInput::OnCreate() { lootBoxManager = gameObject()->GetComponent<LootBoxManager>(); }

void LootBoxInput::OnUpdate() {
  const bool began =
      Input::GetMouseButtonDown(0) || (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
  const LootBoxManager* manager = lootBoxManager;
  const Camera* cam = camLootBox;
  if (!began || !manager || !manager->IsShowBoxes() || !cam) return;
  // The touch position comes first; the mouse position serves when there is no touch.
  const Vec2 at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Vec2(Input::mousePosition());
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Vec3(at, 0)), &hit)) return;
  GameObject* go = hit.gameObject();
  auto* box = go ? go->GetComponent<LootBox>() : nullptr;
  if (!box) return;
  auto* chest = go->GetComponent<Chest>();
  // No check of isOpened is needed on this path, as Tap itself refuses an opened box.
  if (!chest) {
    box->Tap();
    return;
  }
  // A box that is a chest of the chest panel costs a key, paid as it opens, so quick taps never
  // open more chests than there were keys.
  if (box->isOpened || ChestsManager::Keys() <= 0) return;
  // Tap marks the box opened, so the check above stops a second press from reaching OnClick.
  box->Tap();
  chest->OnClick();
  if (LootBoxSelectAnimation* select = box->lootBoxSelectAnimation) select->SelectBox(box->transform(), {});
}

}  // namespace fw::game
