/*
 * Keeps typed key-value rows in one SQLite table through a single connection and four prepared
 * statements. Opening checks the file, creates the table and prepares the statements; a damaged
 * file is renamed and replaced, while other failures leave it in place. Typed reads go through
 * Find, which leaves the shared get_ statement on its row until the caller resets it, and writes
 * go through Put and Step. Begin, Commit and Rollback group writes. The file connection is opened
 * without SQLite's own mutex, so two threads must not use it at once.
 */
#include "platform/settings/settings_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace gf {
namespace {

// value has no declared type, so SQLite keeps an integer, a real or a text just as it was bound,
// and kind records which one was meant.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// Resets a statement on every way out, so the next use starts clean and no read lock is held.
struct ResetOnExit {
  sqlite3_stmt* st;
  ~ResetOnExit() {
    sqlite3_reset(st);
    // A reset keeps the bound values, so they are cleared separately; otherwise a parameter left
    // unbound next time would reuse the old one.
    sqlite3_clear_bindings(st);
  }
};

bool Exec(sqlite3* db, const char* sql, std::string& why) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // err can stay null, for example when memory runs out, so the text for the code stands in. why
    // is written only on failure.
    why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
  }
  return true;
}

// Runs a query and hands each row to fn; false on any error.
template <class Fn>
bool Query(sqlite3* db, const char* sql, std::string& why, Fn fn) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return false;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) fn(st);
  // The message is taken before finalizing, while it still belongs to this failure. Rows seen
  // before an error have already gone to fn, so a false result can follow partial data.
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

std::string Text(sqlite3_stmt* st, int col) {
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // length. Using the count keeps embedded zero bytes; NULL becomes an empty string.
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, col))) : std::string();
}

// A free name beside path for a damaged file: "<path>.damaged-YYYYMMDD-HHMMSS[-n]".
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  std::error_code ec;
  // Tries base, then base-2, base-3 and so on. A leftover "-wal" also rules a name out, because
  // SQLite would pair that log with the file moved there.
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

SettingsStore::~SettingsStore() { Close(); }

