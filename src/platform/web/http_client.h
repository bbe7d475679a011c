#pragma once
// Web requests of one game: GET and POST with headers, a body, a time-out
// and a cap on the answer's size. Transfers run on a worker thread of their
// own (libcurl's multi interface), so no frame ever waits on the network;
// each answer is handed to its callback on the frame loop of the game that
// asked, at the start of a frame, never on the worker's stack.
//
// Only http and https addresses are fetched (redirects included). A request
// ends in exactly one of the results below; a cancelled request calls
// nothing. Requests end with the game, and at a scene change unless they are
// marked to keep across scenes (the managers that outlive scenes do).
//
//   HttpRequest r;
//   r.url = "https://example.org/config.json";
//   HttpClient::For(ctx).Send(std::move(r), [](const HttpResponse& a) { ... });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/engine_system.h"

namespace roost {

class Context;

enum class HttpResult {
  Ok,          // a 2xx answer, whole and within the size cap
  BadAddress,  // not an http(s) address, or one that cannot be parsed
  Refused,     // no connection: refused, host unknown, unreachable
  TimedOut,    // no complete answer within the time-out
  HttpError,   // the server answered with a status outside 200..299
  TooLarge,    // the answer was longer than the cap
  Failed,      // any other transfer error
};

const char* HttpResultName(HttpResult r);

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with POST
  float timeoutSeconds = 10.0f;
  size_t maxBodyBytes = 1u << 20;
  // Survives scene loads (requests of objects that do).
  bool keepAcrossScenes = false;
};

struct HttpResponse {
  HttpResult result = HttpResult::Failed;
  long status = 0;  // the HTTP status, 0 when there was no answer
  std::string body;
  std::string error;  // a short reason when result != Ok
  bool ok() const { return result == HttpResult::Ok; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient : public EngineSystem {
 public:
  explicit HttpClient(Context& ctx);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  static HttpClient& For(Context& ctx);

  // Starts a request; its callback runs on a later frame. Returns its id
  // (never 0). A request refused before it starts (a bad address) still
  // answers through the callback, on the next frame.
  uint64_t Send(HttpRequest request, HttpCallback done);
  // Drops a request: its callback will not run. Unknown ids are ignored.
  void Cancel(uint64_t id);
  void CancelAll();
  bool IsPending(uint64_t id) const { return callbacks_.count(id) != 0; }
  size_t pendingCount() const { return callbacks_.size(); }

  // Hands finished answers to their callbacks now (the frame start does it).
  void Poll();

  void OnFrameStart() override { Poll(); }
  void OnSceneLoaded() override;

 private:
  struct Worker;
  struct Pending {
    HttpCallback done;
    bool keepAcrossScenes = false;
    int scene = 0;  // the scene that was loaded when it was sent
  };

  Context& ctx_;
  std::unique_ptr<Worker> worker_;
  std::unordered_map<uint64_t, Pending> callbacks_;
  uint64_t lastId_ = 0;
};

}  // namespace roost
