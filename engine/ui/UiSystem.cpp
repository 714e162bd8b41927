#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/StateDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiStyle.h"
#include "engine/ui/UiTouchHandler.h"
#include "engine/ui/Widget.h"

namespace fw {

struct UiSystem::Keyed {
  std::tuple<int, int, int> key;  // panel depth, widget depth, hierarchy order
  std::size_t index;
};

struct UiSystem::WalkFrame {
  const Transform* t;
  Mat4 toUi;
  float alpha;
  int panelDepth;
  bool clip;
  UiBox clipBox;
};

struct UiSystem::Node {
  GameObject* object = nullptr;
  Mat4 toUi{1.0f};
  float parentAlpha = 1.0f;  // product of everything above this object
  float panelAlpha = 1.0f;   // an enabled panel on this object
  int panelDepth = 0;
  bool clip = false;
  UiBox clipBox;
  int seq = 0;  // hierarchy order over all roots
};

namespace {

float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Translation × rotation × scale, built directly (the walk makes one per object per frame).
Mat4 LocalMatrix(const Transform& t) {
  const glm::mat3 r = glm::mat3_cast(t.localRotation);
  Mat4 m(1.0f);
  for (int i = 0; i < 3; ++i) m[i] = Vec4(r[i] * t.localScale[i], 0.0f);
  m[3] = Vec4(t.localPosition, 1.0f);
  return m;
}

// The component as T when its described type is T or derives from it: cheaper than dynamic_cast
// on the per-frame walk. Only for component types (interfaces need dynamic_cast).
template <class T>
T* As(Component* c) {
  static const ComponentType& type = ComponentType::Of<T>();
  return c->type().IsA(type) ? static_cast<T*>(c) : nullptr;
}

Vec2 Apply(const Mat4& m, Vec2 p) {
  const Vec4 r = m * Vec4(p, 0, 1);
  return {r.x, r.y};
}

template <class T>
T* FirstOf(const GameObject& go) {
  for (const auto& c : go.components())
    if (T* t = As<T>(c.get()); t && !c->IsDestroying()) return t;
  return nullptr;
}

Widget* FirstWidget(const GameObject& go) { return FirstOf<Widget>(go); }

bool AcceptsTouch(Component* c) {
  // Whether a type handles touches is asked once per type: the cross-cast is slow, and hit tests
  // ask it of every component under the finger each frame.
  static std::unordered_map<const ComponentType*, bool> handles;
  auto [it, added] = handles.try_emplace(&c->type(), false);
  if (added) it->second = dynamic_cast<UiTouchHandler*>(c) != nullptr;
  if (!it->second) return false;
  auto* h = dynamic_cast<UiTouchHandler*>(c);
  return h && !c->IsDestroying() && c->isActiveAndEnabled() && h->AcceptsTouches();
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UiSystem::UiSystem() {
  // The input system asks when a touch begins; the answer stays with that touch.
  Input::SetPointerOverUiQuery([](Vec2 screen) {
    UiSystem* ui = UiSystem::Of();
    return ui && ui->IsOverUi(screen);
  });
}

UiSystem::~UiSystem() { Input::SetPointerOverUiQuery(nullptr); }

UiSystem& UiSystem::Get() { return Engine::Get().GetOrAddSystem<UiSystem>(); }

UiSystem* UiSystem::Of() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::Register(UiRoot* root) {
  if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
}

void UiSystem::Unregister(UiRoot* root) { std::erase(roots_, root); }

// ---------------------------------------------------------------------------------------------
// Screen and UI space.

Vec2 UiSystem::screenSize() const {
  return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

Vec2 UiSystem::referenceSize() const { return roots_.empty() ? Vec2(1080, 1920) : roots_.front()->referenceSize(); }

float UiSystem::scale() const {
  const Vec2 ref = referenceSize();
  const Vec2 screen = screenSize();
  return std::min(screen.x / ref.x, screen.y / ref.y);
}

Vec2 UiSystem::ScreenToUi(Vec2 screen) const { return (screen - screenSize() * 0.5f) / scale(); }

Vec2 UiSystem::UiToScreen(Vec2 ui) const { return ui * scale() + screenSize() * 0.5f; }

Vec2 UiSystem::ViewportToUi(Vec2 viewport) const { return ScreenToUi(viewport * screenSize()); }

UiBox UiSystem::VisibleRect() const {
  const Vec2 half = screenSize() * 0.5f / scale();
  return {-half, half};
}

void UiSystem::ApplyAnchors() {
  const UiBox visible = VisibleRect();
  // Only which objects are shown matters here, so this walk skips the matrices and alphas of the
  // full one (Walk): it runs every frame over every UI tree for the few anchored widgets.
  std::vector<const Transform*>& stack = anchorStack_;
  for (const UiRoot* uiRoot : roots_) {
    if (!uiRoot->isActiveAndEnabled()) continue;
    stack.clear();
    stack.push_back(uiRoot->transform());
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      const GameObject* go = t->gameObject();
      if (!go->activeSelf() || go->IsDestroying()) continue;
      // Children pushed in reverse so they are placed in hierarchy order, parents first.
      const auto& children = t->children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
      PlaceAnchored(*go, visible);
    }
  }
}

void UiSystem::PlaceAnchored(const GameObject& go, const UiBox& visible) {
  for (const auto& c : go.components()) {
    auto* w = As<Widget>(c.get());
    if (!w || w->anchor == UiAnchor::None || !w->enabled() || w->IsDestroying()) continue;
    const UiRoot* root = w->root();
    if (!root) continue;
    // UiAnchor is None followed by the pivots in order.
    const Vec2 po = PivotOffset(static_cast<UiPivot>(static_cast<int>(w->anchor) - 1));
    const Vec2 target = visible.min + visible.size() * po + w->anchorOffset;
    const Transform* rt = root->transform();
    Vec3 local = rt->InverseTransformPoint(w->transform()->position());
    if (local.x == target.x && local.y == target.y) continue;  // placed already: most frames
    local.x = target.x;
    local.y = target.y;
    w->transform()->SetPosition(rt->TransformPoint(local));
  }
}

// ---------------------------------------------------------------------------------------------
// The walk over every UI tree, shared by hit tests and drawing.

void UiSystem::Walk(std::vector<Node>& out) const {
  out.clear();
  int seq = 0;
  std::vector<WalkFrame>& stack = stack_;
  stack.clear();
  for (const UiRoot* root : roots_) {
    if (!root->isActiveAndEnabled()) continue;
    stack.push_back({root->transform(), Mat4(1.0f), 1.0f, 0, false, {}});
    while (!stack.empty()) {
      const WalkFrame f = stack.back();
      stack.pop_back();
      const GameObject* go = f.t->gameObject();
      if (!go->activeSelf() || go->IsDestroying()) continue;
      Node n;
      n.object = const_cast<GameObject*>(go);
      n.toUi = f.toUi;
      n.parentAlpha = f.alpha;
      n.panelDepth = f.panelDepth;
      n.clip = f.clip;
      n.clipBox = f.clipBox;
      n.seq = seq++;
      float childAlpha = f.alpha;
      if (const Panel* p = FirstOf<Panel>(*go); p && p->enabled()) {
        n.panelAlpha = p->alpha();
        n.panelDepth = p->depth;
        childAlpha *= p->alpha();
        if (p->clips()) {
          const UiBox local = p->localClipRect();
          UiBox box;
          const Vec2 corners[4] = {{local.min.x, local.min.y},
                                   {local.max.x, local.min.y},
                                   {local.max.x, local.max.y},
                                   {local.min.x, local.max.y}};
          for (int i = 0; i < 4; ++i) {
            const Vec2 q = Apply(f.toUi, corners[i]);
            if (i == 0) box.min = box.max = q;
            box.min = glm::min(box.min, q);
            box.max = glm::max(box.max, q);
          }
          if (n.clip) {
            box.min = glm::max(box.min, n.clipBox.min);
            box.max = glm::max(box.min, glm::min(box.max, n.clipBox.max));
          }
          n.clip = true;
          n.clipBox = box;
        }
      }
      if (const Widget* w = FirstWidget(*go); w && w->enabled()) childAlpha *= w->color.a;
      out.push_back(n);
      // Children pushed in reverse so they pop in hierarchy order.
      const auto& children = f.t->children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        stack.push_back({*it, f.toUi * LocalMatrix(**it), childAlpha, n.panelDepth, n.clip, n.clipBox});
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Touches.

GameObject* UiSystem::HitTestUi(Vec2 ui) const {
  Walk(nodes_);
  hits_.clear();
  for (const Node& n : nodes_) {
    if (n.clip && !n.clipBox.Contains(ui)) continue;
    Widget* w = FirstWidget(*n.object);
    if (!w || !w->enabled()) continue;
    bool receives = w->blocksTouches;
    for (const auto& c : n.object->components()) {
      if (receives) break;
      receives = AcceptsTouch(c.get());
    }
    if (!receives) continue;
    const Mat4 inverse = glm::inverse(n.toUi);
    if (!std::isfinite(inverse[0][0])) continue;  // a widget scaled to nothing
    const Vec2 local = Apply(inverse, ui);
    if (!w->localRect().Contains(local)) continue;
    hits_.push_back({{n.panelDepth, w->depth, n.seq}, static_cast<std::size_t>(&n - nodes_.data())});
  }
  // The top-most hit by (panel depth, widget depth, hierarchy order) takes the touch, but an object
  // never covers its own descendants: a full-screen backdrop or panel container with a high depth
  // stops touches from reaching what lies behind it, not the buttons inside it. So while a hit lies
  // below the chosen one, the top-most of those takes over.
  const Keyed* best = nullptr;
  for (const Keyed& h : hits_)
    if (!best || h.key > best->key) best = &h;
  while (best) {
    const Transform* chosen = nodes_[best->index].object->transform();
    const Keyed* inner = nullptr;
    for (const Keyed& h : hits_) {
      if (&h == best) continue;
      bool below = false;
      for (const Transform* t = nodes_[h.index].object->transform()->parent(); t && !below; t = t->parent())
        below = t == chosen;
      if (below && (!inner || h.key > inner->key)) inner = &h;
    }
    if (!inner) break;
    best = inner;
  }
  return best ? nodes_[best->index].object : nullptr;
}

GameObject* UiSystem::HitTest(Vec2 screen) const { return HitTestUi(ScreenToUi(screen)); }

bool UiSystem::TapPoint(const GameObject& object, Vec2& screen, std::string& why) const {
  if (!object.activeInHierarchy() || object.IsDestroying()) {
    why = "is inactive";
    return false;
  }
  const Widget* w = FirstWidget(object);
  if (!w || !w->enabled()) {
    why = "has no widget to tap";
    return false;
  }
  const UiRoot* root = w->root();
  if (!root || !root->isActiveAndEnabled() || std::find(roots_.begin(), roots_.end(), root) == roots_.end()) {
    why = "is not under an active UI root";
    return false;
  }
  if (w->finalAlpha() <= 0.0f) {
    why = "is hidden (alpha 0)";
    return false;
  }
  const Vec2 centre = UiToScreen(w->UiBounds().center());
  screen = {std::round(centre.x), std::round(centre.y)};
  const Vec2 size = screenSize();
  if (!(screen.x >= 0 && screen.y >= 0 && screen.x < size.x && screen.y < size.y)) {
    why = "is off screen at (" + std::to_string(static_cast<int>(screen.x)) + ", " +
          std::to_string(static_cast<int>(screen.y)) + ")";
    return false;
  }
  const GameObject* hit = HitTest(screen);
  if (hit == &object) return true;
  bool takes = w->blocksTouches;
  for (const auto& c : object.components()) takes = takes || AcceptsTouch(c.get());
  if (!takes) why = "takes no touches";
  else if (hit) why = "is covered by " + ObjectPath(*hit);
  else why = "is clipped away at its centre";
  return false;
}

UiSystem::Pointer* UiSystem::FindPointer(int id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
  return it == pointers_.end() ? nullptr : &*it;
}

const UiSystem::Pointer* UiSystem::FindPointer(int id) const { return const_cast<UiSystem*>(this)->FindPointer(id); }

UiSystem::Pointer UiSystem::TakePointer(Pointer* p) {
  const Pointer taken = *p;
  pointers_.erase(pointers_.begin() + (p - pointers_.data()));
  return taken;
}

bool UiSystem::IsPointerOverUi(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->overUi;
}

GameObject* UiSystem::PressedObject(int id) const {
  const Pointer* p = FindPointer(id);
  return p ? p->pressed.Get() : nullptr;
}

void UiSystem::SendPress(GameObject* go, bool pressed, Vec2 ui) {
  if (!go) return;
  // Handlers may destroy or change the object; call the ones found first, each while it lives.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : go->components())
    if (dynamic_cast<UiTouchHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<Component>& h : handlers) {
    Component* c = h.Get();
    if (!c || !AcceptsTouch(c)) continue;
    dynamic_cast<UiTouchHandler*>(c)->OnUiPress(pressed, ui);
  }
}

void UiSystem::PointerDown(int id, Vec2 screen) {
  if (FindPointer(id)) PointerCancel(id);
  const Vec2 ui = ScreenToUi(screen);
  GameObject* hit = HitTestUi(ui);
  Pointer p;
  p.id = id;
  p.pressed = hit;
  p.last = ui;
  p.overUi = hit != nullptr;
  pointers_.push_back(p);
  if (hit) Input::ClaimPointer(id);
  SendPress(hit, true, ui);
}

void UiSystem::PointerMove(int id, Vec2 screen) {
  Pointer* p = FindPointer(id);
  if (!p) return;
  const Vec2 ui = ScreenToUi(screen);
  const Vec2 delta = ui - p->last;
  p->last = ui;
  p->travel += glm::length(delta);
  GameObject* go = p->pressed.Get();
  if (!go || delta == Vec2(0)) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : go->components())
    if (dynamic_cast<UiTouchHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<Component>& h : handlers) {
    Component* c = h.Get();
    if (c && AcceptsTouch(c)) dynamic_cast<UiTouchHandler*>(c)->OnUiDrag(delta, ui);
  }
}

void UiSystem::PointerUp(int id, Vec2 screen) {
  Pointer* found = FindPointer(id);
  if (!found) return;
  const Pointer p = TakePointer(found);
  const Vec2 ui = ScreenToUi(screen);
  GameObject* pressed = p.pressed.Get();
  if (!pressed) return;
  const float travel = p.travel + glm::length(ui - p.last);
  SendPress(pressed, false, ui);
  if (travel >= clickThreshold || HitTestUi(ui) != pressed) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : pressed->components())
    if (dynamic_cast<UiTouchHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<Component>& h : handlers) {
    Component* c = h.Get();
    if (c && AcceptsTouch(c)) dynamic_cast<UiTouchHandler*>(c)->OnUiClick();
  }
}

void UiSystem::PointerCancel(int id) {
  Pointer* found = FindPointer(id);
  if (!found) return;
  const Pointer p = TakePointer(found);
  SendPress(p.pressed.Get(), false, p.last);
}

void UiSystem::PumpInput() {
  // By index and by value: handlers run game code, which may feed the input system; what it feeds
  // waits for the next frame, so this frame's list keeps its length.
  for (std::size_t i = 0; i < Input::touches().size(); ++i) {
    const Touch t = Input::touches()[i];
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
      case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
    }
  }
}

void UiSystem::OnFrameBegin() {
  ApplyAnchors();
  PumpInput();
}

void UiSystem::OnPause(bool paused) {
  if (!paused) return;
  std::vector<int> ids;
  for (const Pointer& p : pointers_) ids.push_back(p.id);
  for (int id : ids) PointerCancel(id);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void UiSystem::CollectDrawables(std::vector<UiDrawItem>& out) {
  const UiStyle& style = UiStyle::Default();
  out.clear();
  Walk(nodes_);
  const Vec2 ref = referenceSize();
  keys_.clear();
  int seq = 0;
  for (const Node& n : nodes_) {
    const Widget* first = FirstWidget(*n.object);
    for (const auto& c : n.object->components()) {
      const Widget* w = As<Widget>(c.get());
      if (!w || !w->enabled() || w->IsDestroying() || !w->draws()) continue;
      UiDrawItem item;
      item.widget = w;
      // Alpha: everything above, a panel on this object, and the widget itself (whose alpha also
      // reaches the other widgets of its object only through the first one, as for children).
      float alpha = n.parentAlpha * n.panelAlpha * w->color.a;
      if (first && first != w && first->enabled()) alpha *= first->color.a;
      const UiBox r = w->localRect();
      const Vec2 p00 = Apply(n.toUi, r.min);
      const Vec2 ax = Apply(n.toUi, {r.max.x, r.min.y}) - p00;
      const Vec2 ay = Apply(n.toUi, {r.min.x, r.max.y}) - p00;
      const float wUi = glm::length(ax);
      const float hUi = glm::length(ay);
      const Vec2 centre = p00 + (ax + ay) * 0.5f;
      item.rect = {centre.x + ref.x * 0.5f - wUi * 0.5f, ref.y * 0.5f - centre.y - hUi * 0.5f, wUi, hUi};
      item.rotation = wUi > 0 ? glm::degrees(std::atan2(ax.y, ax.x)) : 0.0f;
      if (n.clip) {
        item.clip = true;
        item.clipRect = {n.clipBox.min.x + ref.x * 0.5f, ref.y * 0.5f - n.clipBox.max.y, n.clipBox.size().x,
                         n.clipBox.size().y};
      }
      Color color = w->color;
      float pictureAlpha = 1.0f;
      Component* wc = c.get();
      if (const Label* label = As<Label>(wc)) {
        if (label->text.empty()) continue;
        item.kind = UiDrawItem::Kind::Text;
        item.text = label->displayText();
        item.fontSize = std::max(static_cast<float>(label->fontSize), style.minTextSize);
        item.align = label->alignment;
        item.wrap = label->wraps();
        item.lineSpacing = label->lineSpacing;
        if (Luminance(color) > 0.5f) {
          item.shadowOffset = style.textShadowOffset * item.fontSize;
          item.shadowAlpha = style.textShadowAlpha;
        }
      } else if (const UiSprite* sprite = As<UiSprite>(wc)) {
        item.kind = UiDrawItem::Kind::Sprite;
        item.spriteName = sprite->spriteName();
        if (const Sprite* s = sprite->sprite()) {
          color = Mul(color, s->color);
          pictureAlpha = s->color.a;
          if (s->texture) {
            item.texture = s->texture.get();
            const Vec4 uv = s->UvRect();  // v up
            item.uv = {uv.x, 1.0f - uv.w, uv.z - uv.x, uv.w - uv.y};
          }
        } else if (sprite->texture) {
          item.texture = sprite->texture.get();
        }
        const bool plain = !item.texture;
        const float radius = sprite->cornerRadius >= 0 ? sprite->cornerRadius : (plain ? style.cornerRadius : 0.0f);
        item.cornerRadius = std::min(radius, 0.5f * std::min(wUi, hUi));
        if (const Button* button = n.object->GetComponent<Button>(); button && plain && button->face() == w) {
          // The style draws a plain button's states itself: it stands on a ledge, sinks onto it
          // (the ledge hidden, the face darker) while pressed, and goes flat and grey when disabled.
          if (!button->isEnabled()) {
            const float grey = Luminance(color);
            color =
                Color{color.r + (grey - color.r) * style.disabledGrey, color.g + (grey - color.g) * style.disabledGrey,
                      color.b + (grey - color.b) * style.disabledGrey, color.a};
            alpha *= style.disabledAlpha;
          } else if (button->state() == ButtonState::Pressed) {
            const Color rest = button->restColor();
            color =
                Color{rest.r * style.pressedShade, rest.g * style.pressedShade, rest.b * style.pressedShade, color.a};
          } else {
            item.gloss = style.gloss;
            UiDrawItem ledge = item;
            const float lip = std::min(style.buttonLip, 0.25f * hUi);
            ledge.rect.y += lip;
            ledge.gloss = 0.0f;
            ledge.color = {color.r * style.lipShade, color.g * style.lipShade, color.b * style.lipShade, alpha};
            keys_.push_back({{n.panelDepth, w->depth, seq++}, out.size()});
            out.push_back(ledge);
          }
        }
        if (sprite->type == UiSpriteType::Filled) {
          item.fillAmount = sprite->fillAmount();
          switch (sprite->fillDirection) {
            case FillDirection::Horizontal:
              item.fill = UiFill::Horizontal;
              item.fillOrigin = sprite->invert ? UiFillOrigin::Right : UiFillOrigin::Left;
              break;
            case FillDirection::Vertical:
              item.fill = UiFill::Vertical;
              item.fillOrigin = sprite->invert ? UiFillOrigin::Top : UiFillOrigin::Bottom;
              break;
            case FillDirection::Radial360:
              item.fill = UiFill::Radial360;
              item.fillOrigin = UiFillOrigin::Top;
              item.fillClockwise = !sprite->invert;
              break;
          }
        }
      } else {
        continue;
      }
      item.color = {color.r, color.g, color.b, alpha * pictureAlpha};
      keys_.push_back({{n.panelDepth, w->depth, seq++}, out.size()});
      out.push_back(item);
    }
  }
  // Keys are unique (hierarchy order is part of them), so a plain sort is stable enough, and
  // unlike stable_sort it needs no temporary buffer.
  std::sort(keys_.begin(), keys_.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  sorted_.clear();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    sorted_.push_back(out[keys_[i].index]);
    sorted_.back().order = static_cast<int>(i);
  }
  // Swapping keeps both buffers' capacity, so a steady UI collects without allocating.
  out.swap(sorted_);
}

}  // namespace fw
