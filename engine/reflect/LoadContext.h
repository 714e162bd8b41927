// What field codecs need while loading data (error reporting with the JSON path, deferred reference
// resolution, templates and assets) and while copying objects (remapping references).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class GameObject;
class Object;

// Thrown inside loaders only; the loading boundary turns it into a failed result with the message.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // Throws ContentError "<file>: <json path>: <message>".
  [[noreturn]] void Fail(const std::string& message) const;
  std::string Where() const;

  void PushPath(const std::string& segment) { path_.push_back(segment); }
  void PopPath() { path_.pop_back(); }

  // Called once every object of the load exists, in order; a resolver may Fail.
  void Defer(std::function<void()> resolver) { deferred_.push_back(std::move(resolver)); }
  void RunDeferred();

  // "@"-style scene reference by id or by path of names; nullptr when nothing matches.
  virtual GameObject* FindReference(const std::string& key) const = 0;
  // The root object of a template, loading it on first use; Fails when it cannot be loaded.
  virtual GameObject* LoadTemplate(const std::string& path) = 0;

  std::string file;

 private:
  std::vector<std::string> path_;
  std::vector<std::function<void()>> deferred_;
};

// RAII path segment for error messages.
class PathScope {
 public:
  PathScope(LoadContext& ctx, const std::string& segment) : ctx_(ctx) { ctx_.PushPath(segment); }
  ~PathScope() { ctx_.PopPath(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  LoadContext& ctx_;
};

// Maps originals to their copies during Instantiate, for objects and components alike.
class CloneContext {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  // The copy of an object inside the copied hierarchy, or the object itself when it is outside.
  Object* Map(Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace fw
