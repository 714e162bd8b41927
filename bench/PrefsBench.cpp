// Preference commits: one frame that changed 100 keys, committed through PrefsStore, against the same
// writes done directly with SQLite (same schema, same pragmas, one prepared upsert in a transaction).
// The store should stay within 1.5x of the raw figure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-prefs-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `pattern` is a real folder only once it succeeds; on
    // failure `path_` stays empty, which callers test.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> MakeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(fw::Prefs::Key("lockitem_", i));
  return keys;
}

void FrameCommit(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(static_cast<int>(state.range(0)));
  // Declared before the store and so destroyed after it: the folder is removed only once the store
  // is gone.
  BenchFolder folder;
  fw::PrefsStore store;
  if (folder.Path().empty() || !store.Open(folder.Path())) {
    state.SkipWithError("cannot open a store in a temp folder");
    return;
  }
  // The keys exist already, as in a game that updates its progress every frame.
  for (const std::string& key : keys) store.SetInt(key, 0);
  store.CommitPending();
  int32_t frame = 0;
  for (auto _ : state) {
    // Each frame writes a number the keys do not hold yet, 1 over the initial 0, then 2 over 1.
    ++frame;
    for (const std::string& key : keys) store.SetInt(key, frame);
    if (!store.CommitPending()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs a statement that returns no rows, for which SQLITE_DONE means success. The result is taken
// before the reset, which makes the statement ready to run again.
bool Step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

void RawSqliteTransaction(benchmark::State& state) {
  const std::vector<std::string> keys = MakeKeys(static_cast<int>(state.range(0)));
  BenchFolder folder;
  sqlite3* db = nullptr;
  if (folder.Path().empty() || sqlite3_open((folder.Path() / "raw.db").c_str(), &db) != SQLITE_OK ||
      !Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL") ||
      !Exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID")) {
    state.SkipWithError("cannot create the raw database");
    // Also reached with `db` still null when there is no folder, which sqlite3_close accepts;
    // after a failed open the handle may still need closing.
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
  sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  auto writeFrame = [&](int32_t value) {
    bool ok = Step(begin);
    for (const std::string& key : keys) {
      // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, which holds
      // because `keys` is never changed and outlives the statement.
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, value);
      ok = ok && Step(upsert);
    }
    // COMMIT is stepped before `ok` is looked at, so a failed upsert, which skips the remaining
    // ones, does not leave the transaction open for the next frame's BEGIN.
    return Step(commit) && ok;
  };
  // Inserts the rows untimed, so every measured frame takes the DO UPDATE branch.
  writeFrame(0);
  int32_t frame = 0;
  for (auto _ : state) {
    if (!writeFrame(++frame)) {
      state.SkipWithError("raw commit failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Statements go before the connection, since sqlite3_close refuses with SQLITE_BUSY while any is
  // left.
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

// Both run with the same key count, so their times per iteration compare directly.
BENCHMARK(FrameCommit)->Name("Prefs/FrameCommit")->Arg(100);
BENCHMARK(RawSqliteTransaction)->Name("Prefs/RawSqliteTransaction")->Arg(100);

}  // namespace
