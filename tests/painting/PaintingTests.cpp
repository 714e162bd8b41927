// The painting tool in its shipped scene: strokes and decals placed by a finger on the model, the
// merges, the panel's buttons tapped where they are drawn, and the PNG files in the data folder.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/RenderTargets.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/gfx/Png.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "game/painting/GUIManager.h"
#include "game/painting/ModelViewControls.h"
#include "game/painting/TexturePainter.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

class PaintingTest : public fw::test::EngineTest {
 protected:
  // Stands in for the base SetUp, because the engine must be built with a data folder of its own.
  // The log sink is added last, so log_ holds lines from the test and none from loading the scene.
  void SetUp() override {
    EngineConfig cfg = MakeConfig();
    cfg.dataDir = data_.path();
    engine_ = std::make_unique<Engine>(cfg);
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Painting").ok);
    Frames(60);  // the orbit view settles
    painter_ = engine().scenes().FindObject("PaintingTool/Painter")->GetComponent<TexturePainter>();
    ASSERT_NE(painter_, nullptr);
    logSink_ = Log::AddSink([this](const LogLine& l) { log_.push_back(l.text); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the engine and the fixture's members
    // go away.
    Log::RemoveSink(logSink_);
    EngineTest::TearDown();
  }

  Vec2 ModelCentre() {
    const Vec3 p = painter_->sceneCamera->WorldToScreenPoint(
        engine().scenes().FindObject("PaintingTool/PaintModel")->transform()->position());
    return {p.x, p.y};
  }
  // Runs the scripted input to its end.
  void Play() {
    // Steps at least once, and stops after the frame that uses up the script. A touch left down by
    // the script therefore stays held when Play returns, which several tests rely on.
    do {
      engine().Step();
    } while (!Input::Script().done());
  }
  int LiveMarks() const {
    int n = 0;
    const Transform* t = painter_->brushContainer->transform();
    // Counts active children only, so a mark that has been switched off but still hangs in the
    // container is left out.
    for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  // Holds the finger on the model for `frames` frames (one paint mark each).
  void Hold(Vec2 at, int frames) {
    // The press is itself a painting frame, so frames - 1 waits follow it. The frame of the lift
    // paints nothing in PAINT mode.
    Input::Script().TouchDown(at).Wait(frames - 1).TouchUp();
    Play();
  }
  // The texture coordinates under a screen point, as the painter's hit test finds them.
  Vec2 UvAt(Vec2 screen) const {
    RaycastHit hit;
    // A miss fails the test but does not stop it, and the default coordinates are returned.
    EXPECT_TRUE(Physics::Raycast(painter_->sceneCamera->ScreenPointToRay(screen), &hit, 200.0f));
    return hit.textureCoord;
  }
  // What the model shows now: the canvas camera's picture.
  std::shared_ptr<Texture> Canvas() { return RenderTargets::Capture(painter_->canvasTexture.get()); }
  bool Logged(const std::string& part) const {
    for (const std::string& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  fw::test::TempDir data_;
  TexturePainter* painter_ = nullptr;
  std::vector<std::string> log_;
  int logSink_ = 0;
};

TEST_F(PaintingTest, AStrokeAppearsOnTheModelWhereTheFingerPassed) {
  const Vec2 c = ModelCentre();
  const Vec2 from = c + Vec2(-120, 40), to = c + Vec2(120, 40);
  Input::Script().Drag(from, to, 20);
  Play();
  // The drag holds the finger for about 20 frames. The lower bound leaves room for a few that add
  // no mark.
  EXPECT_GT(painter_->brushCounter, 15);
  std::shared_ptr<Texture> canvas = Canvas();
  ASSERT_TRUE(canvas);
  // Sampled at 10, 50 and 90 percent of the way. Green tells paint from blank: the canvas is high
  // in it and the red brush is not. Each screen point goes through the model's texture
  // coordinates, so the check covers the mapping as well as the colour.
  for (const float t : {0.1f, 0.5f, 0.9f}) {
    const Vec2 uv = UvAt(from + (to - from) * t);
    const Color on = canvas->GetPixelBilinear(uv.x, uv.y);
    EXPECT_GT(on.r, 0.9f) << t;
    EXPECT_LT(on.g, 0.2f) << t;
  }
  // Away from the stroke the canvas is still blank.
  const Vec2 away = UvAt(c + Vec2(0, -150));
  const Color off = canvas->GetPixelBilinear(away.x, away.y);
  EXPECT_GT(off.g, 0.9f);
}

// A mark is drawn with the alpha worked out after the one before it, so a new brush size reaches
// the alpha one mark late. Mark 1 has the starting alpha of 1, mark 2 still has 2 x 1 = 2 although
// the size is already 0.1, and mark 3 has 2 x 0.1 = 0.2.
TEST_F(PaintingTest, TheFirstMarkIsOpaqueRedThenAlphaIsTwiceTheBrushSize) {
  const Vec2 c = ModelCentre();
  Hold(c, 1);
  painter_->SetBrushSize(0.1f);
  Hold(c, 2);
  std::vector<float> alphas;
  const Transform* t = painter_->brushContainer->transform();
  for (int i = 0; i < t->childCount(); ++i)
    alphas.push_back(t->GetChild(i)->gameObject()->GetComponent<SpriteRenderer>()->color.a);
  ASSERT_EQ(alphas.size(), 3u);
  const Color first = t->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()->color;
  EXPECT_EQ(first, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(alphas[1], 2.0f);  // 2 x size 1, set after the first mark
  EXPECT_FLOAT_EQ(alphas[2], 0.2f);  // 2 x size 0.1
  EXPECT_FLOAT_EQ(t->GetChild(2)->localScale.x, 0.1f);
}

TEST_F(PaintingTest, BrushSizeNeverGoesBelowATenth) {
  const std::pair<float, float> cases[] = {{0.05f, 0.1f}, {0.1f, 0.1f}, {-3.0f, 0.1f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
  // The cursor's scale has to follow the limited size and not the raw input, or it would show a
  // brush smaller than the one that paints.
  for (const auto& [in, out] : cases) {
    painter_->SetBrushSize(in);
    EXPECT_FLOAT_EQ(painter_->brushSize, out) << in;
    EXPECT_FLOAT_EQ(painter_->brushCursor->transform()->localScale.x, out) << in;
  }
}

TEST_F(PaintingTest, TheLastActionBeforeTheLimitSchedulesAMergeAndPaintingWaitsForIt) {
  // Misses count too: the first 9999 actions land off the model.
  for (int i = 0; i < painter_->MAX_BRUSH_COUNT - 1; ++i) painter_->DoAction();
  EXPECT_EQ(painter_->brushCounter, 9999);
  EXPECT_FALSE(painter_->saving);
  // No lift is scripted, so Play ends after one frame with the finger still down. The held finger
  // then tries to paint during the merge and resumes after it.
  Input::Script().TouchDown(ModelCentre());
  Play();  // the 10000th, on the model
  EXPECT_TRUE(painter_->saving);
  EXPECT_EQ(LiveMarks(), 1);
  EXPECT_FALSE(painter_->brushCursor->activeSelf());
  Frames(3);  // held: nothing placed while the merge is pending
  EXPECT_EQ(LiveMarks(), 1);
  // Long enough for the merge itself, which resets the counter and gives the material its texture.
  // The painter stays blocked until the cursor returns.
  Seconds(0.1);
  EXPECT_EQ(painter_->brushCounter, 0);
  EXPECT_TRUE(painter_->saving);  // until ShowCursor, 0.1 s later
  ASSERT_TRUE(painter_->baseMaterial->mainTexture);
  // Covers the remaining 0.1 s with some to spare.
  Seconds(0.15);
  EXPECT_FALSE(painter_->saving);
  EXPECT_GT(LiveMarks(), 0);  // the 10001st and later, after the merge
  Input::Script().TouchUp();
  Play();
}

// Each call takes up to ten marks: 4 go at once, and 14 go as 10 and then 4. The counter has to
// fall by the number really taken, so it ends at 0 and not below.
TEST_F(PaintingTest, EraseSomeTakesAwayTheLastTenMarksOrFewer) {
  const Vec2 c = ModelCentre();
  Hold(c, 4);
  ASSERT_EQ(painter_->brushCounter, 4);
  painter_->EraseSome();
  // Marks are counted after a frame has passed, so that their removal has taken effect.
  Frames(1);
  EXPECT_EQ(LiveMarks(), 0);
  EXPECT_EQ(painter_->brushCounter, 0);
  Hold(c, 14);
  painter_->EraseSome();
  painter_->EraseSome();  // twice in one frame: the second one takes the remaining four
  Frames(1);
  EXPECT_EQ(LiveMarks(), 0);
  EXPECT_EQ(painter_->brushCounter, 0);
}

TEST_F(PaintingTest, DecalsArePlacedWhereTheFingerLiftsOverTheModel) {
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/Decal"));
  ASSERT_EQ(painter_->mode, Painter_BrushMode::DECAL);
  const Vec2 c = ModelCentre();
  // Eleven held frames would leave eleven marks in PAINT mode. In DECAL mode the lift is what
  // places one.
  Input::Script().TouchDown(c).Wait(10);
  Play();
  EXPECT_EQ(LiveMarks(), 0);  // holding places nothing
  Input::Script().TouchUp();
  Play();
  EXPECT_EQ(LiveMarks(), 1);
  ASSERT_EQ(painter_->decals.size(), 1u);
  // A drag that began on the model and ends off it places nothing.
  Input::Script().Drag(c, Vec2(20, Screen::height() - 20.0f), 5);
  // The lift is tested at its own position, so having started on the model does not count.
  Play();
  EXPECT_EQ(LiveMarks(), 1);
}

TEST_F(PaintingTest, DeletingTheCurrentDecalTwiceLeavesTheFirst) {
  painter_->SetBrushMode(Painter_BrushMode::DECAL);
  const Vec2 c = ModelCentre();
  // Three taps at -60, 0 and +60 pixels from the centre, so the decals are placed in a known
  // order.
  for (int i = 0; i < 3; ++i) {
    Input::Script().Tap(c + Vec2(static_cast<float>(i) * 60.0f - 60.0f, 0));
    Play();
  }
  ASSERT_EQ(painter_->decals.size(), 3u);
  // Kept before the deletions to compare identity later. It stays valid because the two deletions
  // work back from the newest decal and leave this one.
  GameObject* first = painter_->decals[0].Get();
  painter_->DeleteCurrentDecal();
  painter_->DeleteCurrentDecal();
  Frames(1);
  EXPECT_EQ(painter_->decals.size(), 1u);
  // After a deletion the decal before it becomes the current one, so two in the same frame step
  // from the third to the first.
  EXPECT_EQ(painter_->currentDecal.Get(), first);
  EXPECT_EQ(LiveMarks(), 1);
  painter_->DeleteCurrentDecal();
  painter_->DeleteCurrentDecal();  // nothing left: no effect
  EXPECT_FALSE(painter_->currentDecal);
}

TEST_F(PaintingTest, TheModeButtonsSwitchThePainterAndTheMarkedUpLabel) {
  const Label* label = engine().scenes().FindObject("PaintingTool/UI Root/PaintPanel/ModeLabel")->GetComponent<Label>();
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/Decal"));
  // The label's text is compared with its markup tags, since they are part of the string the
  // painter's panel sets.
  EXPECT_EQ(label->text, "<b>Mode:</b><color=purple>DECAL</color>");
  EXPECT_EQ(painter_->mode, Painter_BrushMode::DECAL);
  // Angles are read back between 0 and 360, so a turn of -90 shows as 270.
  EXPECT_FLOAT_EQ(painter_->brushCursor->transform()->localEulerAngles().z, 270.0f);  // -90 degrees
  EXPECT_EQ(painter_->brushCursor->GetComponent<SpriteRenderer>()->sprite, painter_->cursorDecal);
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/Paint"));
  EXPECT_EQ(label->text, "<b>Mode:</b><color=orange>PAINT</color>");
  EXPECT_EQ(painter_->mode, Painter_BrushMode::PAINT);
  EXPECT_EQ(painter_->brushCursor->GetComponent<SpriteRenderer>()->sprite, painter_->cursorPaint);
}

TEST_F(PaintingTest, TheSizeSliderSetsTheBrushSize) {
  const GameObject* slider = engine().scenes().FindObject("PaintingTool/UI Root/PaintPanel/Size");
  Vec2 centre;
  ASSERT_TRUE(fw::test::TapPointOf(*slider, centre));
  // The slider runs 800 of 1080 units across; a tap a quarter of the way in gives about 0.25.
  const float unit = static_cast<float>(Screen::width()) / 1080.0f;
  // The centre stands for 0.5. Going 200 units left leaves 200 of the 800, which is 0.25. The unit
  // factor turns layout units into screen pixels, and the tolerance absorbs rounding to them.
  Input::Script().Tap(centre - Vec2(200.0f * unit, 0));
  Play();
  EXPECT_NEAR(painter_->brushSize, 0.25f, 0.02f);
  // One unit from the left end gives 1 / 800 = 0.00125, which the painter raises to its minimum of
  // 0.1.
  Input::Script().Tap(centre - Vec2(399.0f * unit, 0));
  Play();
  EXPECT_FLOAT_EQ(painter_->brushSize, 0.1f);
}

TEST_F(PaintingTest, SaveThenLoadGivesBackTheSamePixels) {
  Input::Script().Drag(ModelCentre() - Vec2(100, 0), ModelCentre() + Vec2(100, 60), 15);
  Play();
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/Save"));
  Frames(3);  // the screenshot waits for two ends of frame
  ASSERT_TRUE(std::filesystem::exists(data_.path() / "Tex0.png"));
  ASSERT_TRUE(std::filesystem::exists(data_.path() / "Shot0.png"));
  // A copy of the pixels, because the material's texture is replaced by the steps below.
  const std::vector<std::uint8_t> saved = painter_->baseMaterial->mainTexture->rgba();
  EXPECT_EQ(LiveMarks(), 0);  // merged

  // Nothing has been loaded yet, so this clears the material. Without it, the comparison after
  // Load could pass on the old texture.
  painter_->LoadTexture();  // a blank model
  EXPECT_FALSE(painter_->baseMaterial->mainTexture);
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/Load"));
  ASSERT_TRUE(painter_->baseMaterial->mainTexture);
  EXPECT_EQ(painter_->baseMaterial->mainTexture->rgba(), saved);
  EXPECT_EQ(painter_->textureToLoad.get(), painter_->baseMaterial->mainTexture.get());

  // The screenshot is 3/4 of the screen width square, its excess read rectangle clipped.
  PngImage shot;
  ASSERT_TRUE(Png::ReadFile(data_.path() / "Shot0.png", shot, nullptr));
  // Whole-number arithmetic: a screen 1080 wide gives a square of 810.
  EXPECT_EQ(shot.width, Screen::width() * 3 / 4);
  EXPECT_EQ(shot.height, Screen::width() * 3 / 4);
}

TEST_F(PaintingTest, NamedFilesStayInTheDataFolder) {
  ASSERT_TRUE(fw::test::TapObject("PaintingTool/UI Root/PaintPanel/SaveNamed"));
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "canvas.png"));
  EXPECT_TRUE(painter_->textex);
  // Names with a separator of either kind, a parent reference or no text at all are refused by
  // both saving and loading. The log is cleared for each name, so an earlier refusal cannot
  // satisfy a later check.
  const std::string bad[] = {"../escape", "sub/dir", "..", "", "a\\b", "/etc/passwd"};
  for (const std::string& name : bad) {
    log_.clear();
    EXPECT_EQ(painter_->SaveMyTexByName(name), nullptr) << name;
    EXPECT_EQ(painter_->LoadTexFromFileByName(name), nullptr) << name;
    EXPECT_TRUE(Logged("refused")) << name;
  }
  // Where "../escape" would have landed had the name been joined to the folder unchecked.
  EXPECT_FALSE(std::filesystem::exists(data_.path().parent_path() / "escape.png"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(data_.path())) ++files;
  EXPECT_LE(files, 3);  // canvas.png and the preferences store
}

TEST_F(PaintingTest, APictureThatCannotBeReadLeavesTheModelAsItWas) {
  Hold(ModelCentre(), 3);
  // Gives the material a texture first, so that "unchanged" means the same object is still there
  // and not merely null again.
  painter_->SaveTexture();
  const Texture* before = painter_->baseMaterial->mainTexture.get();
  ASSERT_NE(before, nullptr);
  std::vector<std::uint8_t> good;
  Texture(4, 4, Color::White()).SaveToFile(data_.path() / "good.png");
  {
    // The block closes the file before the folder is used further.
    std::ifstream in(data_.path() / "good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A header that claims 30000 x 30000 pixels.
  std::vector<std::uint8_t> huge = good;
  // In a PNG the width starts at byte 16 and the height at byte 20, each four bytes with the
  // highest first: 30000 is 00 00 75 30. At four bytes a pixel such a picture would need 3.6 GB,
  // so the claim must not be taken at its word.
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t side = 30000;
    for (int b = 0; b < 4; ++b)
      huge[16 + static_cast<std::size_t>(i * 4 + b)] = static_cast<std::uint8_t>(side >> (24 - 8 * b));
  }
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"truncated",
       std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"not a PNG", {'h', 'e', 'l', 'l', 'o'}},
      {"empty", {}},
      {"huge", huge},
  };
  for (const auto& [what, bytes] : cases) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the painter reads it.
    std::ofstream(data_.path() / "Tex1.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    log_.clear();
    painter_->LoadTexFromFile(1);
    EXPECT_EQ(painter_->baseMaterial->mainTexture.get(), before) << what;
    EXPECT_TRUE(Logged("cannot load")) << what;
  }
  // An absent file is a case apart from an unreadable one and logs a different message.
  std::filesystem::remove(data_.path() / "Tex1.png");
  log_.clear();
  painter_->LoadTexFromFile(1);
  EXPECT_EQ(painter_->baseMaterial->mainTexture.get(), before);
  EXPECT_TRUE(Logged("no picture"));
  Frames(2);  // the scene keeps running
}

TEST_F(PaintingTest, TheCanvasFileGoesToAFolderOfTheDataFolder) {
  // The argument is evaluated first: SaveTexture merges the marks and hands its result to the
  // routine that writes the file over the following frames.
  painter_->StartRoutine(painter_->SaveTextureToFile(painter_->SaveTexture()));
  Frames(2);
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "UserCanvas" / "CanvasTexture.png"));
  EXPECT_TRUE(Logged("<color=orange>Saved Successfully!</color>"));
  EXPECT_TRUE(Logged("UserCanvas/CanvasTexture.png"));
}

TEST(ModelViewControlsTest, ClampAngleWrapsOnceThenClamps) {
  // A turn is added or removed once when the angle lies beyond 360 either way, and the limits
  // apply after that: 400 becomes 40, and -370 becomes -10 and then 0. -350 is within a turn and
  // stays as it is.
  const struct {
    float angle, min, max, expected;
  } cases[] = {{400, 0, 80, 40}, {-370, 0, 80, 0}, {30, 0, 80, 30},
               {100, 0, 80, 80}, {-10, 0, 80, 0},  {-350, -360, 360, -350}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(ModelViewControls::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
  // The default limits cross (min 9 above max 6): the minimum wins, as the common Clamp does.
  EXPECT_FLOAT_EQ(ModelViewControls::Clamp(3, 9, 6), 9);
}

}  // namespace
}  // namespace fw::game
