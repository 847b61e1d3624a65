// The player's stored settings: a persistent key-value store of ints, floats and strings.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gf {

// Reads come from memory and see every write at once. A write only hands its change to the
// store's writer thread, which commits it to disk (synced) while play goes on, so no frame
// waits for the disk. A write is durable when its completion comes (WhenSaved, a
// transaction's done), run on the frame thread by RunCompletions in a later frame; whatever
// tells the player or a peer that something is kept waits for it. Flush() waits for the disk
// where blocking is right (start-up, the end of a run, tests). Writes reach the disk in the
// order they were made, so a later one on disk means every earlier one is too.
// A read of an absent key, or of a key stored with another type, gives the default.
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
  // A string made when it is first needed: by the writer thread as it commits, or by a read
  // before that. For a large value (the level record) whose making would cost a frame. make
  // may run on the writer thread, so it must only use what it owns (captured copies).
  static void SetMadeString(const std::string& key, std::function<std::string()> make);
  static bool HasKey(const std::string& key);
  // How a key is stored: 0 int, 1 float, 2 string; -1 when absent.
  static int KindOf(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // The explicit save asked for after a switch change: the writer folds its log into the main
  // file once what was written so far is committed. Does not wait.
  static void Save();

  // Runs body with all its writes in one commit: after a kill either all of them are on disk or
  // none. A call inside another joins the outer one. If body throws, every write of the
  // outermost call is dropped at once (the rollback listeners are told, the exception goes on,
  // done is not called). done(saved) runs once the commit is on disk (true) or failed (false).
  static void Transaction(const std::function<void()>& body, std::function<void(bool saved)> done = {});
  // done(saved) runs once every write made so far is on disk (true), or once one of them failed.
  static void WhenSaved(std::function<void(bool saved)> done);
  // Runs the completions the writer has finished, and on a failed commit puts the values back
  // as the disk holds them (the rollback listeners are told). Called once a frame by the engine;
  // cheap when there is nothing to do.
  static void RunCompletions();
  // Waits until every write made so far is committed or failed, then runs the completions.
  // True when they all reached the disk.
  static bool Flush();
  // Something waits for a completion that has not run yet.
  static bool CompletionsPending();
  // Told after writes were dropped (a failed commit, a throwing transaction), so whoever keeps
  // a stored value in memory reads it again instead of carrying a value that never reached the
  // disk.
  static int AddRollbackListener(std::function<void()> fn);
  static void RemoveRollbackListener(int id);

  // Opens (or creates) the store at path, closing any open one. False when the file cannot be
  // used: a damaged one has already been moved aside and a fresh one failed too, or the disk or
  // folder refused it (the file is then left untouched). Play then goes on with a store kept in
  // memory for this run, holding whatever could still be read from the file (logged).
  static bool Open(const std::string& path);
  // False with the in-memory fallback, or once a commit is known to have failed; true while
  // every write whose completion came reached the disk.
  static bool IsSaving();

  // Waits for every write to reach the disk, then closes. Completions not run yet are dropped.
  static void Close();
  static bool IsOpen();
  static std::string Path();  // the open store's file, or empty

  // Where the store opens on first use: the data folder's settings.db ($XDG_DATA_HOME/gemfall,
  // else ~/.local/share/gemfall). SetDefaultDirectory points it elsewhere (--data-dir).
  static std::string DefaultPath();
  static void SetDefaultDirectory(std::string dir);

  // Log lines of the store (damaged file moved aside, failed writes), always on the frame
  // thread. Default: stderr. 0 info, 1 warning, 2 error.
  using LogSink = std::function<void(int level, std::string_view text)>;
  static void SetLogSink(LogSink sink);
};

}  // namespace gf
