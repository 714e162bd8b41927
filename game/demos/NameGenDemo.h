// Before its first frame, shows ten names from the generator on `nameGenObject` in the label on
// its own object, each after a line break.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "game/demos/NameGenerator.h"

namespace fw::game {

class NameGenDemo : public Component {
 public:
  FW_COMPONENT(NameGenDemo)
  static void Describe(TypeBuilder<NameGenDemo>& t);

  Ref<GameObject> nameGenObject;
  Ref<Label> txt;
  Ref<NameGenerator> namegen;

  void OnStart() override;
};

}  // namespace fw::game
