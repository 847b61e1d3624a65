// One SQLite file of typed settings: the durable store behind PlayerPrefs.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace gf {

class SettingsStore {
 public:
  enum class Kind { Int = 0, Float = 1, String = 2 };
  // One stored row as read: kind is the stored kind code (0 to 2 for ours, anything else for a
  // row no build of ours wrote); i, f or s holds the value of its kind.
  struct Entry {
    int kind = -1;
    int64_t i = 0;
    double f = 0;
    std::string s;
    bool operator==(const Entry&) const = default;
  };
  using LogSink = std::function<void(int level, std::string_view text)>;

  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens or creates the file. Only a file SQLite finds corrupt or not a database, or one that
  // holds something other than our settings, is renamed aside ("<name>.damaged-YYYYMMDD-HHMMSS")
  // and a fresh one is made. Any other failure (I/O error, full disk, no permission, busy) is
  // retried a few times and then reported with false, the file left exactly as it was.
  bool Open(const std::string& path, const LogSink& log);
  // After a failed Open: a store for this run only, holding what could still be read from the
  // file (opened read-only, never written). Empty when even that read fails.
  bool OpenReadOnlyCopy(const std::string& path);
  // A store for this run only, for when the data folder cannot hold one.
  bool OpenInMemory();
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where the last Open moved a damaged file, or empty.
  const std::string& movedAsideTo() const { return movedTo_; }

  // Absent, or stored with another kind: nothing. A stored integer beyond 32 bits saturates.
  std::optional<int> GetInt(const std::string& key);
  std::optional<float> GetFloat(const std::string& key);
  std::optional<std::string> GetString(const std::string& key);
  bool Has(const std::string& key);
  // The kind a key is stored with, or nothing when absent.
  std::optional<Kind> KindOf(const std::string& key);
  // Every row, in no particular order; false when the table cannot be read to its end.
  bool ReadAll(const std::function<void(std::string key, Entry entry)>& row);

  // True once the write is committed to disk.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);
  bool Delete(const std::string& key);
  bool DeleteAll();
  // Folds the write-ahead log into the main file.
  bool Checkpoint();
  // One commit for several writes: between Begin and Commit a write returns true once staged,
  // and nothing of it is on disk until Commit returns true. Rollback drops what was staged.
  bool Begin();
  bool Commit();
  void Rollback();

  // The last SQLite error text.
  std::string lastError() const;

 private:
  // Opens path and proves it is a readable store of ours. On false, why says what is wrong,
  // damaged whether the file itself is bad (not a passing failure), and nothing is left open.
  bool OpenFile(const std::string& path, std::string& why, bool& damaged);
  bool Prepare();
  sqlite3_stmt* Find(const std::string& key, Kind kind);
  bool Put(const std::string& key, Kind kind, const std::function<void(sqlite3_stmt*)>& bindValue);
  bool Step(sqlite3_stmt* st);
  void Finalize();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::string path_;
  std::string movedTo_;
};

}  // namespace gf
