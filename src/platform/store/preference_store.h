#pragma once
// The game's key-value preference store: string keys with 32-bit integer,
// float or string values that persist between launches.
//
// Reads come from memory: Open loads every value once. Set and Delete change
// the memory copy at once and reach the disk only at Flush (also run by Close
// and the destructor). A Flush is one SQLite transaction in a WAL journal with
// full sync, so once Flush has returned true its values survive a crash, a
// kill or a power cut, and a write torn halfway leaves the previous state.
//
// A key holds one value of one type; setting another type replaces it, and a
// read with the wrong type gives the default (GetInt on a string key gives the
// default).
//
// A store file that is not a database or fails its integrity check is moved
// aside to "<file>.corrupt-<UTC time>", its journal files with it, exactly as
// found (never changed, deleted or overwritten), a
// warning goes to the warning sink, and an empty store starts in its place.
// When the folder cannot be used at all, the store keeps working in memory
// only and says so once; Flush then returns false.
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace roost {

class PreferenceStore {
 public:
  using WarningSink = std::function<void(std::string_view)>;

  // File name of the store inside its data folder.
  static constexpr const char* kFileName = "prefs.sqlite3";

  PreferenceStore();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens (creating the folder and the file when needed) and loads every value.
  // Reopening closes the current store first. Returns false when the store can
  // only live in memory; it is usable either way.
  bool Open(const std::filesystem::path& dataDir);
  // A store that never touches the disk, for tests and tools.
  void OpenInMemory();
  // Flushes and closes. Values stay readable until the next Open; changes made
  // after Close stay in memory only.
  void Close();
  bool IsOpen() const { return open_; }
  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last Flush in one transaction. True when the
  // changes are on disk (or there were none). On failure the changes stay
  // pending in memory, so a later Flush tries again.
  bool Flush();
  bool HasPendingChanges() const { return clearAll_ || !dirty_.empty(); }

  // Where warnings go (corrupt file moved aside, disk errors). The default
  // writes a line to standard error.
  void SetWarningSink(WarningSink sink);

 private:
  using Value = std::variant<int32_t, float, std::string>;

  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  void Warn(const std::string& text) const;

  // Opening steps; each returns false with `error` set.
  enum class OpenResult { Ok, Corrupt, Failed };
  OpenResult OpenDatabase(std::string& error);
  OpenResult LoadAll(std::string& error);
  bool MoveAside(std::string& movedTo);
  void CloseDatabase();
  bool Exec(const char* sql, std::string* error = nullptr);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  bool open_ = false;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;  // keys changed or deleted since the last Flush
  bool clearAll_ = false;                     // DeleteAll since the last Flush
  bool inMemoryByChoice_ = false;             // OpenInMemory: Flush has nowhere to go and succeeds
  WarningSink warn_;
};

}  // namespace roost