// The pointers are nulled because the reads and writes test them to tell whether a store is open.
void SettingsStore::Finalize() {
  for (sqlite3_stmt** st : {&get_, &put_, &del_, &clear_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
}

void SettingsStore::Close() {
  // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as one of its
  // statements exists.
  Finalize();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

std::string SettingsStore::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no store open"; }

// What SQLite says about the file itself, as opposed to the disk, the folder or another process.
bool IsDamage(int rc) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Makes one attempt. On failure the connection is closed again, why says what happened, and
// damaged tells Open whether the file may be moved aside.
bool SettingsStore::OpenFile(const std::string& path, std::string& why, bool& damaged) {
  damaged = false;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails. It holds the message and
    // must still be closed.
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    damaged = IsDamage(rc);
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);

  // The checks run before the statements that change the file, so a database belonging to
  // something else is rejected before the journal mode or the schema is applied to it.
  bool ok = [&] {
    // Reading the schema is the first touch of the file: garbage fails here.
    int objects = 0, prefsTables = 0;
    if (!Query(db_, "SELECT type, name FROM sqlite_schema", why, [&](sqlite3_stmt* st) {
          ++objects;
          if (Text(st, 0) == "table" && Text(st, 1) == "prefs") ++prefsTables;
        }))
      return false;
    std::string check;
    // A sound file yields the single row "ok"; problems come as other rows, which are joined here
    // into the reason.
    if (!Query(db_, "PRAGMA quick_check", why, [&](sqlite3_stmt* st) { check += Text(st, 0); })) return false;
    if (check != "ok") {
      why = "integrity check: " + check;
      damaged = true;
      return false;
    }
    // An empty database has no objects and passes, to be given its table below. Objects without a
    // prefs table mean the file serves another purpose.
    if (prefsTables == 0 && objects > 0) {
      why = "holds other tables, not settings";
      damaged = true;
      return false;
    }
    if (prefsTables == 1) {
      std::string cols;
      int pk = 0;
      if (!Query(db_, "PRAGMA table_info(prefs)", why, [&](sqlite3_stmt* st) {
            // Column 1 of table_info is the column name and column 5 its place in the primary key,
            // counted from 1, with 0 for none. Names are joined in table order, so an extra or
            // reordered column fails the comparison too.
            cols += Text(st, 1) + ",";
            if (Text(st, 1) == "key") pk = sqlite3_column_int(st, 5);
          }))
        return false;
      if (cols != "key,kind,value," || pk != 1) {
        why = "settings table has the wrong columns";
        damaged = true;
        return false;
      }
    }
    // WAL: a commit is one append to the log; FULL: synced before the write returns.
    if (!Exec(db_, "PRAGMA journal_mode=WAL", why)) return false;
    if (!Exec(db_, "PRAGMA synchronous=FULL", why)) return false;
    if (!Exec(db_, kSchema, why)) return false;
    // Every row must read back, not just the pages the check looked at.
    if (!Query(db_, "SELECT key, kind, value FROM prefs", why, [](sqlite3_stmt*) {})) return false;
    return Prepare() || (why = sqlite3_errmsg(db_), false);
  }();
  if (!ok) {
    // A read that met a bad page says so in its code; a failed write or lock does not.
    if (!damaged && db_) damaged = IsDamage(sqlite3_extended_errcode(db_));
    // Close must come after the error code is read, as it drops the connection that holds it.
    Close();
  }
  return ok;
}

bool SettingsStore::Open(const std::string& path, const LogSink& log) {
  Close();
  movedTo_.clear();
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string why;
  bool damaged = false;
  // A passing failure (a full disk, an I/O error, a lock) gets a few more tries; a damaged file
  // does not get better by trying.
  constexpr int kTries = 3;
  // Pauses 50 ms after the first failure and 100 ms after the second; the third ends the loop.
  // Waiting for a lock inside OpenFile comes on top of that.
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (OpenFile(path, why, damaged)) {
      path_ = path;
      return true;
    }
    if (damaged) break;
    if (attempt < kTries) std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
  }
  // Cannot even create a file here: nothing to move aside.
  if (!fs::exists(path, ec)) {
    if (log) log(2, "settings: cannot create the store '" + path + "': " + why);
    return false;
  }
  if (!damaged) {
    // The file may be perfectly healthy; never throw the player's progress away over this.
    if (log) log(2, "settings: cannot open the store '" + path + "' (" + why + ") after " + std::to_string(kTries) +
                        " tries; it is left untouched");
    return false;
  }
  std::string aside = AsideName(path);
  // The failed OpenFile has already closed its connection, so the file is not renamed under an
  // open handle of this store.
  fs::rename(path, aside, ec);
  if (ec) {
    if (log) log(2, "settings: '" + path + "' is not a readable store (" + why + ") and cannot be moved aside: " +
                        ec.message());
    return false;
  }
  // Its journal files belong to the damaged file, not to the fresh one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code e2;
    // The suffix is kept on the new name, so a log that still holds commits stays paired with its
    // database.
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, aside + suffix, e2);
  }
  movedTo_ = aside;
  if (log) log(1, "settings: '" + path + "' is not a readable store (" + why + "); moved aside to '" + aside +
                      "', starting a fresh one");
  if (!OpenFile(path, why, damaged)) {
    if (log) log(2, "settings: cannot create the store '" + path + "': " + why);
    return false;
  }
  path_ = path;
  return true;
}

// False does not always mean that no store is open: when just the copying fails, the empty
// in-memory store stays usable.
bool SettingsStore::OpenReadOnlyCopy(const std::string& path) {
  if (!OpenInMemory()) return false;
  sqlite3* file = nullptr;
  std::string why;
  bool copied = false;
  if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(file, 500);
    copied = Query(file, "SELECT key, kind, value FROM prefs", why, [&](sqlite3_stmt* row) {
      if (!put_) return;
      // Binding the raw column values carries the kind and the stored type over unchanged, without
      // converting them.
      sqlite3_bind_value(put_, 1, sqlite3_column_value(row, 0));
      sqlite3_bind_value(put_, 2, sqlite3_column_value(row, 1));
      sqlite3_bind_value(put_, 3, sqlite3_column_value(row, 2));
      Step(put_);
    });
  }
  sqlite3_close_v2(file);
  if (!copied) DeleteAll();  // half a copy is worse than a clean start
  return copied;
}

bool SettingsStore::OpenInMemory() {
  Close();
  std::string why;
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Exec(db_, kSchema, why) || !Prepare()) {
    Close();
    return false;
  }
  path_ = ":memory:";
  return true;
}

// The table must exist by now, because preparing resolves its name. A failure part way leaves
// earlier statements set, and the callers' Close frees them.
bool SettingsStore::Prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
  };
  return prep("SELECT kind, value FROM prefs WHERE key = ?1", &get_) &&
         prep("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
              &put_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &del_) && prep("DELETE FROM prefs", &clear_);
}

bool SettingsStore::Step(sqlite3_stmt* st) {
  ResetOnExit reset{st};
  // These statements return no rows, so SQLITE_DONE is success. The result is worked out before
  // reset's destructor runs.
  return sqlite3_step(st) == SQLITE_DONE;
}

