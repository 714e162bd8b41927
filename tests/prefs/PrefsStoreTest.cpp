// The SQLite-backed preferences store: typed values, end-of-frame commits, persistence, recovery from
// unusable files, and durability when the writing process is killed mid-frame.
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/Clock.h"
#include "engine/prefs/Prefs.h"
#include "tests/device/CivilTicks.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A second, raw connection to the same file, to see what is really on disk.
class RawDb {
 public:
  // The default open mode creates a missing file, so the Make helpers below can build a database
  // with this class alone. SQLite usually hands back a handle even when opening fails, which is
  // why the destructor closes it in either case.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  // A copy would share the handle and close it a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Steps once and returns the first column of the first row, or -1 when the query yields no row.
  // The statement must be finalized before returning: it would otherwise hold its read open and
  // make sqlite3_close refuse to close the connection.
  int64_t Int(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    int64_t value = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
  }
  void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }
  // Changes whenever another connection commits to the file.
  int64_t DataVersion() { return Int("PRAGMA data_version"); }

 private:
  sqlite3* db_ = nullptr;
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Replaces whatever the file held. The stream is flushed and closed on return, so a store opened
// afterwards sees the complete bytes, embedded zeros included.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, not as a failure.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PrefsStoreFileTest : public ::testing::Test {
 protected:
  // The clock override is static and would otherwise carry over into the next test.
  void TearDown() override { Clock::ClearOverride(); }
  fs::path File() const { return folder_.path() / PrefsStore::kFileName; }
  test::TempDir folder_;
};

// ---- values, defaults and types, checked live and again after reopening the file ----

class PrefsStoreValuesTest : public PrefsStoreFileTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Commits, and for the reopen variant closes and reopens the file, so each expectation runs against
  // what was persisted.
  PrefsStore& Persisted() {
    // The reopen branch makes no explicit commit because Close writes what is pending. The same
    // object is opened again, so a reference obtained from an earlier call still refers to the
    // live store.
    if (GetParam()) {
      store_.Close();
      EXPECT_TRUE(store_.Open(folder_.path()));
    } else {
      EXPECT_TRUE(store_.CommitPending());
    }
    return store_;
  }
  // A failed ASSERT here keeps the test body from running against a store without a file. store_
  // is destroyed before folder_, which belongs to the base class, so the store closes while the
  // folder object still exists.
  void SetUp() override { ASSERT_TRUE(store_.Open(folder_.path())); }
  PrefsStore store_;
};

TEST_P(PrefsStoreValuesTest, MissingKeysGiveTheCallersDefault) {
  PrefsStore& s = Persisted();
  EXPECT_EQ(s.GetInt("missing", 7), 7);
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(s.GetString("missing"), "");
  EXPECT_FALSE(s.HasKey("missing"));
  EXPECT_FALSE(s.TypeOf("missing").has_value());
}

TEST_P(PrefsStoreValuesTest, ValuesSurviveExactly) {
  const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // SQLite keeps reals as 8-byte doubles, which represent each of these floats exactly, the
  // denormal FLT_TRUE_MIN included, so narrowing back must return the same bits.
  const float floats[] = {0.1f, -0.0f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -FLT_MAX, std::numeric_limits<float>::infinity()};
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, and \x9Fe would be a different escape. The explicit length 10 keeps the embedded
  // zero, where a plain C string would end after "nul".
  const std::string strings[] = {"", "plain", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8F\xB0", std::string("nul\0inside", 10),
                                 std::string(10000, 'x')};
  for (size_t i = 0; i < std::size(ints); ++i) store_.SetInt(Prefs::Key("i", int64_t(i)), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) store_.SetFloat(Prefs::Key("f", int64_t(i)), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i) store_.SetString(Prefs::Key("s", int64_t(i)), strings[i]);

  PrefsStore& s = Persisted();
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.GetInt(Prefs::Key("i", int64_t(i)), 42), ints[i]);
  // Comparing bits tells -0.0f from 0.0f, which compare equal as floats.
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(Bits(s.GetFloat(Prefs::Key("f", int64_t(i)), 42.0f)), Bits(floats[i])) << floats[i];
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(s.GetString(Prefs::Key("s", int64_t(i)), "?"), strings[i]);
  // The prefixes keep the keys of the three groups apart, so the count is 5 + 7 + 5 = 17. A lower
  // number would mean that keys collided or a value was dropped.
  EXPECT_EQ(s.Count(), std::size(ints) + std::size(floats) + std::size(strings));
}

