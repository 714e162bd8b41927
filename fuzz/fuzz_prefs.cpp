// Fuzzes the preferences store file (<data folder>/prefs.db), which survives between runs and may be
// damaged or written by another version. Byte 0 picks the mode:
//   even: the rest is the whole file. Open must either use it, or move it aside byte for byte and
//         start on a fresh file, or fall back to memory; a store that opened keeps what it commits
//         across a reopen.
//   odd:  the rest is a list of rows written into a sound store with SQLite directly (keys and values
//         of every storage class, including ones the store never writes). Every row must read back as
//         the type its storage class names, or be ignored (blobs, numbers beyond the type); changes
//         and a DeleteAll commit and survive a reopen, ignored rows included.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Fail(const std::string& what) { fuzz::Fail("fuzz_prefs", what); }

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads bytes off the front of the input.
struct Reader {
  const uint8_t* data;
  size_t size;
  bool Empty() const { return size == 0; }
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Bytes(size_t n) {
    n = std::min(n, size);
    std::string out(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return out;
  }
  template <class T>
  T Pod() {
    T value{};
    const std::string raw = Bytes(sizeof(T));
    std::memcpy(&value, raw.data(), raw.size());
    return value;
  }
};

void CheckReopenKeeps(fw::PrefsStore& store, const std::filesystem::path& folder) {
  store.SetInt("fuzz.int", 7);
  store.SetString("fuzz.text", std::string("a\0b", 3));
  if (!store.CommitPending()) Fail("a store that opened cannot commit");
  store.Close();
  if (!store.Open(folder)) Fail("a store that committed does not open again");
  if (store.GetInt("fuzz.int") != 7 || store.GetString("fuzz.text") != std::string("a\0b", 3))
    Fail("committed values are lost across a reopen");
}

void WholeFile(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / fw::PrefsStore::kFileName;
  fuzz::WriteFile(file, data, size);
  fw::PrefsStore store;
  const bool opened = store.Open(folder);
  if (opened != store.IsPersistent()) Fail("Open's answer and IsPersistent disagree");
  // A file that was moved aside keeps its bytes as found.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      if (ReadAll(entry.path()) != std::vector<uint8_t>(data, data + size)) Fail("a moved-aside file changed");
    }
  }
  if (opened) CheckReopenKeeps(store, folder);
}

struct Expected {
  int kind = 0;  // 0 ignored, 1 int, 2 float, 3 string
  int32_t i = 0;
  float f = 0;
  std::string s;
};

void Rows(Reader in, const std::filesystem::path& folder) {
  {
    fw::PrefsStore fresh;
    if (!fresh.Open(folder)) Fail("a fresh store does not open");
  }
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / fw::PrefsStore::kFileName).c_str(), &db) != SQLITE_OK) Fail("cannot open the store file");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
  for (int row = 0; row < 32 && !in.Empty(); ++row) {
    const uint8_t shape = in.Byte();
    const std::string key = in.Bytes(in.Byte() % 16);
    if (shape & 0x80) sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    switch (shape % 4) {
      case 0: sqlite3_bind_int64(insert, 2, in.Pod<int64_t>()); break;
      case 1: sqlite3_bind_double(insert, 2, in.Pod<double>()); break;
      case 2: {
        const std::string text = in.Bytes(in.Byte() % 32);
        sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const std::string blob = in.Bytes(in.Byte() % 32);
        sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    sqlite3_step(insert);  // a NaN is stored as NULL and refused by the table: that row is not written
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);

  // What each key should read as, from the rows as SQLite holds them.
  std::map<std::string, Expected> expected;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
  int rowCount = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    ++rowCount;
    // The store's keys are text; a row keyed by a blob is ignored, also one whose bytes match a
    // text key (it must never stand in for that key's row).
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    Expected& e = expected[std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)))];
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        const int64_t v = sqlite3_column_int64(select, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
          e.kind = 1;
          e.i = static_cast<int32_t>(v);
        }
        break;
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(select, 1);
        if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) {
          e.kind = 2;
          e.f = static_cast<float>(v);
        }
        break;
      }
      case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        e.kind = 3;
        e.s.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        break;
      }
      default: break;
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);

  fw::PrefsStore store;
  if (!store.Open(folder)) Fail("a store with foreign rows does not open");
  for (const auto& [key, e] : expected) {
    const auto type = store.TypeOf(key);
    switch (e.kind) {
      case 0:
        if (type) Fail("an unloadable row is readable");
        break;
      case 1:
        if (type != fw::PrefType::Int || store.GetInt(key, 1) != e.i) Fail("an integer row reads back wrong");
        break;
      case 2: {
        const float got = store.GetFloat(key, 1.0f);
        if (type != fw::PrefType::Float || !(got == e.f || (std::isnan(got) && std::isnan(e.f))))
          Fail("a float row reads back wrong");
        break;
      }
      default:
        if (type != fw::PrefType::String || store.GetString(key, "x") != e.s) Fail("a text row reads back wrong");
        break;
    }
  }
  CheckReopenKeeps(store, folder);
  store.DeleteAll();
  if (!store.CommitPending()) Fail("DeleteAll does not commit");
  store.Close();
  if (!store.Open(folder) || store.Count() != 0) Fail("values survive a committed DeleteAll");
  store.Close();
  // Ignored rows go too: nothing of the old file may come back in a later version that reads them.
  sqlite3_open((folder / fw::PrefsStore::kFileName).c_str(), &db);
  sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &select, nullptr);
  const int left = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
  sqlite3_finalize(select);
  sqlite3_close(db);
  if (left != 0) Fail(std::to_string(left) + " of " + std::to_string(rowCount) + " rows survive a committed DeleteAll");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  fuzz::ScratchFolder("prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path folder = fuzz::ScratchRoot() / "store";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  if (data[0] % 2 == 0) WholeFile(data + 1, size - 1, folder);
  else Rows(Reader{data + 1, size - 1}, folder);
  return 0;
}
