// The run's trace: one JSON line per outside effect (a sound played, a vibration, an ad requested,
// shown, closed or paid, an analytics event, a scene loaded, ...), written in the order the effects
// happened, each stamped with its frame. Every service that reaches outside the game reports here
// with one call:
//
//   Trace::Emit("sound", {{"clip", clip.name}});  // {"frame": 12, "effect": "sound", "clip": "Hit"}
//
// The engine owns one trace. It writes to the file it was opened on (the app's --trace), flushed at
// the end of every frame, and keeps the lines in memory when Record(true) was asked
// (tests read them back). With neither, Emit costs one check. Outside a running engine it does
// nothing.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Reports one effect of the running engine's frame. `fields` is an object (or null for none).
  static void Emit(std::string_view effect, nlohmann::json fields = nullptr);
  // The running engine's trace, or null.
  static Trace* Of();
  // True when someone listens: a call site may skip building its fields otherwise.
  static bool On();

  // Opens (truncates) the file; false with the reason in `error` when it cannot be written.
  bool Open(const std::filesystem::path& file, std::string& error);
  void Record(bool keep);
  // The recorded lines (a copy: an SDK worker may add to them).
  std::vector<nlohmann::json> lines();
  // Lines of one effect kind.
  std::vector<nlohmann::json> LinesOf(std::string_view effect);
  void Clear();
  void Flush();
  bool listening() const { return listening_.load(std::memory_order_relaxed); }

  void Write(std::string_view effect, nlohmann::json fields, long long frame);

 private:
  std::mutex mutex_;  // an SDK may report from its worker thread
  std::FILE* file_ = nullptr;
  bool record_ = false;
  std::atomic<bool> listening_{false};
  std::vector<nlohmann::json> lines_;
};

}  // namespace fw
