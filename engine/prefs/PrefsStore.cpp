/*
 * Keeps preferences in a hash map and mirrors changes into a SQLite file in batches. Opening
 * checks the file, prepares the schema, loads the rows into values_ and prepares the statements; a
 * locked file leads to a memory-only session, while an unusable one is renamed and a new one tried
 * once. Setters and deletes change only values_ and record the key in dirty_, or raise
 * clearPending_ for a full wipe. With a file open, CommitPending() turns those marks into one
 * transaction and clears them only after it succeeds. Closing commits first, while the connection
 * and prepared statements still exist.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/device/Clock.h"

namespace fw {
namespace {

// Must equal the user_version literal in kCreateSchema: if only one changed, a file created now
// would be rejected at the next open.
constexpr int kSchemaVersion = 1;
// The value column has no declared type, so every row keeps its storage class (INTEGER, REAL, TEXT)
// and that class is the preference type.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs a statement that yields one text value in its first row (pragmas, counts).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // A NULL column becomes an empty string. When the statement fails, `out` keeps what it held
      // before.
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  // Finalizing a null statement does nothing, so this also covers a failed prepare.
  sqlite3_finalize(stmt);
  return rc;
}

// Integrity reports run over many lines; a log line keeps the start.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  if (text.size() > 160) text = text.substr(0, 160) + "...";
  return text;
}

// Appends with +=, which adds no separator: "prefs.db" becomes "prefs.db-wal", not a file inside a
// directory.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

// Renames an unusable store and its WAL files to prefs.db.corrupt-<unix time>[-n] so nothing is
// lost and a fresh file can take its place. Returns the new name, or empty when it could not move.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  const int64_t unixSeconds = (Clock::UtcNow().Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
  std::filesystem::path base = path;
  base += ".corrupt-";
  base += std::to_string(unixSeconds);
  std::filesystem::path target = base;
  // Two moves within the same second share a base name, so the second gets "-1", the next "-2",
  // and no earlier copy is overwritten.
  for (int n = 1; std::filesystem::exists(target, ec); ++n) {
    target = base;
    target += '-';
    target += std::to_string(n);
  }
  // The main file moves first. If that fails, its WAL files have not been touched and still belong
  // to it.
  std::filesystem::rename(path, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path from = WithSuffix(path, suffix);
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, WithSuffix(target, suffix), ec);
    // A stale WAL next to the new file would be replayed into it, so it must not stay.
    if (ec) std::filesystem::remove(from, ec);
  }
  return target;
}

bool SameValue(const std::variant<int32_t, float, std::string>& a, const std::variant<int32_t, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  // Floats compare by bits so that writing -0 over 0 still counts as a change.
  if (const float* fa = std::get_if<float>(&a)) return BitCast<uint32_t>(*fa) == BitCast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::filesystem::path& folder) {
  Close();
  // Needed after Close(), which keeps the values readable and returns early when no file is open;
  // otherwise old in-memory values would mix with the new file's.
  Reset();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Warning("Preferences: cannot create the data folder '" + folder.string() + "' (" + ec.message() +
                 "); preferences are kept in memory and not saved this session");
    return false;
  }
  path_ = folder / kFileName;
  const std::string where = path_.string();
  std::string reason;
  OpenResult result = OpenFile(reason);
  if (result == OpenResult::Ok) return true;
  // A locked file may be perfectly sound, so it is left in place instead of being moved aside.
  if (result == OpenResult::Busy) {
    Log::Warning("Preferences store '" + where + "' is in use by another process (" + reason +
                 "); preferences are kept in memory and not saved this session");
    // path_ was set before the attempt; clearing it keeps FilePath() empty for a store that works
    // in memory.
    Reset();
    return false;
  }
  const std::filesystem::path aside = MoveAside(path_);
  if (aside.empty()) {
    Log::Warning("Preferences store '" + where + "' cannot be used (" + reason +
                 "); preferences are kept in memory and not saved this session");
    Reset();
    return false;
  }
  Log::Warning("Preferences store '" + where + "' is unreadable (" + reason + "); moved it aside to '" +
               aside.string() + "' and started with empty preferences");
  result = OpenFile(reason);
  if (result != OpenResult::Ok) {
    Log::Warning("Preferences: cannot create a new store at '" + where + "' (" + reason +
                 "); preferences are kept in memory and not saved this session");
    Reset();
    return false;
  }
  return true;
}

void PrefsStore::OpenInMemory() {
  Close();
  Reset();
}

void PrefsStore::Close() {
  if (db_ == nullptr) return;
  CommitPending();
  CloseFile();
  path_.clear();
}

// Runs its stages in order, each only while `result` is still Ok, so the first failure decides the
// result and the reason. All failures meet at the cleanup near the end, which leaves no handle,
// statement or half-loaded values behind.
PrefsStore::OpenResult PrefsStore::OpenFile(std::string& reason) {
  values_.clear();
  hasIgnoredRows_ = false;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  OpenResult result = OpenResult::Ok;
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must still be closed. The
    // handle is null only when it could not be allocated, so the text then comes from the code
    // alone.
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    result = IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
  }
  if (result == OpenResult::Ok) {
    // A killed instance leaves no locks behind; a live one (a second copy of the game) may hold one.
    sqlite3_busy_timeout(db_, 1000);
    // Until the file is known to be sound, closing must not checkpoint (which writes into it and
    // deletes the -wal file), so an unusable file and its WAL are moved aside as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Check before anything writes (the WAL switch rewrites the header), so a file that is moved
    // aside keeps its bytes as found.
    std::string check;
    // A sound database answers with the single row "ok"; otherwise the first row describes a
    // problem. A file that is not SQLite at all fails with an error code instead.
    rc = QueryText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      result = IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
    } else if (check != "ok") {
      reason = "quick check: " + OneLine(check);
      result = OpenResult::Unusable;
    }
  }
  if (result == OpenResult::Ok) result = PrepareSchema(reason);
  if (result == OpenResult::Ok) {
    std::string mode;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode);
    std::string ignored;
    if (rc == SQLITE_OK && mode == "wal") rc = QueryText(db_, "PRAGMA synchronous=NORMAL", ignored);
    if (rc != SQLITE_OK || mode != "wal") {
      reason = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "cannot use WAL journal mode (" + mode + ")";
      result = IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
    }
  }
  if (result == OpenResult::Ok) result = LoadValues(reason);
  // The file has passed its checks and loaded, so closing may checkpoint the WAL into it again.
  if (result == OpenResult::Ok) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (result == OpenResult::Ok) {
    struct Named {
      sqlite3_stmt** stmt;
      const char* sql;
    };
    const Named statements[] = {
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    // Preparing needs the prefs table to exist, so this comes after PrepareSchema(). The
    // persistent flag tells SQLite that the statements will be kept and reused for a long time.
    for (const Named& s : statements) {
      rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
      if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        result = IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
        break;
      }
    }
  }
  // `reason` holds its own copy of the error text, so closing the connection here does not
  // invalidate it.
  if (result != OpenResult::Ok) {
    CloseFile();
    values_.clear();
    hasIgnoredRows_ = false;
  }
  return result;
}

// Decides from the version and the number of schema objects: version 0 with no objects is a new
// file and gets the table, version 0 with objects belongs to something else, and a matching
// version must still have exactly the columns key and value.
PrefsStore::OpenResult PrefsStore::PrepareSchema(std::string& reason) {
  std::string version;
  std::string objects;
  int rc = QueryText(db_, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = QueryText(db_, "SELECT count(*) FROM sqlite_master", objects);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
  }
  if (version == "0" && objects == "0") {
    rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      reason = std::string("cannot create the table: ") + sqlite3_errmsg(db_);
      // A failed batch stops midway and can leave its BEGIN open. The reason is taken first
      // because this call replaces the connection's error message; with no open transaction it
      // merely fails, which is harmless.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
    }
    return OpenResult::Ok;
  }
  if (version == "0") {
    reason = "not a preferences database (other tables, no schema version)";
    return OpenResult::Unusable;
  }
  if (version != std::to_string(kSchemaVersion)) {
    reason = "schema version " + version + ", expected " + std::to_string(kSchemaVersion);
    return OpenResult::Unusable;
  }
  std::string columns;
  // For a missing table the aggregate yields NULL, which QueryText() returns as an empty string,
  // so the comparison below catches that case too.
  rc = QueryText(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", columns);
  if (rc != SQLITE_OK || columns != "key,value") {
    reason = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "table 'prefs' is missing or has other columns";
    return OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::LoadValues(std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
  // The first pass enters with the OK from the prepare. A failed prepare skips the loop and is
  // reported by the SQLITE_DONE check after it.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) break;
    // The store writes text keys only. A key of another storage class (a blob with the same bytes)
    // is a different row that would otherwise replace the text row's value here at every open while
    // every write goes to the text row.
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
      Log::Warning("Preferences: ignored a stored row whose key is not text (" +
                   std::to_string(sqlite3_column_bytes(stmt, 0)) + " bytes)");
      hasIgnoredRows_ = true;
      continue;
    }
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The explicit byte length keeps any embedded NUL characters, which a plain C string
    // conversion would cut off.
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const char* rejected = nullptr;
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        // SQLite integers have up to 64 bits. 2147483648 is rejected here, since narrowing it
        // would give a different number.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          rejected = "integer outside the 32-bit range";
        } else {
          values_.insert_or_assign(std::move(key), static_cast<int32_t>(v));
        }
        break;
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, 1);
        // 1e39 is finite but beyond FLT_MAX, so it is rejected; a stored infinity passes and loads
        // as a float infinity.
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
          rejected = "number outside the float range";
        } else {
          values_.insert_or_assign(std::move(key), static_cast<float>(v));
        }
        break;
      }
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        values_.insert_or_assign(std::move(key),
                                 std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
        break;
      }
      default:
        rejected = "not an integer, float or string";
        break;
    }
    if (rejected) {
      // `key` is still intact here, because it is moved from only in the branches that accept the
      // value.
      Log::Warning("Preferences: ignored stored key '" + key + "' (" + rejected + ")");
      hasIgnoredRows_ = true;
    }
  }
  if (rc != SQLITE_DONE) {
    reason = std::string("cannot read the values: ") + sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
  }
  sqlite3_finalize(stmt);
  return OpenResult::Ok;
}

void PrefsStore::CloseFile() {
  // Statements must go before the connection, as sqlite3_close() refuses with SQLITE_BUSY while
  // one is alive. Null entries are fine, so a partly prepared set can be closed too.
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) {
    const int rc = sqlite3_close(db_);
    assert(rc == SQLITE_OK && "PrefsStore: statements left open at close");
    (void)rc;
    db_ = nullptr;
  }
}

// Leaves db_ alone, so callers close the file first. fileWrites_ also keeps counting across
// reopenings.
void PrefsStore::Reset() {
  values_.clear();
  dirty_.clear();
  clearPending_ = false;
  hasIgnoredRows_ = false;
  commitFailing_ = false;
  path_.clear();
}

const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void PrefsStore::MarkDirty(std::string_view key) {
  // Looking up first avoids building a std::string for a key that is already marked.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::Set(std::string_view key, Value value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Writing 5 over 5 stops here and causes no file write; integer 5 over float 5.0 differs in
    // type and goes on.
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  }
  MarkDirty(key);
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
  const Value* v = Find(key);
  // std::get_if does not convert: a float 3.0 read as an integer gives `def`, not 3.
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }

void PrefsStore::SetFloat(std::string_view key, float value) {
  // SQLite stores a NaN as NULL, which would not read back as a float.
  if (std::isnan(value)) {
    Log::Warning("Preferences: SetFloat('" + std::string(key) + "') refused a NaN value");
    return;
  }
  Set(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PrefsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<PrefType> PrefsStore::TypeOf(std::string_view key) const {
  const Value* v = Find(key);
  if (v == nullptr) return std::nullopt;
  // Relies on PrefType listing Int, Float, String in the same order as the alternatives of Value;
  // reordering only one of them would mislabel stored values.
  return static_cast<PrefType>(v->index());
}

void PrefsStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // Marked in dirty_ but absent from values_, the key is written as a DELETE. If the file never
  // had it, that matches no row.
  MarkDirty(key);
}

void PrefsStore::DeleteAll() {
  // An empty map is not enough to skip: dirty_ may still hold deletes the file has not seen, and
  // ignored rows exist only in the file.
  if (values_.empty() && dirty_.empty() && !hasIgnoredRows_) return;
  values_.clear();
  // Earlier marks are covered by the full wipe. Keys set afterwards are marked anew and written
  // after it, so DeleteAll() followed by SetInt("a", 1) leaves just "a".
  dirty_.clear();
  clearPending_ = true;
}

bool PrefsStore::CommitPending() {
  if (!HasPendingChanges()) return true;
  if (db_ == nullptr) {
    // With no file there is nothing to write, and dropping the marks keeps them from piling up.
    dirty_.clear();
    clearPending_ = false;
    return true;
  }
  if (!WriteChanges()) return false;
  ++fileWrites_;
  // Must be read before clearPending_ is lowered: the ignored rows are gone only when this commit
  // included the full wipe.
  if (clearPending_) hasIgnoredRows_ = false;
  dirty_.clear();
  clearPending_ = false;
  if (commitFailing_) {
    Log::Info("Preferences: changes are saved again to '" + path_.string() + "'");
    commitFailing_ = false;
  }
  return true;
}

bool PrefsStore::WriteChanges() {
  auto run = [](sqlite3_stmt* stmt) {
    // The result is read before the reset that readies the statement for its next use. These
    // statements return no rows, so success is SQLITE_DONE.
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  };
  bool ok = run(begin_);
  // The wipe has to precede the upserts, or it would delete the values set after DeleteAll(). The
  // keys themselves may go in any order, as each has its own row.
  if (ok && clearPending_) ok = run(deleteAll_);
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    const std::string& key = *it;
    const Value* value = Find(key);
    // Bound text is not copied (SQLITE_STATIC): the key and value outlive this transaction.
    if (value == nullptr) {
      sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      ok = run(delete_);
      continue;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int32_t* i = std::get_if<int32_t>(value)) {
      sqlite3_bind_int(upsert_, 2, *i);
    } else if (const float* f = std::get_if<float>(value)) {
      // Every finite float widens to double exactly, so the cast back in LoadValues() restores the
      // same number.
      sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    ok = run(upsert_);
  }
  if (ok) ok = run(commit_);
  if (ok) return true;

  // Copied before the rollback, which would replace the connection's message.
  const std::string error = sqlite3_errmsg(db_);
  // Some errors (disk full) already rolled the transaction back.
  if (sqlite3_get_autocommit(db_) == 0) run(rollback_);
  // Logs only the first of a run of failures, since a retry may come every frame; CommitPending()
  // lowers the flag after a success.
  if (!commitFailing_) {
    Log::Error("Preferences: could not save changes to '" + path_.string() + "' (" + error +
               "); they stay pending and are retried");
    commitFailing_ = true;
  }
  return false;
}

}  // namespace fw