// On a match get_ is returned still standing on its row, and the caller must reset it after
// reading column 1. An absent key, another kind or a read error gives null, with the reset done
// here.
sqlite3_stmt* SettingsStore::Find(const std::string& key, Kind kind) {
  if (!get_) return nullptr;
  sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_int(get_, 0) != int(kind)) {
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return nullptr;
  }
  return get_;
}

std::optional<int> SettingsStore::GetInt(const std::string& key) {
  sqlite3_stmt* st = Find(key, Kind::Int);
  if (!st) return std::nullopt;
  ResetOnExit reset{st};
  const sqlite3_int64 v = sqlite3_column_int64(st, 1);
  // A stored value outside int's range is pinned to the nearest limit: 3000000000 reads as
  // 2147483647.
  return int(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<SettingsStore::Kind> SettingsStore::KindOf(const std::string& key) {
  if (!get_) return std::nullopt;
  ResetOnExit reset{get_};
  sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(get_) != SQLITE_ROW) return std::nullopt;
  const int k = sqlite3_column_int(get_, 0);
  // A row with an unknown kind counts as absent here, although Has still reports its key.
  if (k < 0 || k > 2) return std::nullopt;
  return Kind(k);
}

std::optional<float> SettingsStore::GetFloat(const std::string& key) {
  sqlite3_stmt* st = Find(key, Kind::Float);
  if (!st) return std::nullopt;
  ResetOnExit reset{st};
  return float(sqlite3_column_double(st, 1));
}

std::optional<std::string> SettingsStore::GetString(const std::string& key) {
  sqlite3_stmt* st = Find(key, Kind::String);
  if (!st) return std::nullopt;
  ResetOnExit reset{st};
  return Text(st, 1);
}

bool SettingsStore::Has(const std::string& key) {
  if (!get_) return false;
  ResetOnExit reset{get_};
  sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  return sqlite3_step(get_) == SQLITE_ROW;
}

// Uses a statement of its own, so get_ is left alone. Rows are passed on as they are read, so
// false may come after some were delivered. Integers are not clamped here as they are in GetInt.
bool SettingsStore::ReadAll(const std::function<void(std::string key, Entry entry)>& row) {
  if (!db_) return false;
  std::string why;
  return Query(db_, "SELECT key, kind, value FROM prefs", why, [&](sqlite3_stmt* st) {
    Entry e;
    e.kind = sqlite3_column_int(st, 1);
    if (e.kind == int(Kind::Int)) e.i = sqlite3_column_int64(st, 2);
    else if (e.kind == int(Kind::Float)) e.f = sqlite3_column_double(st, 2);
    else if (e.kind == int(Kind::String)) e.s = Text(st, 2);
    row(Text(st, 0), std::move(e));
  });
}

// bindValue must fill parameter 3, or NULL is stored. On an existing key the kind is replaced
// along with the value, so an int overwritten by a string then reads as absent through GetInt.
bool SettingsStore::Put(const std::string& key, Kind kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
  if (!put_) return false;
  sqlite3_bind_text(put_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, int(kind));
  bindValue(put_);
  return Step(put_);
}

bool SettingsStore::SetInt(const std::string& key, int value) {
  return Put(key, Kind::Int, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, value); });
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
  // Widening to double is exact, so a finite float reads back unchanged in GetFloat.
  return Put(key, Kind::Float, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, double(value)); });
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
  return Put(key, Kind::String,
             [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 3, value.data(), int(value.size()), SQLITE_TRANSIENT); });
}

// Deleting an absent key also returns true, since the statement still runs to its end.
bool SettingsStore::Delete(const std::string& key) {
  if (!del_) return false;
  sqlite3_bind_text(del_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  return Step(del_);
}

bool SettingsStore::DeleteAll() { return clear_ && Step(clear_); }

bool SettingsStore::Begin() {
  std::string why;
  // IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not
  // halfway through the batch. It fails if a transaction is already open.
  return db_ && Exec(db_, "BEGIN IMMEDIATE", why);
}

bool SettingsStore::Commit() {
  std::string why;
  // A failed commit can leave the transaction open; Rollback then ends it.
  return db_ && Exec(db_, "COMMIT", why);
}

void SettingsStore::Rollback() {
  std::string why;
  // SQLite ends the transaction itself on some errors, such as a full disk. Autocommit is then on
  // again and a ROLLBACK would fail, so it is skipped.
  if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", why);
}

bool SettingsStore::Checkpoint() {
  if (!db_) return false;
  // PASSIVE folds in what it can without waiting for readers or writers, so success does not mean
  // the whole log was moved.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return rc == SQLITE_OK;
}

}  // namespace gf