// Setting a key with another type replaces both value and type instead of adding a second entry,
// so six calls leave three keys. The defaults passed to the mismatched reads differ from the
// stored values, so a silent conversion would show up.
TEST_P(PrefsStoreValuesTest, AKeyHoldsOneTypeAndOtherTypesReadAsDefault) {
  store_.SetInt("k", 5);
  store_.SetString("k", "five");
  store_.SetFloat("f", 2.5f);
  store_.SetInt("f", 3);
  store_.SetString("s", "x");
  store_.SetFloat("s", 0.5f);

  PrefsStore& s = Persisted();
  EXPECT_EQ(s.TypeOf("k"), PrefType::String);
  EXPECT_EQ(s.GetString("k"), "five");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(s.TypeOf("f"), PrefType::Int);
  EXPECT_EQ(s.GetInt("f"), 3);
  EXPECT_EQ(s.GetFloat("f", -1.0f), -1.0f) << "an integer is not read as a float";
  EXPECT_EQ(s.TypeOf("s"), PrefType::Float);
  EXPECT_EQ(s.GetFloat("s"), 0.5f);
  EXPECT_EQ(s.GetString("s", "dflt"), "dflt");
  EXPECT_EQ(s.Count(), 3u);
}

TEST_P(PrefsStoreValuesTest, DeleteKeyAndDeleteAll) {
  store_.SetInt("a", 1);
  store_.SetInt("b", 2);
  store_.SetString("c", "3");
  store_.DeleteKey("b");
  // Deleting a key that was never set must be harmless and must not spoil the commit that follows.
  store_.DeleteKey("never-set");
  {
    PrefsStore& s = Persisted();
    EXPECT_TRUE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetInt("b", 9), 9);
    EXPECT_TRUE(s.HasKey("c"));
  }
  // By now "a" and "c" have been committed, so DeleteAll has to remove rows from the file and not
  // just cancel pending changes. The reopened variant would bring them back otherwise.
  store_.DeleteAll();
  store_.SetInt("after", 4);  // a change after DeleteAll in the same frame survives it
  PrefsStore& s = Persisted();
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_FALSE(s.HasKey("c"));
  EXPECT_EQ(s.GetInt("after"), 4);
  EXPECT_EQ(s.Count(), 1u);
}

// The value 1 is committed first, so the second frame starts from an existing row and folds a set,
// a delete and a set of another type into one result. "gone" is created and deleted between
// commits and must leave nothing behind.
TEST_P(PrefsStoreValuesTest, TheLastChangeOfAFrameWins) {
  store_.SetInt("k", 1);
  store_.CommitPending();
  store_.SetInt("k", 2);
  store_.DeleteKey("k");
  store_.SetString("k", "3");
  store_.SetInt("gone", 1);
  store_.DeleteKey("gone");
  PrefsStore& s = Persisted();
  EXPECT_EQ(s.GetString("k"), "3");
  EXPECT_FALSE(s.HasKey("gone"));
}

// The bool selects the branch in Persisted, so each test body runs once after a plain commit and
// once after a reopen, with the variant named in the test's suffix.
INSTANTIATE_TEST_SUITE_P(CommitOrReopen, PrefsStoreValuesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Reopened" : "Committed"; });

// ---- end-of-frame commits ----

TEST_F(PrefsStoreFileTest, ChangesAreVisibleAtOnceAndOnDiskOnlyAfterCommit) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  store.SetInt("CurrentLevel", 12);
  store.SetString("OfflineTimeValue", "-8584");
  EXPECT_EQ(store.GetInt("CurrentLevel"), 12);
  EXPECT_TRUE(store.HasPendingChanges());
  {
    PrefsStore other;
    ASSERT_TRUE(other.Open(folder_.path()));
    EXPECT_FALSE(other.HasKey("CurrentLevel"));
  }
  ASSERT_TRUE(store.CommitPending());
  EXPECT_FALSE(store.HasPendingChanges());
  PrefsStore other;
  ASSERT_TRUE(other.Open(folder_.path()));
  EXPECT_EQ(other.GetInt("CurrentLevel"), 12);
  EXPECT_EQ(other.GetString("OfflineTimeValue"), "-8584");
}

