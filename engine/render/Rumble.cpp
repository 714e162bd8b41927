/*
 * Plays single vibrations and timed patterns on an SDL haptic device. VibrationPattern turns off
 * and on durations into start times, and Advance reports the on-segments whose start has been
 * reached; Rumble::Update passes their lengths to the device. Open must succeed before anything is
 * felt: without a device a pattern still runs, but Rumble::Start does nothing. A finished pattern
 * clears itself, after which Update returns at once.
 */
#include "engine/render/Rumble.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace fw::render {
namespace {

constexpr float kStrength = 0.75f;

}  // namespace

void VibrationPattern::Start(const std::vector<std::int64_t>& pattern, int repeat) {
  Clear();
  std::int64_t t = 0;
  // Odd entries are on-times. {0, 100, 50, 200} gives segments at 0 for 100 and at 150 for 200,
  // with length_ 350; repeat 2 puts loopStart_ at 100. A `repeat` past the end leaves it at -1, so
  // the pattern plays once.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (repeat >= 0 && static_cast<std::size_t>(repeat) == i) loopStart_ = t;
    const std::int64_t d = std::max<std::int64_t>(pattern[i], 0);
    if (i % 2 == 1 && d > 0) segments_.push_back({t, d});
    t += d;
  }
  length_ = t;
  // Nothing left to feel after the repeat point: a loop would spin forever over silence.
  if (loopStart_ >= 0 && std::none_of(segments_.begin(), segments_.end(),
                                      [&](const Segment& s) { return s.start >= loopStart_; })) {
    loopStart_ = -1;
  }
}

void VibrationPattern::Clear() {
  segments_.clear();
  length_ = 0;
  loopStart_ = -1;
  clock_ = 0.0;
  next_ = 0;
}

void VibrationPattern::Advance(double milliseconds, std::vector<std::int64_t>& started) {
  if (segments_.empty()) return;
  clock_ += std::max(0.0, milliseconds);
  // This ends because a repeating pattern has a segment at or after loopStart_, so length_ is
  // greater and each pass takes time off the clock. One long frame may cross several repeats.
  while (true) {
    while (next_ < segments_.size() && clock_ >= static_cast<double>(segments_[next_].start)) {
      started.push_back(segments_[next_].length);
      ++next_;
    }
    if (clock_ < static_cast<double>(length_)) return;
    if (loopStart_ < 0) {
      Clear();
      return;
    }
    // Back to the repeat point; the time past the end carries over.
    clock_ = static_cast<double>(loopStart_) + (clock_ - static_cast<double>(length_));
    // With length_ 350 and loopStart_ 100, a clock of 360 becomes 110, and next_ goes to the first
    // segment starting at 100 or later.
    next_ = static_cast<std::size_t>(std::find_if(segments_.begin(), segments_.end(),
                                                  [&](const Segment& s) { return s.start >= loopStart_; }) -
                                     segments_.begin());
  }
}

bool Rumble::Open() {
  if (haptic_) return true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK) != 0) {
    Log::Info(std::string("Vibration: no haptics (") + SDL_GetError() + "); vibration calls are logged only");
    return false;
  }
  initedSubsystem_ = true;
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      const char* name = SDL_HapticName(i);
      Log::Info(std::string("Vibration: rumble on ") + (name ? name : "a haptic device"));
      return true;
    }
    SDL_HapticClose(h);
  }
  Log::Info("Vibration: no device offers rumble; vibration calls are logged only");
  // Gives back the subsystems taken above, as no device was kept.
  Close();
  return false;
}

void Rumble::Close() {
  pattern_.Clear();
  // The device has to be closed before its subsystem is quit.
  if (haptic_) {
    SDL_HapticRumbleStop(haptic_);
    SDL_HapticClose(haptic_);
    haptic_ = nullptr;
  }
  if (initedSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK);
    initedSubsystem_ = false;
    // Only when no other SDL subsystem is up, since SDL_Quit shuts them all down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void Rumble::Start(std::int64_t milliseconds) {
  if (!haptic_ || milliseconds <= 0) return;
  // Capped at a minute, which also keeps the value within Uint32.
  SDL_HapticRumblePlay(haptic_, kStrength, static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 60'000)));
}

void Rumble::Play(std::int64_t milliseconds) {
  // Otherwise a running pattern would go on starting its segments over this vibration.
  pattern_.Clear();
  Start(milliseconds);
}

void Rumble::PlayPattern(const std::vector<std::int64_t>& pattern, int repeat) {
  Stop();
  pattern_.Start(pattern, repeat);
  // Starts a segment at time 0 now rather than at the next update.
  Update(0.0);
}

void Rumble::Stop() {
  pattern_.Clear();
  if (haptic_) SDL_HapticRumbleStop(haptic_);
}

void Rumble::Update(double seconds) {
  if (!pattern_.Running()) return;
  started_.clear();
  pattern_.Advance(seconds * 1000.0, started_);
  for (std::int64_t ms : started_) Start(ms);
}

}  // namespace fw::render
