// A holder of shop art references set in the scene (outlines, originals and backgrounds of the
// shop's pictures, by sprite name). Nothing reads it; it keeps the art listed with the shop.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class ShopPreset : public Component {
 public:
  FW_COMPONENT(ShopPreset)
  std::vector<std::string> shopContur;
  std::vector<std::string> shopOriginal;
  std::vector<std::string> shopFon;
  static void Describe(TypeBuilder<ShopPreset>& t);
};

}  // namespace fw::game
