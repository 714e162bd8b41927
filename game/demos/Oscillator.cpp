/*
 * Works out the position afresh each frame from the start point and elapsed time, so rounding
 * errors do not pile up, and any other change to the local position is overwritten.
 */
#include "game/demos/Oscillator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

FW_REGISTER_COMPONENT(Oscillator)

void Oscillator::Describe(TypeBuilder<Oscillator>& t) {
  t.Field("amplitude", &Oscillator::amplitude)
      .Field("radius", &Oscillator::radius)
      .Field("period", &Oscillator::period);
}

void Oscillator::OnStart() { origin_ = transform()->localPosition; }

void Oscillator::OnUpdate() {
  time_ += Time::deltaTime();
  // With a period of 0 or less the phase stays 0 and the object rests `radius` along x from its
  // start.
  const float phase = period > 0 ? static_cast<float>(time_ / period * glm::two_pi<double>()) : 0.0f;
  transform()->localPosition =
      origin_ + amplitude * std::sin(phase) + Vec3(std::cos(phase) * radius, 0, std::sin(phase) * radius);
}

}  // namespace fw::game
