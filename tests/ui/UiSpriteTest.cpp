// Sprite widgets: fill amounts and how they reach the renderer, and pictures found by name.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/ui/UiSprite.h"
#include "tests/ui/UiFixture.h"

namespace fw {
namespace {

class UiSpriteTest : public test::UiTest {
 protected:
  // The fields text is spliced into the scene as a JSON object, so it needs its own braces. The
  // returned sprite belongs to the scene: do not use it after TearDown.
  UiSprite* MakeSprite(const std::string& fields = "{}") {
    LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
      {"name": "Bar", "components": [{"type": "UiSprite", "fields": )" +
              fields + "}]}]}]}");
    return Get<UiSprite>("Bar");
  }
};

TEST_F(UiSpriteTest, FillAmountIsClampedToZeroToOne) {
  UiSprite* s = MakeSprite();
  // The cases run in order on one sprite. NaN comes right after a case that leaves 1, so its 0
  // shows that it is turned into zero rather than ignored. Plain comparisons against the bounds
  // would let NaN through.
  const std::pair<float, float> cases[] = {
      {0.3f, 0.3f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
  for (const auto& [in, out] : cases) {
    s->SetFillAmount(in);
    EXPECT_FLOAT_EQ(s->fillAmount(), out) << in;
  }
  // A cooldown indicator fed seconds / period above 1 shows a full sprite.
  TearDown();
  // A fresh engine for the second scene. From here on s is stale, which is why the new sprite is
  // used directly.
  SetUp();
  EXPECT_FLOAT_EQ(MakeSprite(R"({"fillAmount": 2.5})")->fillAmount(), 1.0f);
}

TEST_F(UiSpriteTest, FillDirectionAndInvertBecomeTheRenderersFillOrigin) {
  struct Case {
    const char* direction;
    bool invert;
    UiFill fill;
    UiFillOrigin origin;
    // Only the radial fill turns this off when inverted. Straight fills swap their origin to the
    // opposite edge instead and leave it true.
    bool clockwise;
  };
  const Case cases[] = {
      {"Horizontal", false, UiFill::Horizontal, UiFillOrigin::Left, true},
      {"Horizontal", true, UiFill::Horizontal, UiFillOrigin::Right, true},
      {"Vertical", false, UiFill::Vertical, UiFillOrigin::Bottom, true},
      {"Vertical", true, UiFill::Vertical, UiFillOrigin::Top, true},
      {"Radial360", false, UiFill::Radial360, UiFillOrigin::Top, true},
      {"Radial360", true, UiFill::Radial360, UiFillOrigin::Top, false},
  };
  // Restarting the engine for each case means the single item drawn can only come from that case's
  // scene.
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    MakeSprite(std::string(R"({"type": "Filled", "fillAmount": 0.25, "fillDirection": ")") + c.direction +
               R"(", "invert": )" + (c.invert ? "true" : "false") + "}");
    const auto items = Draw();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fill, c.fill) << c.direction << c.invert;
    EXPECT_EQ(items[0].fillOrigin, c.origin) << c.direction << c.invert;
    EXPECT_EQ(items[0].fillClockwise, c.clockwise) << c.direction << c.invert;
    EXPECT_FLOAT_EQ(items[0].fillAmount, 0.25f);
  }
}

// The type is left out of the data here, unlike the "Filled" cases above, so the amount is stored
// but no fill reaches the renderer.
TEST_F(UiSpriteTest, ASimpleSpriteIgnoresItsFillAmount) {
  MakeSprite(R"({"fillAmount": 0.5})");
  const auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].fill, UiFill::None);
}

class UiSpriteAssetTest : public UiSpriteTest {
 protected:
  // The base fixture starts the engine before the resource root is pointed at the temporary
  // directory. The sprite's JSON names its texture relative to that root and without the
  // extension.
  void SetUp() override {
    UiSpriteTest::SetUp();
    Resources::SetRoot(dir_.path());
    std::filesystem::create_directories(dir_.path() / "textures");
    std::filesystem::create_directories(dir_.path() / "sprites");
    ASSERT_TRUE(Texture(100, 50, Color::White()).SaveToFile(dir_.path() / "textures" / "ui.png"));
    std::ofstream(dir_.path() / "sprites" / "coin.json")
        << R"({"texture": "textures/ui", "rect": [0, 25, 50, 25], "color": [1, 1, 0, 0.5]})";
  }
  test::TempDir dir_;
};

TEST_F(UiSpriteAssetTest, SpritesNamedInTheDataShowTheirRegionOfTheTexture) {
  UiSprite* s = MakeSprite(R"({"spriteName": "coin", "color": [1, 1, 1, 0.8]})");
  auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_NE(items[0].texture, nullptr);
  EXPECT_EQ(items[0].texture->width(), 100);
  // The top-left quarter of the atlas, in the renderer's v-down convention.
  EXPECT_FLOAT_EQ(items[0].uv.x, 0.0f);
  // The rect in the JSON counts y from the bottom: 25 + 25 reaches the top of the 50 high texture,
  // so v starts at 1 - 50 / 50 = 0. The size is 50 / 100 by 25 / 50.
  EXPECT_FLOAT_EQ(items[0].uv.y, 0.0f);
  EXPECT_FLOAT_EQ(items[0].uv.w, 0.5f);
  EXPECT_FLOAT_EQ(items[0].uv.h, 0.5f);
  EXPECT_FLOAT_EQ(items[0].color.b, 0.0f);  // the sprite's tint times the widget's
  // 0.5 from the sprite times 0.8 from the widget.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.4f);
  EXPECT_EQ(items[0].spriteName, "coin");

  // An unknown name draws a plain quad and keeps the name for the renderer.
  s->SetSpriteName("gem");
  // Draw returns a snapshot, so the items must be collected again after each change.
  items = Draw();
  EXPECT_EQ(items[0].texture, nullptr);
  EXPECT_EQ(items[0].spriteName, "gem");
  // Setting the sprite itself also replaces the name, which was "gem" until now.
  s->SetSprite(Sprite::Find("coin"));
  EXPECT_EQ(s->spriteName(), "coin");
  EXPECT_NE(Draw()[0].texture, nullptr);
}

}  // namespace
}  // namespace fw
