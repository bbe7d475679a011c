/*
 * Keeps typed preferences in memory and mirrors them to a SQLite file. Open checks the file and
 * loads every row of a known kind, getters and setters then touch only the map, and Flush writes
 * the changed keys in one transaction. Changes wait in two places, the set of dirty keys and the
 * flag that says all rows go first; both are cleared once a commit succeeds. A damaged file is
 * renamed and a new one started, and if no file can be used the store goes on in memory. Close
 * flushes before it lets go of the database.
 */
#include "platform/store/preference_store.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

#include <sqlite3.h>

namespace roost {

namespace {

// Value kinds as stored in the "kind" column.
enum Kind : int { kKindInt = 1, kKindFloat = 2, kKindString = 3 };

// Finalizes on every way out, so early returns in the functions below leak no statement.
struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Null on failure; the reason stays in the connection, where callers read it with sqlite3_errmsg.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Statement(s);
}

// Extended codes keep the primary code in their low byte: 267 (0x10B) masks to 11, SQLITE_CORRUPT.
bool IsCorruption(int code) {
  int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Has a resolution of one second, so two calls can give the same text; MoveAside adds a counter
// for that.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Does not follow links, so a link whose target is gone still counts as present and its name as
// taken.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

// The text is a view with no promise of a closing zero, so its length is passed to the format.
PreferenceStore::PreferenceStore()
    : warn_([](std::string_view text) { std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data()); }) {
}

PreferenceStore::~PreferenceStore() { Close(); }

// An empty sink is replaced by one that does nothing, because Warn calls it untested and calling
// an empty std::function throws.
void PreferenceStore::SetWarningSink(WarningSink sink) {
  warn_ = sink ? std::move(sink) : WarningSink([](std::string_view) {});
}

void PreferenceStore::Warn(const std::string& text) const { warn_("preference store: " + text); }

// The error text is written only on failure; Flush relies on that to tell whether a message is
// already there. SQLite allocates the message, so it is copied and then freed, and freeing null
// does nothing.
bool PreferenceStore::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// ---- opening -------------------------------------------------------------

bool PreferenceStore::Open(const std::filesystem::path& dataDir) {
  // Flushes and closes the store opened before, while path_ and the values still belong to it.
  Close();
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
  // Set before anything can fail: after a false return the store is still open, and values can be
  // set and read in memory.
  open_ = true;
  inMemoryByChoice_ = false;

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  path_ = dataDir / kFileName;
  if (ec) {
    Warn("cannot create folder " + dataDir.string() + " (" + ec.message() + "); keeping values in memory only");
    return false;
  }

  std::string error;
  OpenResult result = OpenDatabase(error);
  if (result == OpenResult::Ok) result = LoadAll(error);
  if (result == OpenResult::Corrupt) {
    // The connection is closed before its files are renamed, and rows read before the damage
    // showed are dropped.
    CloseDatabase();
    values_.clear();
    std::string movedTo;
    if (!MoveAside(movedTo)) {
      Warn(path_.string() + " is unreadable (" + error + ") and could not be moved aside (" + movedTo +
           "); leaving it untouched and keeping values in memory only");
      return false;
    }
    Warn(path_.string() + " was unreadable (" + error + "); moved it to " + movedTo + " and started an empty store");
    // One more try, on a fresh file. If this fails as well, the test below falls back to memory,
    // so there is no loop.
    result = OpenDatabase(error);
    if (result == OpenResult::Ok) result = LoadAll(error);
  }
  if (result != OpenResult::Ok) {
    CloseDatabase();
    values_.clear();
    Warn("cannot open " + path_.string() + " (" + error + "); keeping values in memory only");
    return false;
  }
  return true;
}

void PreferenceStore::OpenInMemory() {
  Close();
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
  path_.clear();
  open_ = true;
  // Tells Flush that having no database is intended, so it reports success where it would
  // otherwise fail.
  inMemoryByChoice_ = true;
}

PreferenceStore::OpenResult PreferenceStore::OpenDatabase(std::string& error) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and it holds the better
    // message. It stays in db_ for CloseDatabase to release.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed its checks, closing must not fold the
  // write-ahead log into it (nor delete the log): a bad file is moved aside
  // with its log exactly as found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A second copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(db_, 2000);

