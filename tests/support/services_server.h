/*
 * Handlers run on the web server's threads while the test calls the public methods from its own,
 * so the table, the files, the kept upload bodies and the download override share one mutex, and
 * the counters and the delay are atomics. Uploads insert rows into the table, SetRole() edits
 * them, and downloads and Rows() read them back. Files and rows can be set before or after
 * Start(), but addresses from Url() and FileUrl() hold the real port only after Start() has
 * returned true.
 */
#pragma once
// The game's online services on a loopback port, for tests: the remote
// configuration document (and pictures) at paths the test sets, and the
// player directory's REST table "player_meta" on a real SQLite table, with
// the download (GET with a select) and the upload (POST merging
// duplicates on nickname, display number and device). Both directory
// requests must carry the key as "apikey" and as a bearer token.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "support/http_test_server.h"

namespace roost::test {

class ServicesServer {
 public:
  // Read by the handlers without the mutex, so a test that wants another key sets it before
  // requests come in.
  std::string apiKey = "test-public-key";
  std::atomic<int> delayMs{0};  // every answer waits this long first
  // Counts uploads that reach the handler, refused ones included; the count goes up after the
  // delay, not on arrival.
  std::atomic<int> uploads{0};
  std::atomic<int> downloads{0};

  ServicesServer() {
    // An in-memory database lives as long as its connection, so each server object starts with an
    // empty table.
    sqlite3_open(":memory:", &db_);
    // The ON CONFLICT clauses below name these three columns, and SQLite accepts that only because
    // they form a unique key.
    Exec(
        "CREATE TABLE player_meta (nickname TEXT NOT NULL, role TEXT, display_id INTEGER NOT NULL, "
        "device_id TEXT NOT NULL DEFAULT '', PRIMARY KEY (nickname, display_id, device_id))");
    auto& s = web_.server;
    s.Get("/rest/v1/player_meta", [this](const httplib::Request& q, httplib::Response& r) { Select(q, r); });
    s.Post("/rest/v1/player_meta", [this](const httplib::Request& q, httplib::Response& r) { Upsert(q, r); });
    // The capture takes the rest of the path, slashes included: "a/b.json" set with SetFile() is
    // served at /files/a/b.json.
    s.Get(R"(/files/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      Wait();
      // Locked only after the wait, so a slow answer does not hold up a test calling SetFile()
      // meanwhile.
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = files_.find(q.matches[1]);
      if (it == files_.end()) {
        r.status = 404;
        return;
      }
      r.status = it->second.status;
      r.set_content(it->second.body, it->second.type.c_str());
    });
  }
  // The web server stops first, which joins its thread, so no handler is using the database when
  // it closes. The explicit stop matters because web_ is declared first and would otherwise be
  // destroyed last, after the mutex and the files.
  ~ServicesServer() {
    web_.Stop();
    sqlite3_close(db_);
  }

  bool Start() { return web_.Start(); }
  std::string Url(const std::string& path = "") const { return web_.Url(path); }
  std::string FileUrl(const std::string& name) const { return web_.Url("/files/" + name); }

  // Replaces a file of the same name, also while the server runs; a status such as 503 is sent
  // together with the body.
  void SetFile(const std::string& name, std::string body, std::string type = "application/json", int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = {std::move(body), std::move(type), status};
  }

  // What the service's keepers do by hand: give a published row its role.
  void SetRole(const std::string& nickname, int displayId, const std::string& deviceId, const std::string& role) {
    // Inserts the row when the key is new, otherwise changes its role alone.
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO player_meta (nickname, display_id, device_id, role) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (nickname, display_id, device_id) DO UPDATE SET role = excluded.role",
                       -1, &st, nullptr);
    // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(st, 1, nickname.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, displayId);
    sqlite3_bind_text(st, 3, deviceId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, role.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }

