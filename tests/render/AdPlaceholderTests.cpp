// The simulated ad's placeholder: what it shows for each kind of ad, its countdown, and the close
// button's tap (begin and end on it), at several window shapes.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/AdPlaceholder.h"
#include "engine/render/VirtualScreen.h"

namespace fw::render {
namespace {

bool HasText(const RenderFrame& f, std::string_view text) {
  return std::any_of(f.uiTexts.begin(), f.uiTexts.end(), [&](const UiText& t) { return t.text == text; });
}

// countdownDone follows from the time left, so a case with 0 seconds left is a finished ad and any
// positive value, even 0.01, is one still running.
sdk::ShowingAd Ad(sdk::AdFormat format, double duration, double left) {
  sdk::ShowingAd ad;
  ad.format = format;
  ad.duration = duration;
  ad.secondsLeft = left;
  ad.countdownDone = left <= 0.0;
  return ad;
}

TEST(AdPlaceholder, ShowsTheKindAndCountsDown) {
  const Rect visible{0, 0, 1080, 1920};
  // With a duration of 5, the expected progress is (5 - left) / 5: 3.2 s left gives 1.8 / 5 =
  // 0.36. The seconds shown round up, so 3.2 reads as 4 and 0.01 still reads as 1; the finished
  // text appears only at 0.
  const struct {
    sdk::AdFormat format;
    double left;
    const char* title;
    const char* countdown;
    float progress;
  } cases[] = {
      {sdk::AdFormat::Rewarded, 5.0, "Rewarded video", "Reward in 5 s", 0.0f},
      {sdk::AdFormat::Rewarded, 3.2, "Rewarded video", "Reward in 4 s", 0.36f},
      {sdk::AdFormat::Rewarded, 0.01, "Rewarded video", "Reward in 1 s", 0.998f},
      {sdk::AdFormat::Rewarded, 0.0, "Rewarded video", "Reward earned", 1.0f},
      {sdk::AdFormat::Interstitial, 2.0, "Interstitial", "2 s", 0.6f},
      {sdk::AdFormat::Interstitial, 0.0, "Interstitial", "Close the ad to go on", 1.0f},
  };
  for (const auto& c : cases) {
    AdPlaceholder placeholder;
    RenderFrame f;
    UiQuad game;  // the game's own UI stays below the overlay
    game.order = 1000;
    f.ui.push_back(game);
    // Append adds to what the frame already holds, so the game's quad keeps index 0 and the
    // overlay starts at index 1.
    placeholder.Append(Ad(c.format, 5.0, c.left), visible, f);
    EXPECT_TRUE(HasText(f, c.title)) << c.countdown;
    EXPECT_TRUE(HasText(f, c.countdown)) << c.countdown;
    EXPECT_TRUE(HasText(f, "×"));
    // The backdrop covers the whole window above everything the game draws.
    ASSERT_GE(f.ui.size(), 2u);
    EXPECT_EQ(f.ui[1].rect.w, visible.w);
    EXPECT_EQ(f.ui[1].rect.h, visible.h);
    for (std::size_t i = 1; i < f.ui.size(); ++i) EXPECT_GT(f.ui[i].order, game.order);
    // The progress bar is recognised by its horizontal fill, so the first quad filled that way
    // must be the bar.
    const auto bar = std::find_if(f.ui.begin(), f.ui.end(), [](const UiQuad& q) { return q.fill == FillMethod::Horizontal; });
    ASSERT_NE(bar, f.ui.end());
    EXPECT_NEAR(bar->fillAmount, c.progress, 1e-3f) << c.countdown;
  }
}

TEST(AdPlaceholder, TheCloseButtonTakesACompleteTapOnly) {
  const Rect visible{0, 0, 1080, 1920};
  AdPlaceholder p;
  RenderFrame f;
  p.Append(Ad(sdk::AdFormat::Interstitial, 2, 1), visible, f);
  const Rect close = AdPlaceholder::CloseButton(visible);
  const glm::vec2 on{close.x + close.w / 2, close.y + close.h / 2};
  const glm::vec2 off{540, 960};

  // A touch going down only arms the button; Touch returns true on the release that completes the
  // tap.
  EXPECT_FALSE(p.Touch(InputEventType::TouchBegan, on));
  EXPECT_TRUE(p.Pressed());
  EXPECT_TRUE(p.Touch(InputEventType::TouchEnded, on)) << "down and up on the button";
  EXPECT_FALSE(p.Pressed());

  // The same placeholder runs through all these sequences, so each release or cancel must leave it
  // unpressed for the next one.
  p.Touch(InputEventType::TouchBegan, off);
  EXPECT_FALSE(p.Touch(InputEventType::TouchEnded, on)) << "began elsewhere";
  p.Touch(InputEventType::TouchBegan, on);
  EXPECT_FALSE(p.Touch(InputEventType::TouchEnded, off)) << "slid off before lifting";
  p.Touch(InputEventType::TouchBegan, on);
  p.Touch(InputEventType::TouchCanceled, on);
  // No new touch began after the cancel, so this release finds nothing armed.
  EXPECT_FALSE(p.Touch(InputEventType::TouchEnded, on)) << "a cancelled press is over";

  // Pressed feedback: the button is drawn brighter while held.
  p.Touch(InputEventType::TouchBegan, on);
  RenderFrame held;
  p.Append(Ad(sdk::AdFormat::Interstitial, 2, 1), visible, held);
  // The quad is found by exact float equality, which holds only while Append draws the button at
  // the very rectangle CloseButton returns.
  const auto button = [&](const RenderFrame& fr) {
    return *std::find_if(fr.ui.begin(), fr.ui.end(), [&](const UiQuad& q) {
      return q.rect.x == close.x && q.rect.y == close.y && q.rect.w == close.w;
    });
  };
  // Frame f was filled before any touch, so it serves as the unpressed look.
  EXPECT_GT(button(held).color.a, button(f).color.a);
}

TEST(AdPlaceholder, TheCloseButtonStaysOnScreenOnAnyWindowShape) {
  const glm::ivec2 windows[] = {{540, 960}, {1920, 1080}, {800, 800}, {320, 1200}, {3000, 900}};
  for (const glm::ivec2 w : windows) {
    VirtualScreen screen;
    screen.SetWindowSize(w.x, w.y);
    const Rect visible = screen.VisibleRect();
    // CloseButton works in the units of the visible rectangle; ToWindow turns the result into
    // window pixels, which the limits below are given in.
    const Rect close = screen.ToWindow(AdPlaceholder::CloseButton(visible));
    EXPECT_GE(close.x, 0.0f) << w.x << "x" << w.y;
    EXPECT_GE(close.y, 0.0f) << w.x << "x" << w.y;
    // Half a pixel of slack absorbs float rounding from the scaling.
    EXPECT_LE(close.x + close.w, static_cast<float>(w.x) + 0.5f) << w.x << "x" << w.y;
    EXPECT_LE(close.y + close.h, static_cast<float>(w.y) + 0.5f) << w.x << "x" << w.y;
    EXPECT_GT(close.w, 20.0f) << "big enough to hit at " << w.x << "x" << w.y;
  }
}

}  // namespace
}  // namespace fw::render
