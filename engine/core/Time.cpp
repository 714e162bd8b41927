/*
 * Answers questions about time from the running engine's state through one helper, narrowing
 * doubles to float except in the calls that promise a double.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace fw {
namespace {
TimeState& T() {
  // Stands in when no engine runs, so callers need no null check.
  static TimeState none;
  Engine* e = Engine::TryGet();
  return e ? e->time() : none;
}
}  // namespace

// Inside a fixed step this is the fixed length, 0.02 by default, whatever the time scale.
float Time::deltaTime() { return static_cast<float>(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// A scale of -1 is stored as 0.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeAsDouble() { return T().realtimeSinceStartup; }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
std::int64_t Time::frameCount() { return T().frameCount; }

}  // namespace fw
