// The preferences store: a typed key-value map (32-bit integers, floats, strings) kept in SQLite as
// <data folder>/prefs.db (WAL, synchronous=NORMAL). Reads come from an in-memory copy loaded at open;
// writes change that copy at once and are written to the file together by CommitPending(), which
// the engine calls at the end of every frame and on pause and quit. A kill at any moment loses at
// most the changes since the last commit; committed frames stay intact.
//
// A key holds exactly one type: setting another type replaces the value. Reading a key as a type it
// does not hold returns the caller's default, as the common engines' player-prefs do.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

enum class PrefType { Int, Float, String };

class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  PrefsStore();  // empty and in memory until Open()
  ~PrefsStore();  // Close()
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens or creates <folder>/prefs.db and loads it, creating the folder if needed. A file that cannot
  // be opened or is not a sound preferences database (not SQLite, failing its quick check, another
  // schema) is renamed to prefs.db.corrupt-<unix time> together with its -wal and -shm files, a
  // warning is logged, and the store starts empty on a new file. Returns false when no file could be
  // used at all; the store then works in memory for this session (also with a warning).
  bool Open(const std::filesystem::path& folder);
  // Closes any file and starts empty with no file behind it; CommitPending() just drops the changes.
  void OpenInMemory();
  // Commits pending changes and closes the file. Values stay readable; later changes are not saved.
  void Close();

  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& FilePath() const { return path_; }  // empty when in memory

  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);  // a NaN is refused with a warning
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  std::optional<PrefType> TypeOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  size_t Count() const { return values_.size(); }

  // True when something changed since the last commit. Setting a key to the value it already holds
  // is not a change.
  bool HasPendingChanges() const { return clearPending_ || !dirty_.empty(); }
  // Writes every pending change in one transaction. On failure (disk full, I/O error) the transaction
  // is rolled back, an error is logged, the changes stay pending for the next call, and false is
  // returned.
  bool CommitPending();
  // Commits that wrote the file, since the store was made: a platform whose files live in memory
  // until it copies them to lasting storage (a browser) copies them when this moves.
  std::uint64_t fileWrites() const { return fileWrites_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  enum class OpenResult { Ok, Busy, Unusable };

  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  void MarkDirty(std::string_view key);
  OpenResult OpenFile(std::string& reason);
  OpenResult PrepareSchema(std::string& reason);
  OpenResult LoadValues(std::string& reason);
  bool WriteChanges();
  void CloseFile();
  void Reset();

  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  // Keys changed since the last commit; a key missing from values_ is a pending delete.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
  bool clearPending_ = false;
  // Rows of the file that could not be loaded (foreign types); DeleteAll must still remove them.
  bool hasIgnoredRows_ = false;
  bool commitFailing_ = false;
  std::uint64_t fileWrites_ = 0;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace fw
