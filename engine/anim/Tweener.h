// Tweener: the common base of the UI tween components (TweenPosition, TweenRotation, TweenScale,
// TweenAlpha, TweenTransform). A tween moves a factor from 0 to 1 over `duration` seconds and
// samples its subclass at the eased factor: value = from + (to - from) × ease(factor).
//
// Playing. An enabled tween plays: enabling the component (in data or with SetEnabled) starts it,
// PlayForward / PlayReverse set the direction and enable it. The frame that starts a play samples
// the current factor (unless there is a delay); the factor moves from the next frame on, after
// `delay` seconds. A Once tween that reaches its end samples the end, disables itself and then
// calls onFinished (the C++ event, then the data bindings in `onFinishedCalls`); Loop starts over
// at 0, PingPong turns around, and neither finishes. ResetToBeginning puts the factor at the start
// of the current direction (0 forward, 1 reverse), samples it and re-arms the delay; it does not
// play by itself — the usual restart is `ResetToBeginning(); PlayForward();`.
//
// Time. Tweens advance in the engine's after-update step (TweenSystem), after the animators, so a
// tween reconfigured in any OnUpdate is sampled in the same frame. With ignoreTimeScale (the
// default, so menus animate while the game is paused) they follow unscaled frame time; without it,
// game time.
//
// While a tween runs it owns its value: whatever else writes the same field is overwritten at the
// next sample. A disabled tween leaves the value where it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class GameObject;

// A bindable method to call when a tween finishes: on `component` of `target` (any component
// with that method when `component` is empty). JSON: {"target": {"ref": "id"}, "component":
// "GoodAndMiss", "method": "EndTween"}.
struct TweenCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  static void DescribeRecord(TypeBuilder<TweenCall>& t);
};

class Tweener : public Component {
 public:
  FW_COMPONENT(Tweener)
  enum class Style { Once, Loop, PingPong };

  Style style = Style::Once;
  Ease easing = Ease::Linear;
  float duration = 1;  // seconds; 0 jumps to the end
  float delay = 0;     // seconds before each play starts moving
  bool ignoreTimeScale = true;
  std::vector<TweenCall> onFinishedCalls;
  Event<> onFinished;

  // The tween whose onFinished is running (null otherwise), for handlers shared by several tweens.
  static Tweener* current;

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Reverses the direction and plays on from the current factor.
  void Toggle();
  void ResetToBeginning();
  // Applies the value at `factor` (0..1, eased) without changing the tween's own progress.
  void Sample(float factor, bool isFinished = false);

  float tweenFactor() const { return static_cast<float>(factor_); }
  void SetTweenFactor(float factor);
  bool isForward() const { return forward_; }
  // True while the tween is enabled and its object active: it still moves or waits for its delay.
  bool isPlaying() const { return isActiveAndEnabled(); }

  static void Describe(TypeBuilder<Tweener>& t);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Writes the value for an eased factor (may leave 0..1 with Back or Elastic easing).
  virtual void OnSample(float easedFactor, bool isFinished) = 0;
  // Called before the first sample of every play and by ResetToBeginning: a tween that starts
  // from "wherever the object is now" captures that here.
  virtual void OnBegin() {}

 private:
  friend class TweenSystem;
  void Tick(double scaledDelta, double unscaledDelta);
  void Finish();
  // Starts a play: re-arms the delay and, without one, samples the current factor now.
  void Arm();

  double factor_ = 0;
  bool forward_ = true;
  bool started_ = false;  // the current play has started (its delay may still run)
  std::int64_t startFrame_ = -1;
  double delayLeft_ = 0;
};

}  // namespace fw

FW_ENUM_NAMES(fw::Tweener::Style, "Once", "Loop", "PingPong")
