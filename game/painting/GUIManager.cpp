/*
 * Passes the painting screen's controls on to the painter. The mode switch also updates the label,
 * and each reference is checked first, so a screen without a label or slider still works.
 */
#include "game/painting/GUIManager.h"

namespace fw::game {

FW_REGISTER_COMPONENT(GUIManager)

void GUIManager::Describe(TypeBuilder<GUIManager>& t) {
  t.Field("guiTextMode", &GUIManager::guiTextMode)
      .Field("sizeSlider", &GUIManager::sizeSlider)
      .Field("painter", &GUIManager::painter)
      .Method("SetBrushMode", &GUIManager::SetBrushMode)
      .Method("UpdateSizeSlider", &GUIManager::UpdateSizeSlider);
}

// Builds rich text, so the label must interpret tags: PAINT shows in orange, any other mode as
// DECAL in purple.
std::string GUIManager::ModeText(Painter_BrushMode mode) {
  const bool paint = mode == Painter_BrushMode::PAINT;
  return std::string("<b>Mode:</b><color=") + (paint ? "orange" : "purple") + ">" + (paint ? "PAINT" : "DECAL") +
         "</color>";
}

void GUIManager::SetBrushMode(bool newMode) {
  const Painter_BrushMode mode = newMode ? Painter_BrushMode::PAINT : Painter_BrushMode::DECAL;
  if (guiTextMode) guiTextMode->SetText(ModeText(mode));
  if (painter) painter->SetBrushMode(mode);
}

void GUIManager::UpdateSizeSlider() {
  if (painter && sizeSlider) painter->SetBrushSize(sizeSlider->value());
}

}  // namespace fw::game
