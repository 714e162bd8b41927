// What TweenAlpha fades: anything on the tween's object that exposes an alpha. UI widgets and
// panels implement it (engine/ui); so may a renderer or a material holder. A component implements
// it by deriving from both Component and IAlphaTarget:
//
//   class Widget : public fw::Component, public fw::IAlphaTarget {
//     float alpha() const override { return color.a; }
//     void SetAlpha(float a) override { color.a = a; }
//   };
//
// TweenAlpha takes the first component of its own object that implements it (GetComponent
// cross-casts), so a widget and its alpha tween sit on the same object.
#pragma once

namespace fw {

class IAlphaTarget {
 public:
  virtual ~IAlphaTarget() = default;
  virtual float alpha() const = 0;
  // Values outside 0..1 may arrive from overshooting easing curves; clamp if that matters.
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace fw
