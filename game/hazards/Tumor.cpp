/*
 * Handles the look of a single tumour: the boss owns the materials, and the tumour applies them to
 * its own mesh when told to.
 */
#include "game/hazards/Tumor.h"

#include "engine/core/GameObject.h"
#include "game/hazards/Boss1.h"

namespace fw::game {

void Tumor::Describe(TypeBuilder<Tumor>& t) {
  t.Field("isExploded", &Tumor::isExploded)
      .Field("isTouched", &Tumor::isTouched)
      .Field("mr", &Tumor::mr)
      .Field("particleTouched", &Tumor::particleTouched);
}
FW_REGISTER_COMPONENT(Tumor)

void Tumor::OnStart() { mr = GetComponent<MeshRenderer>(); }

void Tumor::SetLook(const Asset<Material>& look) {
  // Falls back to a lookup because SetLook may be called before OnStart has filled mr.
  MeshRenderer* renderer = mr ? mr.Get() : GetComponent<MeshRenderer>();
  if (!renderer || !look) return;
  if (renderer->materials.empty()) renderer->materials.push_back(look);
  else renderer->materials[0] = look;
}

void Tumor::ShowTouched(ITumorBoss& boss) {
  if (particleTouched) particleTouched->SetActive(true);
  // Other kinds of tumour boss leave the material unchanged.
  if (auto* owner = dynamic_cast<Boss1*>(&boss)) SetLook(owner->tumorTouched);
}

}  // namespace fw::game
