/*
 * Finds the component whose alpha to drive on first use, keeps it for later samples, and blends
 * linearly between the two ends on each sample.
 */
#include "engine/anim/TweenAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fw {

FW_REGISTER_COMPONENT(TweenAlpha)

void TweenAlpha::Describe(TypeBuilder<TweenAlpha>& t) {
  t.Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
}

IAlphaTarget* TweenAlpha::Target() const {
  // target_ is a plain pointer that cannot tell when its object is gone, so it is used only while
  // the Ref beside it still holds.
  if (targetComponent_) return target_;
  target_ = nullptr;
  for (const auto& c : gameObject()->components()) {
    if (c->IsDestroying()) continue;
    if (auto* a = dynamic_cast<IAlphaTarget*>(c.get())) {
      targetComponent_ = c.get();
      target_ = a;
      return a;
    }
  }
  if (!warned_) {
    warned_ = true;
    Log::Warning("TweenAlpha on '" + gameObject()->name + "': no component with an alpha to tween");
  }
  return nullptr;
}

float TweenAlpha::value() const {
  IAlphaTarget* a = Target();
  return a ? a->alpha() : 1.0f;
}

void TweenAlpha::SetValue(float alpha) {
  if (IAlphaTarget* a = Target()) a->SetAlpha(alpha);
}

void TweenAlpha::OnSample(float f, bool) { SetValue(from + (to - from) * f); }

}  // namespace fw
