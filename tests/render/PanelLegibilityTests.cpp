// Every panel of the shipped game reads on a phone. In every state the battle's panels can be in
// (the states play reaches, and each window no state shows, on its own) and in the scenes the
// settings open, at 9:16, 9:19.5 and 3:4:
// - every button a finger can reach and every drawn text lies inside the screen less a safe margin,
//   clear of rounded corners, a notch's sides and the system's gesture bar;
// - every drawn text is at least a readable height.
// Texts are laid out with the game's font exactly as the renderer lays them out, so a wide label
// rect with a short text is judged by the text it draws, and a text cut off by its scroll view by
// what shows.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <glm/glm.hpp>

#include "engine/core/SceneManager.h"
#include "engine/device/SystemLanguage.h"
#include "engine/reflect/StateDump.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "tests/support/PanelStates.h"

namespace fw::render {
namespace {

// The margin a designer keeps from every edge: 4 % of the screen's short side. A phone's rounded
// corner (a radius of about 40–55 pt on a 375 pt wide phone) cuts about 0.3 of its radius into the
// diagonal, some 12–16 pt, that is 3–4 % of the width; the same strip keeps texts off the sides
// of a notch and buttons off the gesture bar. On the 3:4 tablet shape the UI keeps to the 9:16
// area in the middle, so its margins hold easily.
constexpr float kSafeMargin = 0.04f;

// The smallest text a player should have to read: drawn 2.2 % as tall as a 9:16 phone screen of the
// same width (42 px of 1920). A phone's width sets its physical size (tall phones are longer, not
// wider), so the minimum is taken from the 9:16 frame of the screen's width, or from its height when
// that is shorter (the tablet shape). On a 375 pt wide phone that is a line of about 14 pt, a font of
// about 12 pt: the smallest body text the phone platforms' guidelines ask for.
constexpr float kMinTextHeight = 0.022f;

struct Box {
  glm::vec2 min{1e9f}, max{-1e9f};
  void Add(glm::vec2 p) { min = glm::min(min, p), max = glm::max(max, p); }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
};

class PanelLegibility : public test::PanelStateTest {
 protected:
  static void SetUpTestSuite() { font_ = Font::Load(kDefaultFontPath); }
  static void TearDownTestSuite() {
    atlases_.clear();
    font_.reset();
  }
  void SetUp() override {
    PanelStateTest::SetUp();
    ASSERT_NE(font_, nullptr) << "fonts-dejavu-core is a build dependency";
  }
  void TearDown() override {
    SystemLanguage::SetOverride("");
    PanelStateTest::TearDown();
  }

  static const GlyphAtlas& AtlasFor(int pixelHeight) {
    std::unique_ptr<GlyphAtlas>& a = atlases_[pixelHeight];
    if (!a) a = GlyphAtlas::Bake(font_, pixelHeight);
    return *a;
  }

  // The screen's safe area, pixels with the origin at the bottom-left (as UiToScreen gives).
  static Box SafeArea(glm::vec2 screen) {
    const float m = kSafeMargin * std::min(screen.x, screen.y);
    return {{m, m}, {screen.x - m, screen.y - m}};
  }
  static float MinTextPixels(glm::vec2 screen) { return kMinTextHeight * std::min(screen.y, screen.x * 16.0f / 9.0f); }
  static bool Inside(const Box& b, const Box& area) {
    constexpr float kSlack = 0.5f;  // rounding of the layout
    return b.min.x >= area.min.x - kSlack && b.min.y >= area.min.y - kSlack && b.max.x <= area.max.x + kSlack &&
           b.max.y <= area.max.y + kSlack;
  }
  static std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "(" << std::lround(b.min.x) << ", " << std::lround(b.min.y) << ")-(" << std::lround(b.max.x) << ", "
      << std::lround(b.max.y) << ")";
    return s.str();
  }

  // A point of a draw item's rect (the reference area's top-left corner as origin, y down) on screen.
  static glm::vec2 ItemToScreen(glm::vec2 p) {
    const UiSystem& ui = UiSystem::Get();
    const Vec2 ref = ui.referenceSize();
    return ui.UiToScreen({p.x - ref.x * 0.5f, ref.y * 0.5f - p.y});
  }

  // The box the text of a draw item covers on screen, glyph by glyph as the renderer places them,
  // cut to its clip rect; empty when nothing of it shows.
  static Box DrawnText(const UiDrawItem& item) {
    const float scale = UiSystem::Get().scale();
    TextLayoutOptions opt;
    opt.fontSize = item.fontSize;
    opt.align = static_cast<TextAlign>(static_cast<int>(item.align));
    opt.wrap = item.wrap;
    opt.lineSpacing = item.lineSpacing;
    std::string plain;
    std::vector<RichStyle> styles;
    const bool rich = RichText::Parse(item.text, glm::vec4(1.0f), plain, styles);
    const Rect rect{item.rect.x, item.rect.y, item.rect.w, item.rect.h};
    const TextLayout layout = TextLayout::Build(AtlasFor(static_cast<int>(std::lround(item.fontSize * scale))),
                                                rich ? std::string_view(plain) : item.text, rect, opt);
    Box glyphs;
    for (const PlacedGlyph& g : layout.glyphs) {
      glyphs.Add({g.quad.x, g.quad.y});
      glyphs.Add({g.quad.x + g.quad.w, g.quad.y + g.quad.h});
    }
    if (glyphs.empty()) return {};
    if (item.clip) {
      glyphs.min = glm::max(glyphs.min, glm::vec2(item.clipRect.x, item.clipRect.y));
      glyphs.max =
          glm::min(glyphs.max, glm::vec2(item.clipRect.x + item.clipRect.w, item.clipRect.y + item.clipRect.h));
      if (glyphs.empty()) return {};
    }
    // Turned text turns around its rect's centre, as the renderer turns it.
    const glm::vec2 centre(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
    const float c = std::cos(glm::radians(item.rotation)), s = std::sin(glm::radians(item.rotation));
    Box out;
    for (const glm::vec2 p :
         {glyphs.min, glm::vec2(glyphs.max.x, glyphs.min.y), glyphs.max, glm::vec2(glyphs.min.x, glyphs.max.y)}) {
      const glm::vec2 d = p - centre;
      out.Add(ItemToScreen(centre + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c)));
    }
    return out;
  }

