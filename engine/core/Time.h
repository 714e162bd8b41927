// Game time as components read it. Scaled values follow the global time scale (0 freezes game time;
// unscaled and real time go on, so UI keeps working).
#pragma once

#include <cstdint>

namespace fw {

struct TimeState {
  double deltaTime = 0;          // scaled frame time
  double unscaledDeltaTime = 0;  // frame time before scaling
  double timeScale = 1;
  double time = 0;               // scaled game time since start
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double fixedDeltaTime = 1.0 / 50.0;
  double fixedTime = 0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeAsDouble();
  static float fixedDeltaTime();
  static std::int64_t frameCount();
};

}  // namespace fw
