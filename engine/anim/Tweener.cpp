#include "engine/anim/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

// A factor this close to an end counts as there: sums of frame times miss 1.0 by rounding.
constexpr double kEndEps = 1e-6;

const bool kStaticReset = (Engine::RegisterStaticReset([] { Tweener::current = nullptr; }), true);

}  // namespace

Tweener* Tweener::current = nullptr;

void TweenCall::DescribeRecord(TypeBuilder<TweenCall>& t) {
  t.Field("target", &TweenCall::target).Field("component", &TweenCall::component).Field("method", &TweenCall::method);
}

void Tweener::Describe(TypeBuilder<Tweener>& t) {
  (void)kStaticReset;
  t.Field("style", &Tweener::style)
      .Field("easing", &Tweener::easing)
      .Field("duration", &Tweener::duration)
      .Field("delay", &Tweener::delay)
      .Field("ignoreTimeScale", &Tweener::ignoreTimeScale)
      .Field("onFinishedCalls", &Tweener::onFinishedCalls)
      .Method("PlayForward", &Tweener::PlayForward)
      .Method("PlayReverse", &Tweener::PlayReverse)
      .Method("Toggle", &Tweener::Toggle)
      .Method("ResetToBeginning", &Tweener::ResetToBeginning);
}

void Tweener::OnEnable() {
  if (Engine* e = Engine::TryGet()) e->GetOrAddSystem<TweenSystem>().Register(this);
}

void Tweener::OnDisable() {
  if (Engine* e = Engine::TryGet())
    if (auto* sys = e->GetSystem<TweenSystem>()) sys->Unregister(this);
}

void Tweener::OnDestroy() { OnDisable(); }

void Tweener::Play(bool forward) {
  forward_ = forward;
  if (!enabled()) {
    started_ = false;
    SetEnabled(true);
  }
  // The pose of the start frame is there at once, as if the tween had already been sampled.
  if (!started_) Arm();
}

void Tweener::Toggle() { Play(factor_ > 0 ? !forward_ : true); }

void Tweener::ResetToBeginning() {
  started_ = false;
  factor_ = forward_ ? 0.0 : 1.0;
  OnBegin();
  Sample(static_cast<float>(factor_), false);
}

void Tweener::SetTweenFactor(float factor) { factor_ = std::clamp(static_cast<double>(factor), 0.0, 1.0); }

void Tweener::Sample(float factor, bool isFinished) {
  OnSample(Evaluate(easing, std::clamp(factor, 0.0f, 1.0f)), isFinished);
}

void Tweener::Arm() {
  started_ = true;
  startFrame_ = Engine::Get().time().frameCount;
  delayLeft_ = delay;
  if (delayLeft_ <= 0) {
    OnBegin();
    Sample(static_cast<float>(factor_), false);
  }
}

void Tweener::Tick(double scaledDelta, double unscaledDelta) {
  if (!started_) {
    Arm();
    return;
  }
  // Started this frame (PlayForward from an update): it moves from the next frame on.
  if (startFrame_ == Engine::Get().time().frameCount) return;
  double dt = ignoreTimeScale ? unscaledDelta : scaledDelta;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > kEndEps) return;
    dt = -delayLeft_;  // the part of this frame after the delay moves the tween
    delayLeft_ = 0;
    OnBegin();
  }
  if (duration <= 0) {
    factor_ = forward_ ? 1.0 : 0.0;
  } else {
    factor_ += (forward_ ? dt : -dt) / duration;
  }
  switch (style) {
    case Style::Loop:
      if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
      break;
    case Style::PingPong:
      if (factor_ > 1) {
        factor_ = 1 - (factor_ - std::floor(factor_));
        forward_ = false;
      } else if (factor_ < 0) {
        factor_ = -factor_;
        factor_ -= std::floor(factor_);
        forward_ = true;
      }
      break;
    case Style::Once:
      if (forward_ ? factor_ >= 1 - kEndEps : factor_ <= kEndEps) {
        Finish();
        return;
      }
      break;
  }
  Sample(static_cast<float>(factor_), false);
}

void Tweener::Finish() {
  factor_ = forward_ ? 1.0 : 0.0;
  Sample(static_cast<float>(factor_), true);
  SetEnabled(false);
  // A handler that replays this tween and finishes it at once must not recurse.
  if (current == this) return;
  Tweener* before = current;
  current = this;
  const Ref<Tweener> self(this);
  onFinished.Invoke();
  if (self) {
    // By index: a handler may add bindings; each call looks its target up again.
    for (std::size_t i = 0; i < onFinishedCalls.size(); ++i) {
      const TweenCall call = onFinishedCalls[i];
      GameObject* target = call.target.Get();
      if (!target) continue;  // destroyed since the binding was made: nothing to call
      if (call.component.empty()) {
        if (target->SendMessage(call.method) == 0)
          Log::Warning("Tweener: no component of '" + target->name + "' has a method '" + call.method + "'");
        continue;
      }
      Component* c = target->GetComponent(call.component);
      if (!c) {
        Log::Warning("Tweener: '" + target->name + "' has no component '" + call.component + "'");
      } else if (!c->type().Call(*c, call.method)) {
        Log::Warning("Tweener: " + call.component + " has no method '" + call.method + "' without an argument");
      }
      if (!self) break;
    }
  }
  current = before;
}

}  // namespace fw
