/*
 * Turns reported effects into JSON lines for a file, for memory or for both. Emit checks an atomic
 * flag without locking, then hands the fields and the engine's frame number to Write. Open and
 * Record recompute that flag, and one mutex guards the file and the kept lines.
 */
#include "engine/core/Trace.h"

#include "engine/core/Engine.h"

namespace fw {

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

Trace* Trace::Of() {
  Engine* engine = Engine::TryGet();
  return engine ? &engine->trace() : nullptr;
}

bool Trace::On() {
  const Trace* t = Of();
  return t && t->listening();
}

void Trace::Emit(std::string_view effect, nlohmann::json fields) {
  Engine* engine = Engine::TryGet();
  if (!engine || !engine->trace().listening()) return;
  engine->trace().Write(effect, std::move(fields), static_cast<long long>(engine->time().frameCount));
}

bool Trace::Open(const std::filesystem::path& file, std::string& error) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.string().c_str(), "w");
  // A failed open leaves no file, since the earlier one is already closed, but recording in memory
  // goes on.
  listening_ = file_ != nullptr || record_;
  if (!file_) {
    error = "cannot write the trace file " + file.string();
    return false;
  }
  return true;
}

void Trace::Record(bool keep) {
  std::lock_guard lock(mutex_);
  record_ = keep;
  listening_ = file_ != nullptr || record_;
}

void Trace::Write(std::string_view effect, nlohmann::json fields, long long frame) {
  // The frame and the effect lead each line; the effect's own fields follow.
  nlohmann::ordered_json line{{"frame", frame}, {"effect", effect}};
  // Null fields add nothing to the line.
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  std::lock_guard lock(mutex_);
  if (file_) {
    // Invalid UTF-8 becomes a replacement character here; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
  }
  // Plain json sorts its keys, so a kept line does not hold the file's frame-first order.
  if (record_) lines_.push_back(nlohmann::json(line));
}

std::vector<nlohmann::json> Trace::lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

void Trace::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

std::vector<nlohmann::json> Trace::LinesOf(std::string_view effect) {
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& l : lines_)
    if (l["effect"] == effect) out.push_back(l);
  return out;
}

void Trace::Flush() {
  std::lock_guard lock(mutex_);
  if (file_) std::fflush(file_);
}

}  // namespace fw
