// Hands the front-end's input records to the engine's input service: touches (the mouse's left
// button among them) in Screen pixels with the origin at the bottom-left, the movement axes, and
// Escape / the back button as a press of KeyCode::Escape. Window commands (full screen, overlay,
// pause, quit, resize) are not input; the app handles those.
#pragma once

#include "engine/render/InputEvent.h"

namespace fw::render {

// `pixelScale` is drawable pixels per window point and `screenHeight` the Screen's height in
// those pixels (the window's drawable height). True when the record was input.
bool FeedInput(const InputEvent& event, float pixelScale, int screenHeight);

}  // namespace fw::render
