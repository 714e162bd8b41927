// A Haptics test double that records every call, for any test that checks vibration:
//   fw::RecordingHaptics haptics;  // installs itself, uninstalls when it goes
//   ... EXPECT_EQ(haptics.calls.size(), 1u); EXPECT_EQ(haptics.calls[0].milliseconds, 20);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/device/Haptics.h"

namespace fw {

class RecordingHaptics : public Haptics {
 public:
  enum class Kind { Default, Milliseconds, Pattern, Cancel };
  struct Call {
    Kind kind;
    std::int64_t milliseconds = 0;
    std::vector<std::int64_t> pattern;
    int repeat = -1;
  };

  RecordingHaptics() { Install(this); }
  ~RecordingHaptics() override {
    if (Installed() == this) Install(nullptr);
  }
  RecordingHaptics(const RecordingHaptics&) = delete;
  RecordingHaptics& operator=(const RecordingHaptics&) = delete;

  void Vibrate() override { calls.push_back({Kind::Default, 0, {}, -1}); }
  void Vibrate(std::int64_t ms) override { calls.push_back({Kind::Milliseconds, ms, {}, -1}); }
  void Vibrate(const std::vector<std::int64_t>& p, int r) override { calls.push_back({Kind::Pattern, 0, p, r}); }
  void Cancel() override { calls.push_back({Kind::Cancel, 0, {}, -1}); }

  std::vector<Call> calls;
};

}  // namespace fw
