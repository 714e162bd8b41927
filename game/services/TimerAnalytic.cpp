/*
 * Counts a timer down by frame time and, when it runs out, adds one whole step to a total that is
 * read from Prefs at creation, then saves and reports it. A part step is not stored: 27 s of play
 * with a step of 10 adds 20.
 */
#include "game/services/TimerAnalytic.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/services/AnalyticsEventer.h"

namespace fw::game {
namespace {

constexpr const char* kTotalTimeKey = "Total Time";

// General number format: the shortest form up to 7 significant digits ("130", "12.5").
std::string GeneralFormat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

}  // namespace

void TimerAnalytic::Describe(TypeBuilder<TimerAnalytic>& t) {
  t.Field("saveTime", &TimerAnalytic::saveTime).Field("timer", &TimerAnalytic::timer).Field("totalTime", &TimerAnalytic::totalTime);
}
FW_REGISTER_COMPONENT(TimerAnalytic)

void TimerAnalytic::OnCreate() {
  timer = saveTime;
  totalTime = Prefs::GetFloat(kTotalTimeKey, 0.0f);
}

void TimerAnalytic::OnUpdate() {
  timer -= Time::deltaTime();
  if (timer > 0) return;
  // Restarts from the full step, so a frame adds at most one step however long it was.
  timer = saveTime;
  totalTime += saveTime;
  Prefs::SetFloat(kTotalTimeKey, totalTime);
  AnalyticsEventer::AddLog("Time In Game", {{"time", GeneralFormat(totalTime)}});
}

}  // namespace fw::game
