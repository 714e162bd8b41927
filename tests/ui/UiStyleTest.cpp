// The UI style as the UiSystem hands it to the renderer: rounded plain sprites, the ledge a plain
// button stands on and how its pressed and disabled looks replace it, the shadow of light text and
// the smallest size text is drawn at.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiStyle.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

class UiStyleTest : public test::UiTest {
 protected:
  // Every draw item of an object, in drawing order.
  std::vector<UiDrawItem> ItemsOf(const char* objectName) {
    std::vector<UiDrawItem> out;
    for (const UiDrawItem& i : Draw())
      if (i.widget->gameObject()->name == objectName) out.push_back(i);
    return out;
  }
  const UiStyle& style = UiStyle::Default();
};

constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
  {"name": "Play", "position": [0, -300, 0], "components": [
    {"type": "UiSprite", "fields": {"width": 400, "height": 120, "color": [0.2, 0.6, 0.2]}},
    {"type": "Button", "fields": {"pressed": [0.7, 0.6, 0.4]}}]},
  {"name": "Dot", "position": [300, 300, 0], "components": [{"type": "UiSprite", "fields": {"width": 20, "height": 20}}]},
  {"name": "Square", "position": [-300, 300, 0], "components": [
    {"type": "UiSprite", "fields": {"width": 200, "height": 200, "cornerRadius": 0}}]},
  {"name": "Picture", "position": [0, 300, 0], "components": [
    {"type": "UiSprite", "fields": {"width": 200, "height": 200, "texture": "textures/rewards/sky_0"}}]},
  {"name": "Light", "position": [0, 0, 0], "components": [
    {"type": "Label", "fields": {"text": "Level 3", "fontSize": 50, "color": [1, 1, 0.8]}}]},
  {"name": "Dark", "position": [0, 100, 0], "components": [
    {"type": "Label", "fields": {"text": "Level 3", "fontSize": 50, "color": [0.1, 0.1, 0.2]}}]}]}]})";

TEST_F(UiStyleTest, PlainSpritesAreRoundedPicturesAndSquaresAreNot) {
  LoadScene(kScene);
  Frames(1);
  const struct {
    const char* name;
    float radius;
  } cases[] = {{"Dot", 10.0f},  // half its side: a dot turns round
               {"Square", 0.0f},
               {"Picture", 0.0f},
               {"Play", style.cornerRadius}};
  for (const auto& c : cases) {
    const std::vector<UiDrawItem> items = ItemsOf(c.name);
    ASSERT_FALSE(items.empty()) << c.name;
    EXPECT_FLOAT_EQ(items.back().cornerRadius, c.radius) << c.name;
  }
}

TEST_F(UiStyleTest, APlainButtonStandsOnALedgeSinksWhenPressedAndGoesFlatAndGreyWhenDisabled) {
  LoadScene(kScene);
  Frames(1);
  std::vector<UiDrawItem> items = ItemsOf("Play");
  ASSERT_EQ(items.size(), 2u) << "the ledge, then the face";
  const UiDrawItem ledge = items[0], face = items[1];
  EXPECT_NEAR(ledge.rect.y - face.rect.y, style.buttonLip, 1e-3f) << "the ledge shows below the face (y runs down)";
  EXPECT_FLOAT_EQ(ledge.rect.x, face.rect.x);
  EXPECT_NEAR(ledge.color.g, face.color.g * style.lipShade, 1e-5f);
  EXPECT_GT(face.gloss, 0.0f);
  EXPECT_NEAR(face.color.g, 0.6f, 1e-5f);

  // Held down: the ledge goes, the face darkens from its own green, not the kit's pressed colour.
  Press({0, -300});
  items = ItemsOf("Play");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].color.r, 0.2f * style.pressedShade, 1e-5f);
  EXPECT_NEAR(items[0].color.g, 0.6f * style.pressedShade, 1e-5f);
  EXPECT_FLOAT_EQ(items[0].rect.y, face.rect.y) << "the face keeps its place, so its caption stays on it";
  Release({0, -300});
  EXPECT_EQ(ItemsOf("Play").size(), 2u);

  // Disabled: flat, grey and faded (the kit's disabled colour, then the style's greying).
  Get<Button>("Play")->SetIsEnabled(false);
  items = ItemsOf("Play");
  ASSERT_EQ(items.size(), 1u);
  const Color c = items[0].color;
  EXPECT_NEAR(c.r, c.g, 0.05f);
  EXPECT_NEAR(c.g, c.b, 0.05f);
  EXPECT_LT(c.a, 1.0f);
  EXPECT_FLOAT_EQ(items[0].gloss, 0.0f);
}

TEST_F(UiStyleTest, LightTextGetsAShadowAndDarkTextDoesNot) {
  LoadScene(kScene);
  Frames(1);
  const std::vector<UiDrawItem> light = ItemsOf("Light"), dark = ItemsOf("Dark");
  ASSERT_EQ(light.size(), 1u);
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_NEAR(light[0].shadowOffset, 50.0f * style.textShadowOffset, 1e-4f);
  EXPECT_GT(light[0].shadowAlpha, 0.0f);
  EXPECT_FLOAT_EQ(dark[0].shadowOffset, 0.0f);
}

TEST_F(UiStyleTest, TextIsNeverDrawnBelowTheStylesSmallestSize) {
  LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Tiny", "components": [{"type": "Label", "fields": {"text": "Daily", "fontSize": 26}}]},
    {"name": "AtTheFloor", "components": [{"type": "Label", "fields": {"text": "Daily", "fontSize": 44}}]},
    {"name": "Big", "components": [{"type": "Label", "fields": {"text": "WIN", "fontSize": 110}}]}]}]})");
  Frames(1);
  ASSERT_GE(style.minTextSize, 0.022f * 1920.0f) << "below the readable height of a 9:16 phone";
  const struct {
    const char* name;
    float drawn;
  } cases[] = {{"Tiny", style.minTextSize}, {"AtTheFloor", 44.0f}, {"Big", 110.0f}};
  for (const auto& c : cases) {
    const std::vector<UiDrawItem> items = ItemsOf(c.name);
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(items[0].fontSize, c.drawn) << c.name;
  }
}

}  // namespace
}  // namespace fw
