/*
 * Draws a simulated ad as quads and texts added to a frame, and reports when a tap on its close
 * button is complete. Append builds the whole overlay anew on each call and stores the close
 * button's rect, which Touch then tests. In return, Touch sets the pressed state that Append shows
 * as a brighter button.
 */
#include "engine/render/AdPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fw::render {
namespace {

constexpr float kCloseSize = 150.0f;
constexpr float kCloseMargin = 40.0f;
constexpr glm::vec4 kRewardedPanel{0.36f, 0.18f, 0.55f, 1.0f};
constexpr glm::vec4 kInterstitialPanel{0.10f, 0.42f, 0.48f, 1.0f};

// The frame keeps a view of the text, so pass a literal or a member string, not a temporary.
UiText Text(std::string_view text, Rect rect, float size, glm::vec4 color, int order) {
  UiText t;
  t.text = text;
  t.rect = rect;
  t.fontSize = size;
  t.color = color;
  t.align = TextAlign::Center;
  t.order = order;
  return t;
}

UiQuad Quad(Rect rect, glm::vec4 color, int order) {
  UiQuad q;
  q.rect = rect;
  q.color = color;
  q.order = order;
  return q;
}

}  // namespace

Rect AdPlaceholder::CloseButton(const Rect& visible) {
  // For a visible rect at 0, 0 with width 1080, the button starts at x = 1080 - 40 - 150 = 890 and
  // y = 40.
  return {visible.x + visible.w - kCloseMargin - kCloseSize, visible.y + kCloseMargin, kCloseSize, kCloseSize};
}

void AdPlaceholder::Append(const sdk::ShowingAd& ad, const Rect& visible, RenderFrame& frame) {
  const bool rewarded = ad.format == sdk::AdFormat::Rewarded;
  // Layers rise from here: backdrop, panel at 1, texts and bar background at 2, bar fill at 3,
  // close button at 4 and its cross at 5.
  const int o = kOrder;
  frame.ui.push_back(Quad(visible, {0.04f, 0.04f, 0.07f, 0.94f}, o));

  const Rect panel{90.0f, 560.0f, 900.0f, 800.0f};
  frame.ui.push_back(Quad(panel, rewarded ? kRewardedPanel : kInterstitialPanel, o + 1));
  frame.uiTexts.push_back(Text("SIMULATED AD", {panel.x, 600.0f, panel.w, 60.0f}, 40.0f, {1, 1, 1, 0.7f}, o + 2));
  title_ = rewarded ? "Rewarded video" : "Interstitial";
  frame.uiTexts.push_back(Text(title_, {panel.x, 700.0f, panel.w, 200.0f}, 96.0f, {1, 1, 1, 1}, o + 2));

  // Whole seconds left, rounded up, so "1 s" shows until the very end.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, ad.secondsLeft) - 1e-9));
  char buffer[64];
  // The tiny amount taken off before rounding keeps 3.0000000001 from showing as 4. With 2.3 left
  // this shows 3, and with nothing left it is 0 and the closing text appears.
  if (seconds > 0) {
    std::snprintf(buffer, sizeof buffer, rewarded ? "Reward in %d s" : "%d s", seconds);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s", rewarded ? "Reward earned" : "Close the ad to go on");
  }
  countdown_.assign(buffer);  // reuses the string's memory
  frame.uiTexts.push_back(Text(countdown_, {panel.x, 960.0f, panel.w, 120.0f}, 56.0f, {1, 0.95f, 0.7f, 1}, o + 2));

  const Rect bar{190.0f, 1160.0f, 700.0f, 36.0f};
  frame.ui.push_back(Quad(bar, {0, 0, 0, 0.45f}, o + 2));
  UiQuad fill = Quad(bar, {1.0f, 0.85f, 0.25f, 1.0f}, o + 3);
  fill.fill = FillMethod::Horizontal;
  // The bar shows the elapsed share: 12 of 30 seconds left gives 0.6. A duration of zero counts as
  // finished, which also avoids the division.
  fill.fillAmount = ad.duration > 0.0
                        ? static_cast<float>(std::clamp(1.0 - ad.secondsLeft / ad.duration, 0.0, 1.0))
                        : 1.0f;
  frame.ui.push_back(fill);

  close_ = CloseButton(visible);
  frame.ui.push_back(Quad(close_, pressed_ ? glm::vec4(1, 1, 1, 0.5f) : glm::vec4(1, 1, 1, 0.18f), o + 4));
  frame.uiTexts.push_back(Text("×", close_, 120.0f, {1, 1, 1, 1}, o + 5));
}

bool AdPlaceholder::Touch(InputEventType phase, glm::vec2 virtualPoint) {
  // A rect without width means no button has been drawn, so nothing can hit it.
  const bool inside = close_.w > 0.0f && close_.Contains(virtualPoint);
  switch (phase) {
    case InputEventType::TouchBegan:
      // A touch that begins elsewhere clears the press, so sliding onto the button does not count.
      pressed_ = inside;
      return false;
    case InputEventType::TouchEnded: {
      // The press must be read before it is cleared.
      const bool tapped = pressed_ && inside;
      pressed_ = false;
      return tapped;
    }
    case InputEventType::TouchCanceled:
      pressed_ = false;
      return false;
    // Moves leave the press alone, so a finger may slide off the button and come back before
    // lifting.
    default:
      return false;
  }
}

}  // namespace fw::render