TEST_F(PrefsStoreFileTest, NothingIsWrittenWhenNothingChanged) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  store.SetInt("Keys", 2);
  store.SetFloat("FlagLevel", 0.25f);
  store.SetString("name", "x");
  // Neither opening the store nor changing values counts as a file write; the counter moves with a
  // successful commit that had something to save.
  EXPECT_EQ(store.fileWrites(), 0u);
  ASSERT_TRUE(store.CommitPending());
  EXPECT_EQ(store.fileWrites(), 1u);

  RawDb raw(File());
  const int64_t version = raw.DataVersion();
  EXPECT_TRUE(store.CommitPending());
  store.SetInt("Keys", 2);  // same values again
  store.SetFloat("FlagLevel", 0.25f);
  store.SetString("name", "x");
  // Removing an absent key is no change either, so it must not mark the store as pending.
  store.DeleteKey("never-set");
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_TRUE(store.CommitPending());
  EXPECT_EQ(raw.DataVersion(), version);
  EXPECT_EQ(store.fileWrites(), 1u) << "commits without changes do not count as writes";

  store.SetFloat("FlagLevel", 0.5f);
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_TRUE(store.CommitPending());
  EXPECT_NE(raw.DataVersion(), version) << "a real change is committed";
  EXPECT_EQ(store.fileWrites(), 2u);
}

// No commit is called here: the value reaches the file through the destructor of the first store,
// and the second store reads it back.
TEST_F(PrefsStoreFileTest, CloseCommitsPendingChanges) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_.path()));
    store.SetInt("ChestsOpened", 3);
  }  // destructor closes
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  EXPECT_EQ(store.GetInt("ChestsOpened"), 3);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.FilePath(), File());
}

TEST_F(PrefsStoreFileTest, TheFileUsesWalWithoutLosingCommitsToAnotherReader) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  RawDb raw(File());
  // Int returns numbers, so the journal mode is turned into a count: 1 when it is WAL, 0
  // otherwise. WAL mode is recorded in the database file, which lets a separate connection observe
  // it.
  EXPECT_EQ(raw.Int("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
  store.SetInt("a", 1);
  store.CommitPending();
  // The store is still open, so this read shows that another connection finds the commit without
  // waiting for the store to close.
  EXPECT_EQ(raw.Int("SELECT value FROM prefs WHERE key = 'a'"), 1);
}

TEST_F(PrefsStoreFileTest, AFailedCommitKeepsChangesPendingAndRetries) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  store.SetInt("a", 1);
  ASSERT_TRUE(store.CommitPending());

  // The capture starts after the first good commit and covers both failures and the recovery.
  LogCapture cap;
  {
    RawDb locker(File());
    locker.Exec("BEGIN IMMEDIATE");  // holds the write lock past the store's busy timeout
    store.SetInt("a", 2);
    EXPECT_FALSE(store.CommitPending());
    EXPECT_TRUE(store.HasPendingChanges());
    // This change arrives while "a" is already waiting after a failed commit. Both must stay in
    // the pending set and go out together in the later retry.
    store.SetInt("b", 3);
    EXPECT_FALSE(store.CommitPending());
    EXPECT_EQ(cap.Count("could not save changes"), 1) << "one error line while it keeps failing";
    EXPECT_EQ(store.fileWrites(), 1u) << "a failed commit wrote nothing to copy to lasting storage";
    locker.Exec("ROLLBACK");
  }
  // The lock is gone and no value was set since the failure, so this commit succeeds purely from
  // what was kept pending. It counts as one write, taking fileWrites from 1 to 2.
  EXPECT_TRUE(store.CommitPending());
  EXPECT_EQ(store.fileWrites(), 2u);
  EXPECT_TRUE(cap.Contains("saved again"));
  RawDb raw(File());
  EXPECT_EQ(raw.Int("SELECT value FROM prefs WHERE key = 'a'"), 2);
  EXPECT_EQ(raw.Int("SELECT value FROM prefs WHERE key = 'b'"), 3);
}

