// Sliders: the value's range and steps, change notifications, and setting it by touch.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/UiSprite.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

using test::UiTestReceiver;

class SliderTest : public test::UiTest {
 protected:
  // Each test starts with the slider at 0.5 on a track spanning x from -200 to 200. The frame runs
  // before any pointer input, and slider_ belongs to the loaded scene.
  void SetUp() override {
    UiTest::SetUp();
    // A 400 wide track around x = 0 with a filled foreground, a width-driven bar and a thumb.
    LoadScene(R"({"objects": [
      {"name": "Painter", "id": "painter", "components": [{"type": "UiTestReceiver"}]},
      {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
        {"name": "Size", "id": "size", "components": [{"type": "Widget", "fields": {"width": 400, "height": 60}},
          {"type": "Slider", "fields": {"value": 0.5, "foreground": {"ref": "fill"}, "thumb": {"ref": "thumb"},
            "onChange": [{"target": {"ref": "painter"}, "method": "Hit"}]}}], "children": [
          {"name": "Fill", "id": "fill", "components": [{"type": "UiSprite", "fields": {"type": "Filled", "width": 400}}]},
          {"name": "Thumb", "id": "thumb", "components": [{"type": "Widget", "fields": {"width": 40, "height": 40}}]}]}]}]})");
    Frames(1);
    slider_ = Get<Slider>("Size");
  }
  std::vector<std::string>& Calls() { return Get<UiTestReceiver>("Painter")->calls; }
  Slider* slider_ = nullptr;
};

TEST_F(SliderTest, TheValueStaysWithinZeroToOneAndSnapsToSteps) {
  const std::pair<float, float> free[] = {{0.25f, 0.25f}, {-3.0f, 0.0f}, {7.0f, 1.0f}};
  for (const auto& [in, out] : free) {
    slider_->SetValue(in);
    EXPECT_FLOAT_EQ(slider_->value(), out) << in;
  }
  // Five steps leave four gaps of 0.25, and the nearest one wins: 0.3 is 1.2 gaps and becomes
  // 0.25, 0.4 is 1.6 gaps and becomes 0.5.
  slider_->numberOfSteps = 5;  // 0, 0.25, 0.5, 0.75, 1
  const std::pair<float, float> stepped[] = {{0.3f, 0.25f}, {0.4f, 0.5f}, {0.9f, 1.0f}};
  for (const auto& [in, out] : stepped) {
    slider_->SetValue(in);
    EXPECT_FLOAT_EQ(slider_->value(), out) << in;
  }
}

TEST_F(SliderTest, EveryChangeRunsTheBindingsAndListenersOnce) {
  // Static because the listener is a lambda turned into a plain function pointer, which cannot
  // capture. It outlives the test, so it is cleared first.
  static std::vector<float> heard;
  heard.clear();
  slider_->OnValueChanged.Add(+[](float v) { heard.push_back(v); });
  slider_->SetValue(0.2f);
  slider_->SetValue(0.2f);  // no change, no call
  slider_->SetValue(0.9f);
  // Counted since the scene was loaded, so showing the starting 0.5 must not run the binding
  // either.
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(heard, (std::vector<float>{0.2f, 0.9f}));
  EXPECT_FLOAT_EQ(Get<UiSprite>("Fill")->fillAmount(), 0.9f);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromTheTouchPoint) {
  EXPECT_FLOAT_EQ(Get<UiSprite>("Fill")->fillAmount(), 0.5f);  // shown before the first frame
  // The value is the distance along the track over its width: (-100 + 200) / 400 = 0.25, and x =
  // 100 gives 0.75. The touch's y plays no part.
  Press({-100, 0});
  EXPECT_FLOAT_EQ(slider_->value(), 0.25f);
  MoveTo({100, 20});
  EXPECT_FLOAT_EQ(slider_->value(), 0.75f);
  MoveTo({900, 0});  // past the end
  EXPECT_FLOAT_EQ(slider_->value(), 1.0f);
  Release({900, 0});
  EXPECT_FLOAT_EQ(Get<UiSprite>("Fill")->fillAmount(), 1.0f);
  EXPECT_NEAR(GameObject::Find("Thumb")->transform()->position().x, 200, 1e-3f);

  // The same point now counts from the right end: 1 - 0.25 = 0.75.
  slider_->fillDirection = SliderDirection::RightToLeft;
  Tap({-100, 0});
  EXPECT_FLOAT_EQ(slider_->value(), 0.75f);
}

TEST_F(SliderTest, AForegroundThatIsNotASpriteIsSizedByTheValue) {
  // The thumb object carries a plain Widget, so it can stand in as a bar. It stops being the thumb
  // first, and its width goes from 40 to 0.25 × 400 = 100.
  auto* bar = GameObject::Find("Thumb")->GetComponent<Widget>();
  slider_->foreground = bar;
  slider_->thumb = nullptr;
  slider_->SetValue(0.25f);
  EXPECT_FLOAT_EQ(bar->width, 100.0f);
}

}  // namespace
}  // namespace fw
