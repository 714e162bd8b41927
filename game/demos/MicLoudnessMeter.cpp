/*
 * Reads the static loudness every frame, so it needs no reference to a MicInput and shows 0 until
 * one has measured something.
 */
#include "game/demos/MicLoudnessMeter.h"

#include <cmath>
#include <cstdio>

#include "game/demos/MicInput.h"

namespace fw::game {

FW_REGISTER_COMPONENT(MicLoudnessMeter)

void MicLoudnessMeter::Describe(TypeBuilder<MicLoudnessMeter>& t) {
  t.Field("bar", &MicLoudnessMeter::bar).Field("label", &MicLoudnessMeter::label);
}

void MicLoudnessMeter::OnUpdate() {
  const float level = MicInput::MicLoudness;
  // A peak power of 0.04 fills 0.2 of the bar.
  if (bar) bar->SetFillAmount(std::sqrt(std::max(level, 0.0f)));
  if (label) {
    char text[48];
    std::snprintf(text, sizeof text, "Microphone %.3f", static_cast<double>(level));
    label->SetText(text);
  }
}

}  // namespace fw::game
