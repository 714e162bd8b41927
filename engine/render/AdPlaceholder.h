// The stand-in for a full-screen ad on the desktop: while the simulated ad network reports an ad on
// screen, a dark overlay covers the game with the ad's kind, a countdown with its progress bar and
// a close button. A tap that begins and ends on the close button asks to close the ad (the caller
// then calls SdkSuite::CloseCurrentAd); every other touch is swallowed, as a real ad would.
// Everything is in virtual UI units, so it is tested without a window.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/InputEvent.h"
#include "engine/render/RenderFrame.h"
#include "engine/sdk/SimulatedAds.h"

namespace fw::render {

class AdPlaceholder {
 public:
  // Above any order the UI kit hands out.
  static constexpr int kOrder = 1 << 28;

  // Adds the overlay for `ad` on top of the frame's UI. `visible` is the whole window in virtual
  // units (VirtualScreen::VisibleRect), so the overlay covers the margins too.
  void Append(const sdk::ShowingAd& ad, const Rect& visible, RenderFrame& frame);

  // A touch while the overlay shows, at a virtual point. True when the tap on the close button
  // is complete (ended on it after beginning on it).
  bool Touch(InputEventType phase, glm::vec2 virtualPoint);
  // The press on the close button is dropped (the ad went away, the touch was cancelled).
  void Reset() { pressed_ = false; }

  // Where the close button sits for a window showing `visible`; the reachable area is this rect.
  static Rect CloseButton(const Rect& visible);
  bool Pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  Rect close_;  // as last drawn
  // The texts the frame's views point at; rewritten in place, so a steady overlay allocates nothing.
  std::string title_;
  std::string countdown_;
};

}  // namespace fw::render
