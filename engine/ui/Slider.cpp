/*
 * Turns touch points into a snapped value and shows it. A press or drag goes through ValueAt,
 * which measures the point in the track's local space, to SetValue, which stores, redraws and then
 * notifies. OnStart snaps and draws the loaded value without notifying.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSprite.h"

namespace fw {

FW_REGISTER_COMPONENT(Slider)

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("value", &Slider::value_)
      .Field("foreground", &Slider::foreground)
      .Field("background", &Slider::background)
      .Field("thumb", &Slider::thumb)
      .Field("fillDirection", &Slider::fillDirection)
      .Field("numberOfSteps", &Slider::numberOfSteps)
      .Field("onChange", &Slider::onChange)
      .Method("SetValue", &Slider::SetValue);
}

Widget* Slider::Track() const {
  if (Widget* w = background.Get()) return w;
  return GetComponent<Widget>();
}

float Slider::Snap(float v) const {
  // NaN goes to 0 first, since clamp would let it through.
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  // N steps make N - 1 intervals: with 5, 0.6 becomes round(2.4) / 4 = 0.5. One step would divide
  // by zero, so it stays continuous.
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Slider::SetValue(float v) {
  v = Snap(v);
  // Compared after snapping, so a drag within one step notifies nobody.
  if (v == value_) return;
  value_ = v;
  ForceUpdate();
  // A callback may destroy this slider, so the event fires only while this reference still holds.
  Ref<Slider> self(this);
  UiCallback::ExecuteAll(onChange);
  if (self) OnValueChanged.Invoke(value_);
}

void Slider::ForceUpdate() {
  const bool vertical = fillDirection == SliderDirection::BottomToTop || fillDirection == SliderDirection::TopToBottom;
  const bool reversed = fillDirection == SliderDirection::RightToLeft || fillDirection == SliderDirection::TopToBottom;
  if (Widget* fg = foreground.Get()) {
    if (auto* sprite = dynamic_cast<UiSprite*>(fg)) {
      sprite->SetFillAmount(value_);
    } else if (const Widget* track = Track(); track && track != fg) {
      // Not reached when the foreground is the track: scaling it by its own size would shrink it
      // on every call.
      if (vertical) fg->height = track->height * value_;
      else fg->width = track->width * value_;
    }
  }
  if (Transform* th = thumb.Get()) {
    if (const Widget* track = Track()) {
      const UiBox r = track->localRect();
      // Right to left at 0.25 gives t = 0.75, which is x = 50 on a track from -100 to 100.
      const float t = reversed ? 1.0f - value_ : value_;
      Vec3 local(r.center(), 0);
      if (vertical) local.y = r.min.y + (r.max.y - r.min.y) * t;
      else local.x = r.min.x + (r.max.x - r.min.x) * t;
      th->SetPosition(track->transform()->TransformPoint(local));
    }
  }
}

float Slider::ValueAt(Vec2 uiPoint) const {
  const Widget* track = Track();
  if (!track) return value_;
  const UiRoot* root = track->root();
  if (!root) return value_;
  const Vec3 local = track->transform()->InverseTransformPoint(root->UiToWorld(uiPoint));
  const UiBox r = track->localRect();
  float t = 0;
  switch (fillDirection) {
    // The floor keeps a track of zero width from dividing by zero; Snap clamps points past the
    // ends.
    case SliderDirection::LeftToRight: t = (local.x - r.min.x) / std::max(1e-6f, r.max.x - r.min.x); break;
    case SliderDirection::RightToLeft: t = (r.max.x - local.x) / std::max(1e-6f, r.max.x - r.min.x); break;
    case SliderDirection::BottomToTop: t = (local.y - r.min.y) / std::max(1e-6f, r.max.y - r.min.y); break;
    case SliderDirection::TopToBottom: t = (r.max.y - local.y) / std::max(1e-6f, r.max.y - r.min.y); break;
  }
  return Snap(t);
}

void Slider::OnUiPress(bool pressed, Vec2 uiPoint) {
  if (pressed) SetValue(ValueAt(uiPoint));
}

// Uses the absolute point, not the delta, so the value can't drift from the finger.
void Slider::OnUiDrag(Vec2, Vec2 uiPoint) { SetValue(ValueAt(uiPoint)); }

void Slider::OnStart() {
  value_ = Snap(value_);
  ForceUpdate();
}

}  // namespace fw