// SQLite turns a NaN into NULL when it is bound, so it could not be read back as a float. The
// store refuses it at the call, which leaves the old value in place and nothing pending.
TEST_F(PrefsStoreFileTest, NanIsRefusedAndTheOldValueKept) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  store.SetFloat("Total Time", 12.0f);
  store.CommitPending();
  LogCapture cap;
  store.SetFloat("Total Time", std::nanf(""));
  EXPECT_TRUE(cap.Contains("NaN"));
  EXPECT_EQ(store.GetFloat("Total Time"), 12.0f);
  EXPECT_FALSE(store.HasPendingChanges());
}

// A store that was never opened is usable: a commit reports success and empties the pending set,
// while the value itself stays readable.
TEST(PrefsStoreMemoryTest, WorksWithoutAFileAndCommitJustDropsThePendingSet) {
  PrefsStore store;
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_TRUE(store.CommitPending());
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_EQ(store.GetInt("a"), 1);
  store.OpenInMemory();
  EXPECT_FALSE(store.HasKey("a")) << "OpenInMemory starts empty";
}

// ---- unusable files ----

struct BadFileCase {
  const char* name;
  // Builds the unusable file at the given path. It must have closed whatever it opened by the time
  // it returns, because the test then reads the file and opens a store on it.
  void (*make)(const fs::path& file);
  // A directory has no bytes to compare, so the content check is skipped for it.
  bool isDirectory;
};

// The stray WAL file has to move along with the main file: left behind, it would lie beside the
// new database under the name SQLite uses for that database's own WAL.
void MakeJunk(const fs::path& file) {
  WriteFile(file, "this is not a database, just junk bytes \x01\x02\x03\xFF");
  WriteFile(fs::path(file.string() + "-wal"), "junk wal");
}

// The first 16 bytes are the genuine SQLite signature, whose closing zero needs the explicit
// length. The filler brings the file to 16 + 4080 = 4096 bytes, so it passes a check of the
// signature but not of the header fields behind it.
void MakeBadHeader(const fs::path& file) {
  std::string bytes("SQLite format 3\0", 16);
  bytes += std::string(4080, '\x7F');
  WriteFile(file, bytes);
}

// A healthy database that belongs to something else: SQLite reads it without complaint, so the
// store has to notice the unexpected table itself.
void MakeForeignSchema(const fs::path& file) {
  RawDb raw(file);
  raw.Exec("CREATE TABLE other (x); INSERT INTO other VALUES (1);");
}

// The table has the key and value columns, which leaves the user_version of 7 to mark the file as
// unusable.
void MakeOtherVersion(const fs::path& file) {
  RawDb raw(file);
  raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; PRAGMA user_version = 7;");
}

// The table name matches but its columns do not, so finding a table called prefs is not enough to
// accept a file.
void MakeWrongColumns(const fs::path& file) {
  RawDb raw(file);
  raw.Exec("CREATE TABLE prefs (name TEXT, v INTEGER); PRAGMA user_version = 1;");
}

// The 2000 strings of 40 characters guarantee more than 80000 bytes of content. Bytes 4096 to
// 12287 are then overwritten while the first 4096, with the database header, stay intact, so the
// damage lies beyond what a look at the header shows. A failed ASSERT leaves just this helper, not
// the calling test.
void MakeDamagedPages(const fs::path& file) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file.parent_path()));
    for (int i = 0; i < 2000; ++i) store.SetString(Prefs::Key("key_", i), std::string(40, char('a' + i % 26)));
  }  // closing checkpoints everything into the main file
  std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteFile(file, bytes);
}

