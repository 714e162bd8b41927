// The desktop's vibrator: SDL haptic rumble on the first device that offers it (a game pad, a
// phone under SDL's Android port). Patterns follow the phone convention: alternating off and on
// durations in milliseconds, starting with an off time; `repeat` is the index the pattern loops
// back to, or -1 to play it once. Patterns are stepped by Update from the main loop, so no timer
// thread touches SDL.
#pragma once

#include <cstdint>
#include <vector>

struct _SDL_Haptic;

namespace fw::render {

// The timing of a vibration pattern, apart from any device: which on-segments start as time moves.
class VibrationPattern {
 public:
  void Start(const std::vector<std::int64_t>& pattern, int repeat);
  void Clear();
  bool Running() const { return !segments_.empty(); }
  // Moves on by `milliseconds` and appends the lengths of the on-segments that start meanwhile.
  void Advance(double milliseconds, std::vector<std::int64_t>& started);

 private:
  struct Segment {
    std::int64_t start = 0;
    std::int64_t length = 0;
  };
  std::vector<Segment> segments_;
  std::int64_t length_ = 0;
  std::int64_t loopStart_ = -1;  // where a repeat starts again; -1 = play once
  double clock_ = 0.0;           // milliseconds into the pattern
  std::size_t next_ = 0;
};

class Rumble {
 public:
  Rumble() = default;
  ~Rumble() { Close(); }
  Rumble(const Rumble&) = delete;
  Rumble& operator=(const Rumble&) = delete;

  // False (logged) when no haptic device with rumble is connected.
  bool Open();
  void Close();
  bool Available() const { return haptic_ != nullptr; }

  void Play(std::int64_t milliseconds);
  void PlayPattern(const std::vector<std::int64_t>& pattern, int repeat);
  void Stop();
  // Moves a running pattern on by the frame's real time.
  void Update(double seconds);

 private:
  void Start(std::int64_t milliseconds);

  _SDL_Haptic* haptic_ = nullptr;
  bool initedSubsystem_ = false;
  VibrationPattern pattern_;
  std::vector<std::int64_t> started_;
};

}  // namespace fw::render
