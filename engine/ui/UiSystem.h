// The UI service: maps the screen onto UI space, routes touches to widgets, and lists what to draw.
//
// Touches. Each frame, after the input system sampled the touches (OnFrameBegin), every
// touch that began is hit-tested: the top-most object under it (highest panel depth, then widget
// depth, then the later in the hierarchy) whose Widget contains the point and which either has an
// enabled touch handler that accepts touches (Button, Slider, DragScrollView, CenterOnClick...) or a
// widget with blocksTouches. An object never covers its own descendants: when a hit object lies
// below the top-most one, it takes the touch (so a blocking panel stops what is behind it only). Its handlers get
// OnUiPress(true); moves give OnUiDrag; when the touch ends over the same object, having travelled less than
// clickThreshold, they get OnUiClick. A touch that began over UI is reported to the input system as over UI
// (Input::IsPointerOverUI), so the 3D scene leaves it alone. Touches outside a clipping panel's region miss its
// widgets. Widgets are hit as their rect in their own space, so rotated and scaled widgets hit where they are drawn.
// Tests (and platforms without the input system) feed touches with PointerDown/Move/Up.
//
// Screen: pixels with the origin at the bottom-left, as touches arrive; the size is fw::Screen's
// (the platform sets it; 1080 × 1920 headless). See UiRoot for the scale rule.
//
// Drawing: CollectDrawables lists every visible widget of every enabled root, sorted in drawing
// order, in the renderer's UI convention (render::UiQuad / UiText): virtual units of the reference
// area, origin at its top-left corner, Y down.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/TextAnchor.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class GameObject;
class Texture;
class Transform;
class UiRoot;
class Widget;

// A rect in the renderer's UI convention: top-left corner and size, Y down.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

// Same values and order as the renderer's FillMethod / FillOrigin.
enum class UiFill : std::uint8_t { None, Horizontal, Vertical, Radial360 };
enum class UiFillOrigin : std::uint8_t { Left, Right, Bottom, Top };

struct UiDrawItem {
  enum class Kind : std::uint8_t { Sprite, Text };
  Kind kind = Kind::Sprite;
  const Widget* widget = nullptr;
  UiRect rect;                   // before rotation
  float rotation = 0.0f;         // degrees anticlockwise on screen, around the rect's centre
  Color color = Color::White();  // tint with the final alpha in .a
  int order = 0;                 // drawing order, ascending
  bool clip = false;
  UiRect clipRect;
  // Sprites.
  const Texture* texture = nullptr;  // null: plain quad in `color`
  UiRect uv{0, 0, 1, 1};             // the picture's part of the texture, v down
  std::string_view spriteName;       // as named by the widget (for a renderer with its own atlas)
  UiFill fill = UiFill::None;
  UiFillOrigin fillOrigin = UiFillOrigin::Left;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  // The style's look (UiStyle): rounded corners, and a face shaded lighter at the top and darker
  // below by `gloss`. The ledge under a plain button is an item of its own, drawn just before it.
  float cornerRadius = 0.0f;
  float gloss = 0.0f;
  // Texts.
  std::string_view text;
  float fontSize = 48.0f;
  TextAnchor align = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  float shadowOffset = 0.0f;  // UI units down and right; 0: no shadow
  float shadowAlpha = 0.0f;
};

class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  static UiSystem& Get();  // added on first use
  static UiSystem* Of();   // null without an engine or before first use

  // Screen.
  Vec2 screenSize() const;
  Vec2 referenceSize() const;
  float scale() const;  // screen pixels per UI unit
  Vec2 ScreenToUi(Vec2 screen) const;
  Vec2 UiToScreen(Vec2 ui) const;
  // Viewport (0..1 from the bottom-left of the screen) to UI space.
  Vec2 ViewportToUi(Vec2 viewport) const;
  // The part of UI space the screen shows; contains the reference area.
  UiBox VisibleRect() const;
  // Places anchored widgets (done at the start of every frame).
  void ApplyAnchors();

  // Touches (id: finger id; the mouse is any id the caller keeps for it).
  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);
  // A touch lost without an end (the app paused): a release without a click.
  void PointerCancel(int id);
  // The object a touch at this screen point would go to, or null.
  GameObject* HitTest(Vec2 screen) const;
  bool IsOverUi(Vec2 screen) const { return HitTest(screen) != nullptr; }
  // Where a finger taps `object`: the centre of its widget on screen (whole pixels, origin at the
  // bottom-left), laid out as it is drawn. False, with the reason in `why`, when a tap there would
  // not reach it: inactive, outside an active UI root, without a widget, hidden, off screen, taking
  // no touches, or covered (naming what covers it).
  bool TapPoint(const GameObject& object, Vec2& screen, std::string& why) const;
  // The touch began over UI and has not ended yet.
  bool IsPointerOverUi(int id) const;
  // The object a touch is pressing, or null.
  GameObject* PressedObject(int id) const;
  float clickThreshold = 40.0f;  // UI units a touch may travel and still click

  // Drawing.
  void CollectDrawables(std::vector<UiDrawItem>& out);

  void Register(UiRoot* root);
  void Unregister(UiRoot* root);
  const std::vector<UiRoot*>& roots() const { return roots_; }

  void OnFrameBegin() override;
  void OnPause(bool paused) override;
  // After the input system (−1000) has sampled this frame's touches, and after every other service:
  // the system is added on first use, possibly while the engine walks its services, and sorting
  // last makes that an append rather than a shift under the walk.
  int Order() const override { return 3000; }

 private:
  void PlaceAnchored(const GameObject& go, const UiBox& visible);
  struct Node;
  struct Keyed;
  struct WalkFrame;
  struct Pointer {
    int id = 0;
    Ref<GameObject> pressed;
    Vec2 last{0};
    float travel = 0;
    bool overUi = false;
  };
  void Walk(std::vector<Node>& out) const;
  GameObject* HitTestUi(Vec2 ui) const;
  void SendPress(GameObject* go, bool pressed, Vec2 ui);
  void PumpInput();

  std::vector<UiRoot*> roots_;
  // A few fingers at most: a list that keeps its buffer, so touches allocate nothing.
  std::vector<Pointer> pointers_;
  Pointer* FindPointer(int id);
  const Pointer* FindPointer(int id) const;
  // Takes the finger's record out of the list.
  Pointer TakePointer(Pointer* p);
  // Reused between frames.
  mutable std::vector<Node> nodes_;
  mutable std::vector<WalkFrame> stack_;
  std::vector<const Transform*> anchorStack_;  // ApplyAnchors' walk, kept to reuse its storage
  mutable std::vector<Keyed> hits_;
  std::vector<Keyed> keys_;
  std::vector<UiDrawItem> sorted_;
};

}  // namespace fw
