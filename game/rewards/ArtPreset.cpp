/*
 * Exposes the component's two references by name and registers the component type.
 */
#include "game/rewards/ArtPreset.h"

namespace fw::game {

void ArtPreset::Describe(TypeBuilder<ArtPreset>& t) {
  t.Field("toyTemplates", &ArtPreset::toyTemplates).Field("shopPreset", &ArtPreset::shopPreset);
}
FW_REGISTER_COMPONENT(ArtPreset)

}  // namespace fw::game
