// The player's stored settings: a persistent key-value store of ints, floats and strings.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gf {

// Every write is on disk before the call returns, so a killed process loses no acknowledged
// write. A read of an absent key, or of a key stored with another type, gives the default.
// The store opens itself on first use at DefaultPath(); a file that is not a readable store is
// moved aside (with a log line) and play goes on with a fresh one.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float def = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, std::string def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  // How a key is stored: 0 int, 1 float, 2 string; -1 when absent.
  static int KindOf(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes are already durable; this is the explicit checkpoint asked for after a switch change.
  static void Save();

  // Runs body with all its writes in one commit: after a kill either all of them are on disk or
  // none. A call inside another joins the outer one. If a write fails or body throws, every write
  // of the outermost call is dropped (the exception goes on); true once committed.
  static bool Transaction(const std::function<void()>& body);
  // Told after a transaction's writes were dropped, so whoever keeps a stored value in memory
  // reads it again instead of carrying a value that never reached the disk.
  static int AddRollbackListener(std::function<void()> fn);
  static void RemoveRollbackListener(int id);

  // Opens (or creates) the store at path, closing any open one. False when the file cannot be
  // used: a damaged one has already been moved aside and a fresh one failed too, or the disk or
  // folder refused it (the file is then left untouched). Play then goes on with a store kept in
  // memory for this run, holding whatever could still be read from the file (logged).
  static bool Open(const std::string& path);
  // True while every write since the store opened has reached the disk: false with the
  // in-memory fallback, or once a write failed.
  static bool IsSaving();

  static void Close();
  static bool IsOpen();
  static std::string Path();  // the open store's file, or empty

  // Where the store opens on first use: the data folder's settings.db ($XDG_DATA_HOME/gemfall,
  // else ~/.local/share/gemfall). SetDefaultDirectory points it elsewhere (--data-dir).
  static std::string DefaultPath();
  static void SetDefaultDirectory(std::string dir);

  // Log lines of the store (damaged file moved aside, failed writes). Default: stderr.
  // 0 info, 1 warning, 2 error.
  using LogSink = std::function<void(int level, std::string_view text)>;
  static void SetLogSink(LogSink sink);
};

}  // namespace gf
