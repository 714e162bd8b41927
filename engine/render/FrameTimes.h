// Where the windowed frames' time goes: rolling averages over the last couple of seconds of
// frames, split into simulation (the engine's step without its drawing), extraction, draw
// submission and presenting (where a software rasteriser finishes its work, and where vsync or the
// frame cap waits, so a capped frame shows its spare time there), and the F3 overlay text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/render/RenderFrame.h"

namespace fw::render {

struct FrameSample {  // milliseconds
  double frame = 0.0;       // start of one frame to the start of the next
  double simulation = 0.0;  // Engine::Step minus the render step inside it
  double extract = 0.0;
  double draw = 0.0;
  double present = 0.0;     // swapping; includes the wait for vsync or the frame cap
  double Rendering() const { return extract + draw + present; }
};

class FrameTimes {
 public:
  static constexpr std::size_t kWindow = 120;

  void Add(const FrameSample& sample);
  void Reset();
  FrameSample Average() const;
  std::size_t Count() const { return count_; }

  // The overlay's lines for the current averages and the last frame's counts. The view stays
  // valid until the next call; the buffer is reused, so the overlay allocates nothing per frame.
  std::string_view Text(const FrameStats& stats);

 private:
  std::array<FrameSample, kWindow> ring_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::string text_;
};

}  // namespace fw::render
