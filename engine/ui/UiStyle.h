// The one look of the UI kit, applied by the UiSystem when it makes draw items: plain panels and
// buttons (sprites without a picture) get rounded corners, a plain button stands on a darker lip
// that it sinks onto while pressed and greys out while disabled, and light text gets a soft dark
// shadow so it reads over a busy scene; no text is drawn smaller than a phone player can read.
// Pictures keep their own shape. Sizes are UI units of the 1080×1920 reference screen.
#pragma once

namespace fw {

struct UiStyle {
  float cornerRadius = 26.0f;      // plain sprites; capped at half the shorter side (dots turn round)
  float buttonLip = 10.0f;         // depth of the ledge under a plain button
  float lipShade = 0.55f;          // the ledge's colour: the face's times this
  float gloss = 0.08f;             // a plain button's face: this much lighter at the top, darker below
  float pressedShade = 0.82f;      // a pressed face's colour times this
  float disabledGrey = 0.75f;      // how far a disabled face moves towards its grey
  float disabledAlpha = 0.7f;      // and its alpha
  float textShadowOffset = 0.06f;  // of the font size, down and to the right
  float textShadowAlpha = 0.5f;    // of the text's alpha; only text lighter than mid-grey has one
  // A label's text is drawn at least this tall (its font size is the line height): 2.3 % of the
  // reference height, a line of about 14 pt on a 375 pt wide phone, above the 2.2 % the panels are
  // held to. Smaller sizes in data read as "as small as the style allows".
  float minTextSize = 44.0f;

  static const UiStyle& Default();
};

}  // namespace fw