void MakeDirectory(const fs::path& file) { fs::create_directory(file); }

class PrefsStoreBadFileTest : public PrefsStoreFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsStoreBadFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
  const BadFileCase& c = GetParam();
  c.make(File());
  // The content is read before Open, which moves the file away.
  const std::string before = c.isDirectory ? "" : ReadFile(File());
  const bool hadWal = fs::exists(File().string() + "-wal");

  // The name of the moved file ends in the current Unix time, so the clock is fixed to make it
  // predictable. For 2026-03-29 01:00 UTC the ticks since 1970 divided by the ticks per second
  // give 1774746000, hence "prefs.db.corrupt-1774746000".
  const DateTime now(test::CivilTicks(2026, 3, 29, 1, 0), DateTimeKind::Utc);
  Clock::SetFixedNow(now);
  const int64_t unixSeconds = (now.Ticks() - test::kTicksAt1970) / test::kTicksPerSecond;
  const fs::path aside = folder_.path() / ("prefs.db.corrupt-" + std::to_string(unixSeconds));

  LogCapture cap;
  PrefsStore store;
  // Open succeeds and the store stays persistent: a bad file costs the old values but does not
  // push the store into memory.
  EXPECT_TRUE(store.Open(folder_.path()));
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(cap.Contains("moved it aside to '" + aside.string() + "'")) << c.name;
  ASSERT_TRUE(fs::exists(aside)) << aside;
  if (!c.isDirectory) {
    EXPECT_TRUE(ReadFile(aside) == before) << "the unusable file is kept as it was";
  }
  if (hadWal) {
    EXPECT_TRUE(fs::exists(aside.string() + "-wal")) << "its WAL file goes with it";
  }

  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
  store.SetInt("CurrentLevel", 2);
  // Closing and reopening proves that a working database now stands at the original path, and that
  // it is not taken for unusable in turn.
  store.Close();
  ASSERT_TRUE(store.Open(folder_.path()));
  EXPECT_EQ(store.GetInt("CurrentLevel", 1), 2) << "the new file works";
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreBadFileTest,
                         ::testing::Values(BadFileCase{"Junk", MakeJunk, false},
                                           BadFileCase{"BadHeader", MakeBadHeader, false},
                                           BadFileCase{"ForeignSchema", MakeForeignSchema, false},
                                           BadFileCase{"OtherVersion", MakeOtherVersion, false},
                                           BadFileCase{"WrongColumns", MakeWrongColumns, false},
                                           BadFileCase{"DamagedPages", MakeDamagedPages, false},
                                           BadFileCase{"Directory", MakeDirectory, true}),
                         [](const ::testing::TestParamInfo<BadFileCase>& p) { return std::string(p.param.name); });

// With the clock fixed, both rounds arrive at the same name, ending in 1767225600. The second file
// must get the suffix "-1" rather than replace the first, which would lose the earlier copy.
TEST_F(PrefsStoreFileTest, ASecondUnusableFileInTheSameSecondGetsItsOwnName) {
  Clock::SetFixedNow(DateTime(test::CivilTicks(2026, 1, 1), DateTimeKind::Utc));
  for (int round = 0; round < 2; ++round) {
    MakeJunk(File());
    PrefsStore store;
    EXPECT_TRUE(store.Open(folder_.path()));
  }
  const std::string base = File().string() + ".corrupt-" +
                           std::to_string((test::CivilTicks(2026, 1, 1) - test::kTicksAt1970) / test::kTicksPerSecond);
  EXPECT_TRUE(fs::exists(base));
  EXPECT_TRUE(fs::exists(base + "-1"));
}

