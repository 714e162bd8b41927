// What Escape (or the phone's back button) does in the windowed run once no ad is showing: it
// taps the on-screen button a player would use to go back, so the game's own flow runs (its
// panels, sounds and analytics) instead of a shortcut around it.
//
// A candidate is an enabled Button on an active object that a tap at its centre would reach (the
// UI kit's hit test lands on it, so buttons under a modal panel do not count) and whose onClick
// binds a method matching one of `methods`. The patterns are tried in the order given; a pattern
// ending in '*' matches by prefix ("Close*" takes CloseRewardDialog). Among several reachable
// candidates for one pattern the one made last wins.
#pragma once

#include <span>
#include <string_view>

namespace fw {
class Button;
}

namespace fw::render {

// The button that Back would press now, or null.
Button* FindBackButton(std::span<const std::string_view> methods);
// Presses it (Button::Click); false when there is none.
bool PressBackButton(std::span<const std::string_view> methods);

}  // namespace fw::render
