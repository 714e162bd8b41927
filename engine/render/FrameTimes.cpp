/*
 * Keeps the newest samples in a ring and formats their plain mean as the overlay text.
 */
#include "engine/render/FrameTimes.h"

#include <cstdio>

namespace fw::render {

void FrameTimes::Add(const FrameSample& sample) {
  // Once the ring is full, this slot holds the oldest sample.
  ring_[next_] = sample;
  next_ = (next_ + 1) % kWindow;
  if (count_ < kWindow) ++count_;
}

void FrameTimes::Reset() {
  next_ = 0;
  count_ = 0;
}

FrameSample FrameTimes::Average() const {
  FrameSample sum;
  // The filled slots are 0 to count_ - 1 even before the ring wraps, and a sum does not care about
  // their order.
  for (std::size_t i = 0; i < count_; ++i) {
    const FrameSample& s = ring_[i];
    sum.frame += s.frame;
    sum.simulation += s.simulation;
    sum.extract += s.extract;
    sum.draw += s.draw;
    sum.present += s.present;
  }
  if (count_ == 0) return sum;
  const auto n = static_cast<double>(count_);
  return {sum.frame / n, sum.simulation / n, sum.extract / n, sum.draw / n, sum.present / n};
}

std::string_view FrameTimes::Text(const FrameStats& stats) {
  const FrameSample a = Average();
  // The rate comes from the mean time: frames of 10 and 30 ms average 20 ms, which shows as 50
  // fps.
  const double fps = a.frame > 0.0 ? 1000.0 / a.frame : 0.0;
  const double busy = a.simulation + a.Rendering();
  // A share of the measured work, not of the whole frame: 4 ms of simulation beside 12 ms of
  // rendering gives 25 %.
  const double share = busy > 0.0 ? 100.0 * a.simulation / busy : 0.0;
  char buffer[384];
  std::snprintf(buffer, sizeof buffer,
                "%.1f fps  frame %.2f ms\n"
                "simulation %.2f ms (%.1f %%)\n"
                "render %.2f ms: extract %.2f, draw %.2f, present %.2f\n"
                "draw calls %d (shadow %d, ui %d)  triangles %d",
                fps, a.frame, a.simulation, share, a.Rendering(), a.extract, a.draw, a.present, stats.drawCalls,
                stats.shadowDrawCalls, stats.uiDrawCalls, stats.triangles);
  text_.assign(buffer);
  return text_;
}

}  // namespace fw::render