  struct Row {
    std::string nickname, role, deviceId;
    int displayId = 0;
  };
  std::vector<Row> Rows() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Row> out;
    sqlite3_stmt* st = nullptr;
    // A NULL role reads as an empty string. Rows are never deleted here, so rowid order is the
    // order of first insertion.
    sqlite3_prepare_v2(db_, "SELECT nickname, IFNULL(role, ''), display_id, device_id FROM player_meta ORDER BY rowid",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back({Text(st, 0), Text(st, 1), Text(st, 3), sqlite3_column_int(st, 2)});
    sqlite3_finalize(st);
    return out;
  }
  // Answers every download with `body` instead of the table (empty: the table).
  void AnswerDownloadsWith(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    downloadOverride_ = std::move(body);
  }
  // Every upload body as it arrived.
  std::vector<std::string> UploadBodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }

 private:
  struct File {
    std::string body, type;
    int status = 200;
  };

  // SQL NULL comes back as a null pointer, which std::string must not be built from. The copy is
  // needed since the next step invalidates the pointer.
  static std::string Text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  void Wait() {
    if (int ms = delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  bool Authorized(const httplib::Request& q) const {
    return q.get_header_value("apikey") == apiKey && q.get_header_value("Authorization") == "Bearer " + apiKey;
  }

  void Select(const httplib::Request& q, httplib::Response& r) {
    Wait();
    ++downloads;
    if (!Authorized(q)) {
      r.status = 401;
      return;
    }
    // An exact match: the same columns in another order get 400.
    if (q.get_param_value("select") != "nickname,role,display_id,device_id") {
      r.status = 400;
      return;
    }
    {
      // The block frees the mutex before Rows() below takes it again; std::mutex is not recursive,
      // so holding it would deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!downloadOverride_.empty()) {
        r.set_content(downloadOverride_, "application/json");
        return;
      }
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const Row& row : Rows())
      rows.push_back({{"nickname", row.nickname},
                      {"role", row.role.empty() ? nlohmann::json() : nlohmann::json(row.role)},
                      {"display_id", row.displayId},
                      {"device_id", row.deviceId}});
    r.set_content(rows.dump(), "application/json");
  }

  void Upsert(const httplib::Request& q, httplib::Response& r) {
    Wait();
    ++uploads;
    {
      // Kept before the checks, so UploadBodies() also shows the uploads that are refused.
      std::lock_guard<std::mutex> lock(mutex_);
      bodies_.push_back(q.body);
    }
    if (!Authorized(q) || q.get_header_value("Prefer") != "resolution=merge-duplicates" ||
        q.get_header_value("Content-Type") != "application/json") {
      r.status = 401;
      return;
    }
    // With exceptions off, malformed JSON gives a discarded value, which fails is_object() and
    // ends as 400.
    nlohmann::json b = nlohmann::json::parse(q.body, nullptr, false);
    // Only the three columns a player may write; a role never comes this way.
    if (!b.is_object() || b.size() != 3 || !b.contains("nickname") || !b["nickname"].is_string() ||
        !b.contains("display_id") || !b["display_id"].is_number_integer() || !b.contains("device_id") ||
        !b["device_id"].is_string()) {
      r.status = 400;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* st = nullptr;
    // The key covers all three columns, so a repeated upload has nothing to change and leaves a
    // role set earlier alone.
    sqlite3_prepare_v2(db_,
                       "INSERT INTO player_meta (nickname, display_id, device_id) VALUES (?, ?, ?) "
                       "ON CONFLICT (nickname, display_id, device_id) DO NOTHING",
                       -1, &st, nullptr);
    const std::string nick = b["nickname"], device = b["device_id"];
    sqlite3_bind_text(st, 1, nick.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, b["display_id"].get<int64_t>());
    sqlite3_bind_text(st, 3, device.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // A skipped duplicate also ends in SQLITE_DONE, so it answers 201 like a new row.
    r.status = rc == SQLITE_DONE ? 201 : 500;
  }

  HttpTestServer web_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, File> files_;
  std::vector<std::string> bodies_;
  std::string downloadOverride_;
};

}  // namespace roost::test