// SQLite treats a file of zero bytes as an empty database, so there is nothing to rescue and no
// move is reported.
TEST_F(PrefsStoreFileTest, AnEmptyFileIsANewStoreNotACorruptOne) {
  WriteFile(File(), "");
  LogCapture cap;
  PrefsStore store;
  EXPECT_TRUE(store.Open(folder_.path()));
  EXPECT_FALSE(cap.Contains("moved it aside"));
  store.SetInt("a", 1);
  store.Close();
  ASSERT_TRUE(store.Open(folder_.path()));
  EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PrefsStoreFileTest, ForeignRowsAreIgnoredWithAWarningAndRemovedByDeleteAll) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_.path()));
    store.SetInt("good", 1);
  }
  {
    RawDb raw(File());
    // 4294967296 is 2^32, beyond int32_t; a blob matches none of the value types used here; 1e300
    // is far above FLT_MAX, about 3.4e38. Such rows are skipped one by one and the rest of the
    // file stays in use.
    raw.Exec("INSERT INTO prefs VALUES ('big', 4294967296), ('blob', x'0102'), ('huge', 1e300);");
  }
  LogCapture cap;
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  EXPECT_TRUE(cap.Contains("ignored stored key 'big'"));
  EXPECT_TRUE(cap.Contains("ignored stored key 'blob'"));
  EXPECT_TRUE(cap.Contains("ignored stored key 'huge'"));
  EXPECT_FALSE(cap.Contains("moved it aside"));
  EXPECT_EQ(store.GetInt("good"), 1);
  EXPECT_FALSE(store.HasKey("big"));
  EXPECT_EQ(store.GetInt("big", -1), -1);

  // The skipped rows are unknown to the store's getters, so DeleteAll must clear the whole table
  // and not just the keys it can see.
  store.DeleteAll();
  ASSERT_TRUE(store.CommitPending());
  RawDb raw(File());
  EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 0);
}

// The key column takes any storage class; a row whose key is a blob with the bytes of a text key
// is another row, and it must not stand in for the text row the store writes.
TEST_F(PrefsStoreFileTest, RowsWithABlobKeyNeverShadowTheTextRowOfTheSameKey) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_.path()));
    store.SetInt("Keys", 2);
  }
  {
    RawDb raw(File());
    // SQLite never considers a blob equal to a text, so the primary key accepts both forms of
    // 'Keys' and the table holds three rows.
    raw.Exec("INSERT INTO prefs VALUES (CAST('Keys' AS BLOB), 3), (CAST('Alone' AS BLOB), 'x');");
    ASSERT_EQ(raw.Int("SELECT count(*) FROM prefs"), 3);
  }
  for (int reopen = 0; reopen < 2; ++reopen) {
    LogCapture cap;
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_.path()));
    EXPECT_TRUE(cap.Contains("key is not text")) << "reopen " << reopen;
    // The first pass reads the original 2 and then sets 1, which the destructor commits; the
    // second pass reads that 1. Getting 3 in either pass would mean the blob row had taken the
    // place of the text row.
    EXPECT_EQ(store.GetInt("Keys"), reopen == 0 ? 2 : 1) << "reopen " << reopen;
    EXPECT_FALSE(store.HasKey("Alone"));
    store.SetInt("Keys", 1);
  }
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_.path()));
  store.DeleteAll();
  ASSERT_TRUE(store.CommitPending());
  RawDb raw(File());
  EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 0);
}

TEST_F(PrefsStoreFileTest, AFolderThatCannotBeCreatedFallsBackToMemory) {
  // A path below a regular file can never become a directory, whatever permissions the test runs
  // with. Open reports this with false, yet the store goes on working in memory.
  WriteFile(folder_.path() / "plainfile", "x");
  LogCapture cap;
  PrefsStore store;
  EXPECT_FALSE(store.Open(folder_.path() / "plainfile" / "sub"));
  EXPECT_TRUE(cap.Contains("kept in memory"));
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.CommitPending());
  EXPECT_EQ(store.GetInt("a"), 1);
}

// ---- durability: kill the writer at random moments ----

constexpr int kSlots = 24;

