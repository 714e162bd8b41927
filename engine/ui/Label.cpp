#include "engine/ui/Label.h"

namespace fw {

FW_REGISTER_COMPONENT(Label)

void Label::Describe(TypeBuilder<Label>& t) {
  t.Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize)
      .Field("alignment", &Label::alignment)
      .Field("overflow", &Label::overflow)
      .Field("lineSpacing", &Label::lineSpacing)
      .Method("SetText", &Label::SetText);
}

}  // namespace fw
