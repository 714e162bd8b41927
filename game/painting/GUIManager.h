// The painting panel: the mode toggle (paint or decal) with its label, and the brush size slider.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/painting/TexturePainter.h"

namespace fw::game {

class GUIManager : public Component {
 public:
  FW_COMPONENT(GUIManager)
  static void Describe(TypeBuilder<GUIManager>& t);

  Ref<Label> guiTextMode;
  Ref<Slider> sizeSlider;
  Ref<TexturePainter> painter;

  // True: PAINT, false: DECAL.
  void SetBrushMode(bool newMode);
  void UpdateSizeSlider();

  // The label's text for a mode, with its markup ("<b>Mode:</b><color=orange>PAINT</color>").
  static std::string ModeText(Painter_BrushMode mode);
};

}  // namespace fw::game