// The child's frame loop: every frame sets a counter and slots that must all agree with it, toggles
// a key, resizes a long string so pages split and merge, and commits.
[[noreturn]] void RunWriter(const fs::path& folder, std::atomic<int64_t>* committed) {
  PrefsStore store;
  // _exit skips the exit handlers and buffered output inherited from the test process. The codes 2
  // for a failed open and 3 for a failed commit appear in the parent's failure message.
  if (!store.Open(folder)) _exit(2);
  // Continues from the counter left by the previous round, so frame numbers keep rising across
  // kills.
  int32_t frame = store.GetInt("counter", 0);
  for (;;) {
    ++frame;
    store.SetInt("counter", frame);
    for (int i = 0; i < kSlots; ++i) store.SetInt(Prefs::Key("slot_", i), frame);
    store.SetString("label", "frame-" + std::to_string(frame));
    store.SetFloat("half", static_cast<float>(frame) * 0.5f);
    // The length follows from the frame number, so the parent can recompute it: frame 200 gives
    // 7400 % 5000 = 2400 characters.
    store.SetString("filler", std::string(static_cast<size_t>(frame * 37 % 5000), 'f'));
    if (frame % 2 == 1) {
      store.SetInt("odd", frame);
    } else {
      store.DeleteKey("odd");
    }
    if (!store.CommitPending()) _exit(3);
    // Published after the commit has returned, which makes it a lower bound for what must be on
    // disk.
    committed->store(frame);
  }
}

TEST_F(PrefsStoreFileTest, AKilledWriterLeavesTheLastCommittedFrameIntact) {
  // The mapping is shared so that the child's stores reach the parent; ordinary memory becomes a
  // private copy at fork.
  void* shared = mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* committed = new (shared) std::atomic<int64_t>(-1);

  // The fixed seed repeats the same delays of 0 to 30 ms in every run, although scheduling still
  // varies where the kill lands.
  std::mt19937 rng(20260329);
  std::uniform_int_distribution<int> delayMicros(0, 30000);
  int32_t lastSeen = 0;
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    // Reset before the fork, so the wait below cannot mistake the previous round's frame for a
    // commit by this child.
    committed->store(-1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // RunWriter never returns, so the child does not run on into the parent's part of the test.
    if (child == 0) RunWriter(folder_.path(), committed);

    // Let the writer commit at least once in this round, then kill it at a random moment.
    for (int waited = 0; committed->load() < 0 && waited < 10000; ++waited) usleep(1000);
    ASSERT_GE(committed->load(), 0) << "the writer never committed";
    usleep(static_cast<useconds_t>(delayMicros(rng)));
    // SIGKILL cannot be caught: no destructor runs, so the commit in Close cannot help the writer.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the store opens and
    // the shared value is read for the last time.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    const int64_t reported = committed->load();

    LogCapture cap;
    // This store closes at the end of the round, before the next fork, because an SQLite
    // connection must not be carried into a child process.
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_.path()));
    EXPECT_FALSE(cap.Contains("moved it aside")) << "round " << round;
    const int32_t counter = store.GetInt("counter", -1);
    // The writer reports after CommitPending returns, so at most one more frame can be on disk.
    EXPECT_GE(counter, reported) << "round " << round << ": a committed frame was lost";
    // If the last report was 57, the file may hold 57, or 58 when the kill fell between the commit
    // and the report.
    EXPECT_LE(counter, reported + 1) << "round " << round;
    EXPECT_GE(counter, lastSeen) << "round " << round << ": the counter went backwards";
    // The slots are written in the same commit as the counter, so a partly applied frame would
    // show up as a slot that disagrees with it.
    for (int i = 0; i < kSlots; ++i) ASSERT_EQ(store.GetInt(Prefs::Key("slot_", i), -1), counter) << "slot " << i;
    EXPECT_EQ(store.GetString("label"), "frame-" + std::to_string(counter));
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(store.GetString("filler").size(), static_cast<size_t>(counter * 37 % 5000));
    EXPECT_EQ(store.HasKey("odd"), counter % 2 == 1);
    lastSeen = counter;
  }
  // One commit in each of the 12 rounds would already bring the counter to 12, so a higher value
  // shows that writers got beyond their first frame.
  EXPECT_GT(lastSeen, kRounds) << "the writer made progress across rounds";
  munmap(shared, sizeof(std::atomic<int64_t>));
}

}  // namespace
}  // namespace fw