  // Checks what the player sees in the current state; notes the windows it showed buttons of.
  void CheckState(const std::string& state, std::set<std::string>* seen) {
    UiSystem& ui = UiSystem::Get();
    const glm::vec2 screen(ui.screenSize());
    const Box safe = SafeArea(screen);
    const float minText = MinTextPixels(screen);
    const std::string where = std::string(GetParam().name) + ", " + state + ": ";

    for (Scene* scene : engine().scenes().liveScenes()) {
      for (const auto& go : scene->objects()) {
        const Button* b = go->GetComponent<Button>();
        Vec2 at;
        std::string why;
        if (!b || !b->isEnabled() || !go->activeInHierarchy() || !ui.TapPoint(*go, at, why)) continue;
        if (seen) NoteWindows(*go, *seen);
        std::array<Vec2, 4> corners;
        if (!go->GetComponent<Widget>()->UiCorners(corners)) continue;
        Box box;
        for (const Vec2& p : corners) box.Add(ui.UiToScreen(p));
        EXPECT_TRUE(Inside(box, safe)) << where << "button " << ObjectPath(*go) << " at " << Describe(box)
                                       << " reaches past the safe area " << Describe(safe);
      }
    }

    std::vector<UiDrawItem> items;
    ui.CollectDrawables(items);
    for (const UiDrawItem& item : items) {
      if (item.kind != UiDrawItem::Kind::Text || item.text.empty() || item.color.a < 0.05f) continue;
      const GameObject& go = *item.widget->gameObject();
      if (test::UnderAHigherPanel(go)) continue;  // behind the window the player looks at
      const Box text = DrawnText(item);
      if (text.empty()) continue;
      const std::string path = ObjectPath(go);
      EXPECT_TRUE(Inside(text, safe)) << where << "the text \"" << item.text << "\" of " << path << " at "
                                      << Describe(text) << " reaches past the safe area " << Describe(safe);
      const float height = item.fontSize * ui.scale();
      if (height < minText) small_.emplace(path, item.fontSize);
    }
  }

  // Walks every state and scene, checking each; then names the texts drawn too small.
  void CheckEverything() {
    std::set<std::string> seen;
    for (const State& s : States()) {
      s.enter(*this);
      if (HasFatalFailure()) return;
      CheckState(s.name, &seen);
    }
    for (const std::string& path : WindowsNotSeen(seen)) {
      ShowAlone(path);
      if (HasFatalFailure()) return;
      CheckState("panel " + path + " shown alone", nullptr);
    }
    // The scenes the settings open hold themselves to the same.
    for (const char* button : {"Painting", "Demos"}) {
      Fresh();
      Tap("UI Root/StartPanel/SettingsButton");
      Frames(30);
      Tap((std::string("UI Root/Settings/Window/") + button).c_str());
      for (int i = 0; i < 600 && (i < 2 || engine().scenes().IsLoading()); ++i) Frames(1);
      Frames(5);
      if (HasFatalFailure()) return;
      ASSERT_EQ(engine().scenes().active().name(), button);
      CheckState(std::string("the ") + button + " scene", nullptr);
    }
    const float minText = MinTextPixels(glm::vec2(UiSystem::Get().screenSize()));
    for (const auto& [path, size] : small_)
      ADD_FAILURE() << GetParam().name << ": " << path << " draws its text " << size * UiSystem::Get().scale()
                    << " px tall (font size " << size << "), below the readable " << minText << " px";
  }

  static std::shared_ptr<Font> font_;
  static std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
  std::set<std::pair<std::string, float>> small_;  // labels drawn below the readable height
};

std::shared_ptr<Font> PanelLegibility::font_;
std::map<int, std::unique_ptr<GlyphAtlas>> PanelLegibility::atlases_;

TEST_P(PanelLegibility, EveryButtonAndTextOfEveryPanelStateIsInsideTheSafeAreaAndReadable) { CheckEverything(); }

// Russian texts run longer than the English the panels are drawn with.
TEST_P(PanelLegibility, InRussianTooEveryButtonAndTextIsInsideTheSafeAreaAndReadable) {
  language = "ru";
  CheckEverything();
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelLegibility, ::testing::ValuesIn(test::kPhoneShapes), test::PhoneShapeName);

}  // namespace
}  // namespace fw::render