  auto failure = [&] {
    error = sqlite3_errmsg(db_);
    return IsCorruption(sqlite3_extended_errcode(db_)) ? OpenResult::Corrupt : OpenResult::Failed;
  };

  // Check before changing anything, so that a file moved aside keeps the
  // bytes it had. The first statement is where SQLite first reads the file: a
  // file that is not a database fails here.
  Statement check = Prepare(db_, "PRAGMA integrity_check");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return failure();
  auto line = [&] {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return std::string(text ? text : "");
  };
  if (line() != "ok") {
    // The first few findings are enough to tell what happened.
    error = "integrity check failed: " + line();
    // Adds up to two findings to the first, so the message holds three at most.
    for (int n = 0; n < 2 && sqlite3_step(check.get()) == SQLITE_ROW; ++n) error += "; " + line();
    return OpenResult::Corrupt;
  }
  // Only one row was read, so the statement is still running and holds a read transaction, in
  // which the switch to WAL below would be refused.
  check.reset();

  // A "prefs" table with other columns is some other program's file.
  Statement existing = Prepare(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
  if (!existing) return failure();
  int found = sqlite3_step(existing.get());
  if (found != SQLITE_ROW && found != SQLITE_DONE) return failure();
  existing.reset();
  // Preparing compiles the query without running it, and a missing column fails right there. A new
  // file has no such table yet and skips this test.
  if (found == SQLITE_ROW && !Prepare(db_, "SELECT name, kind, value FROM prefs")) {
    error = std::string("not a preference store: ") + sqlite3_errmsg(db_);
    return OpenResult::Corrupt;
  }

  // WAL with full sync makes a committed Flush durable without rewriting the
  // main file each time.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
      !Exec("CREATE TABLE IF NOT EXISTS prefs("
            "name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"))
    return failure();
  // The file has passed its checks, so closing may fold the log into it again.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

// Can fail with some rows already in values_; Open clears the map before it retries or gives up.
PreferenceStore::OpenResult PreferenceStore::LoadAll(std::string& error) {
  Statement select = Prepare(db_, "SELECT name, kind, value FROM prefs");
  if (!select) {
    error = sqlite3_errmsg(db_);
    return IsCorruption(sqlite3_extended_errcode(db_)) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  size_t skipped = 0;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    auto name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The length is asked for after the text, so it counts the bytes of the converted text and
    // keeps zeros inside a name.
    std::string key(name ? name : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    switch (sqlite3_column_int(s, 1)) {
      case kKindInt: values_[key] = static_cast<int32_t>(sqlite3_column_int(s, 2)); break;
      case kKindFloat: values_[key] = static_cast<float>(sqlite3_column_double(s, 2)); break;
      case kKindString: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        values_[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        break;
      }
      // Such a row stays in the file, as Flush touches only dirty keys, unless DeleteAll clears
      // the table or the same name is set again.
      default: ++skipped;
    }
  }
  // The loop ends on errors too; only SQLITE_DONE means that every row was read.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return IsCorruption(sqlite3_extended_errcode(db_)) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  if (skipped) Warn("skipped " + std::to_string(skipped) + " entries of unknown kind in " + path_.string());
  return OpenResult::Ok;
}

bool PreferenceStore::MoveAside(std::string& movedTo) {
  // Keep the journal files with the main file: an old write-ahead log left
  // beside a fresh store would be replayed into it.
  const std::string base = path_.string() + ".corrupt-" + UtcStamp();
  std::string target = base;
  // A rename can silently replace an existing file, so the name must be free for all three files:
  // first the plain stamp, then the same with -1, -2 and so on.
  for (int n = 1; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);

  std::error_code ec;
  // The main file goes first, so a failure here leaves the journal files where they are.
  std::filesystem::rename(path_, target, ec);
  if (ec) {
    movedTo = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path journal = path_.string() + suffix;
    if (!Exists(journal)) continue;
    std::filesystem::rename(journal, target + suffix, ec);
    // Counts as a failure even though the main file has moved, so Open does not start a new store
    // beside the old log.
    if (ec) {
      movedTo = target + " (but not its " + suffix + " file: " + ec.message() + ")";
      return false;
    }
  }
  movedTo = target;
  return true;
}

void PreferenceStore::CloseDatabase() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Flush writes through db_, so it must run before the database is closed. The open_ test makes a
// second call, such as the destructor's, do nothing.
void PreferenceStore::Close() {
  if (!open_) return;
  Flush();
  CloseDatabase();
  open_ = false;
}

// ---- values --------------------------------------------------------------

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Looks up by view first, so a string is built only for a key not seen yet. The key is marked
// dirty even if the value is the same as before, and a new value may change the key's type.
void PreferenceStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Value()).first;
  it->second = std::move(value);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// The getters do not convert: a key last set with SetFloat gives def here, although HasKey is true
// for it.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// The key goes from the map but into the dirty set; a dirty key without a value is how Flush knows
// to delete the row.
void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

// Earlier dirty keys are covered by the flag. After DeleteAll and SetInt("a", 1), Flush empties
// the table and then writes just "a".
void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

// ---- writing -------------------------------------------------------------

bool PreferenceStore::Flush() {
  if (!HasPendingChanges()) return true;
  if (!db_) {
    // The file was wanted but could not be opened: the changes stay pending and the caller learns
    // they were not saved.
    if (!inMemoryByChoice_) return false;
    dirty_.clear();
    clearAll_ = false;
    return true;
  }

  std::string error;
  // Takes the write lock at the start, so waiting for another process happens here and not halfway
  // through the changes.
  if (!Exec("BEGIN IMMEDIATE", &error)) {
    Warn("cannot write " + path_.string() + " (" + error + "); changes kept for the next flush");
    return false;
  }
  bool ok = !clearAll_ || Exec("DELETE FROM prefs", &error);
  Statement upsert = Prepare(db_, "INSERT OR REPLACE INTO prefs(name, kind, value) VALUES(?1, ?2, ?3)");
  Statement remove = Prepare(db_, "DELETE FROM prefs WHERE name = ?1");
  ok = ok && upsert && remove;

  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    const std::string& key = *it;
    const Value* v = Find(key);
    sqlite3_stmt* s = v ? upsert.get() : remove.get();
    // A statement that has been stepped must be reset before it takes new bindings; on the first
    // round this does nothing.
    sqlite3_reset(s);
    // SQLITE_STATIC makes SQLite use the bytes in place. They belong to dirty_ and values_, which
    // do not change until the step is done.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (v) {
      if (auto i = std::get_if<int32_t>(v)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (auto f = std::get_if<float>(v)) {
        sqlite3_bind_int(s, 2, kKindFloat);
        sqlite3_bind_double(s, 3, *f);
      } else {
        const std::string& text = std::get<std::string>(*v);
        sqlite3_bind_int(s, 2, kKindString);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (ok) ok = Exec("COMMIT", &error);
  if (!ok) {
    // Read before the rollback, whose own result would replace the message. It is empty when a
    // prepare or a step failed, as those do not fill it in.
    if (error.empty()) error = sqlite3_errmsg(db_);
    upsert.reset();
    remove.reset();
    // The result is ignored, since after some errors SQLite has already rolled back by itself.
    Exec("ROLLBACK");
    Warn("cannot write " + path_.string() + " (" + error + "); changes kept for the next flush");
    return false;
  }
  // Reached only after the commit; on failure both stay as they were, so the next Flush repeats
  // the whole set.
  dirty_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace roost
