// A holder of art references set in the scene: toy templates and the shop's preset. Nothing reads
// it; it keeps the art listed in one place.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
#include "game/rewards/ShopPreset.h"

namespace fw::game {

class ArtPreset : public Component {
 public:
  FW_COMPONENT(ArtPreset)
  std::vector<Ref<GameObject>> toyTemplates;
  Ref<ShopPreset> shopPreset;
  static void Describe(TypeBuilder<ArtPreset>& t);
};

}  // namespace fw::game
