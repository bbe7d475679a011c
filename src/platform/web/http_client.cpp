/*
 * Fetches web addresses on a worker thread and hands the results back through callbacks. Send
 * files the callback under a new id and queues the request; the worker runs it with curl's multi
 * interface and queues a response, which Poll takes out and delivers. The callback table is used
 * only by HttpClient's own methods, without a lock, so calls to them must not overlap across
 * threads. Only the three queues in Worker cross between threads, under its mutex. Cancelling
 * removes the callback at once, while the transfer ends later on the worker.
 */
#include "platform/web/http_client.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"

namespace roost {

const char* HttpResultName(HttpResult r) {
  switch (r) {
    case HttpResult::Ok: return "ok";
    case HttpResult::BadAddress: return "bad address";
    case HttpResult::Refused: return "refused";
    case HttpResult::TimedOut: return "timed out";
    case HttpResult::HttpError: return "error status";
    case HttpResult::TooLarge: return "too large";
    case HttpResult::Failed: return "failed";
  }
  return "failed";
}

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// Spaces and control bytes have no place in an address or a header; a line
// break there would start a header or a request of its own.
bool HasControlBytes(const std::string& s, bool allowSpace) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f || (!allowSpace && c == ' ')) return true;
  return false;
}

// Returns the reason for a refusal, or an empty string when the request may go out. Methods are
// compared exactly, so "get" is refused. A colon inside a header name would shift where the value
// begins.
std::string CheckRequest(const HttpRequest& r) {
  if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://"))
    return "only http and https addresses are fetched";
  if (HasControlBytes(r.url, false)) return "the address holds spaces or control characters";
  if (r.method != "GET" && r.method != "POST") return "unsupported method " + r.method;
  for (const auto& [name, value] : r.headers)
    if (name.empty() || HasControlBytes(name, false) || name.find(':') != std::string::npos ||
        HasControlBytes(value, true))
      return "malformed header";
  return {};
}

void InitCurlOnce() {
  // curl's global setup must come before its other calls, and several clients may be created in
  // one process.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The thread side of the client. The mutex guards incoming, cancels and done; running and the curl
// handles in it belong to the worker thread until it has been joined.
struct HttpClient::Worker {
  struct Job {
    uint64_t id;
    HttpRequest request;
  };
  struct Done {
    uint64_t id;
    HttpResponse response;
  };
  // curl keeps raw pointers to this object, its body and its error buffer, so it must stay at one
  // address until Release; that is why running holds unique_ptrs.
  struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string received;
    size_t cap = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
  };

  CURLM* multi = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::vector<Job> incoming;
  std::vector<uint64_t> cancels;
  std::vector<Done> done;
  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<Transfer>> running;

  Worker() {
    InitCurlOnce();
    // The multi handle has to exist before the thread starts, since Run uses it at once.
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    // The flag is set before the wake-up so that the loop sees it on its next check. Handles are
    // released only after the join, when no other thread can be using them.
    stop = true;
    curl_multi_wakeup(multi);
    thread.join();
    for (auto& t : running) Release(*t);
    curl_multi_cleanup(multi);
  }

  void Wake() { curl_multi_wakeup(multi); }

  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The limit is inclusive: with a cap of 100 and 80 bytes received, a chunk of 20 fits and one
    // of 30 ends the transfer.
    if (t->received.size() + n > t->cap) {
      t->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    t->received.append(data, n);
    return n;
  }

  void Release(Transfer& t) {
    // An easy handle must leave the multi handle before it is cleaned up, and the header list must
    // last as long as the handle that uses it.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
  }

  void Start(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    HttpRequest& r = job.request;
    t->cap = r.maxBodyBytes;
    t->body = std::move(r.body);
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the scheme limit has to hold for their targets too, which
    // CheckRequest never sees.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Zero or a negative value means 10 seconds; 1.5 becomes 1500 milliseconds.
    const float seconds = r.timeoutSeconds > 0.0f ? r.timeoutSeconds : 10.0f;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(seconds * 1000.0f));
    // Stops early when the server announces a longer body; OnData catches bodies whose length was
    // not announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (r.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // The explicit size lets a body contain zero bytes. curl does not copy the data, so it must
      // be the Transfer's own string and not the job's.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : r.headers)
      t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    // curl would otherwise ask for a 100-continue round trip on larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(multi, e);
    running.push_back(std::move(t));
  }

  // Turns curl's result into a response and moves the received body out of the transfer. The
  // status stays 0 when no HTTP answer arrived.
  HttpResponse Finish(Transfer& t, CURLcode code) {
    HttpResponse a;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    a.status = status;
    auto fail = [&](HttpResult r) {
      a.result = r;
      // curl's detailed message is preferred; the general text for the code fills in when the
      // buffer is empty.
      a.error = t.error[0] ? t.error : curl_easy_strerror(code);
    };
    // Checked first because stopping in OnData reaches us as a write error, which would otherwise
    // be reported as Failed.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      a.result = HttpResult::TooLarge;
      a.error = "the answer is longer than " + std::to_string(t.cap) + " bytes";
    } else if (code == CURLE_OK) {
      if (status >= 200 && status <= 299) {
        a.result = HttpResult::Ok;
        a.body = std::move(t.received);
      } else {
        // The body of an answer outside 200 to 299 is not passed on; a 404 gives only its status
        // and "status 404".
        a.result = HttpResult::HttpError;
        a.error = "status " + std::to_string(status);
      }
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      fail(HttpResult::TimedOut);
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
               code == CURLE_COULDNT_RESOLVE_PROXY) {
      fail(HttpResult::Refused);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
      fail(HttpResult::BadAddress);
    } else {
      fail(HttpResult::Failed);
    }
    return a;
  }

  void Run() {
    while (!stop) {
      std::vector<Job> jobs;
      std::vector<uint64_t> drop;
      {
        // The lock covers just the swaps, so Send and Cancel do not wait for network work.
        std::lock_guard<std::mutex> lock(mutex);
        jobs.swap(incoming);
        drop.swap(cancels);
      }
      // New jobs start before cancels are handled, so a request sent and cancelled in the same
      // round is found in running and removed.
      for (Job& j : jobs) Start(j);
      for (uint64_t id : drop) {
        auto it = std::find_if(running.begin(), running.end(), [id](auto& t) { return t->id == id; });
        // The transfer may have finished before its cancel arrived.
        if (it == running.end()) continue;
        Release(**it);
        running.erase(it);
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running.begin(), running.end(), [m](auto& t) { return t->easy == m->easy_handle; });
        if (it == running.end()) continue;
        // The id, the handle and curl's message must all be read before Release, which makes the
        // message invalid.
        Done d{(*it)->id, Finish(**it, m->data.result)};
        Release(**it);
        running.erase(it);
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(d));
      }
      // Sleeps until there is network activity or a wake-up, for 100 milliseconds at most.
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
  }
};

HttpClient::HttpClient(Context& ctx) : ctx_(ctx), worker_(std::make_unique<Worker>()) { ctx_.AddSystem(this); }

HttpClient::~HttpClient() {
  ctx_.RemoveSystem(this);
  // Joins the worker: transfers still running end here, and nothing is called.
  callbacks_.clear();
  worker_.reset();
}

HttpClient& HttpClient::For(Context& ctx) { return ctx.Get<HttpClient>(); }

uint64_t HttpClient::Send(HttpRequest request, HttpCallback done) {
  const uint64_t id = ++lastId_;
  // Filed before the request is moved into the queue, while keepAcrossScenes can still be read
  // from it.
  callbacks_[id] = Pending{std::move(done), request.keepAcrossScenes, ctx_.scenes().activeSceneIndex()};
  std::string refused = CheckRequest(request);
  std::lock_guard<std::mutex> lock(worker_->mutex);
  if (!refused.empty()) {
    HttpResponse a;
    a.result = HttpResult::BadAddress;
    a.error = std::move(refused);
    // A refused request takes the same way back as a finished one, so its callback runs from Poll
    // and never inside Send.
    worker_->done.push_back({id, std::move(a)});
    return id;
  }
  worker_->incoming.push_back({id, std::move(request)});
  worker_->Wake();
  return id;
}

void HttpClient::Cancel(uint64_t id) {
  // An unknown, delivered or already cancelled id is ignored. Once the entry is gone the callback
  // cannot run, even if the response is already waiting.
  if (callbacks_.erase(id) == 0) return;
  std::lock_guard<std::mutex> lock(worker_->mutex);
  worker_->cancels.push_back(id);
  worker_->Wake();
}

void HttpClient::CancelAll() {
  // The ids are copied first because Cancel erases from the map being walked.
  std::vector<uint64_t> ids;
  for (auto& [id, p] : callbacks_) ids.push_back(id);
  for (uint64_t id : ids) Cancel(id);
}

void HttpClient::OnSceneLoaded() {
  // Requests of the scene that went: their objects are gone. Those sent by
  // the new scene's objects as they woke carry the new scene's number.
  const int scene = ctx_.scenes().activeSceneIndex();
  std::vector<uint64_t> ids;
  for (auto& [id, p] : callbacks_)
    if (!p.keepAcrossScenes && p.scene != scene) ids.push_back(id);
  for (uint64_t id : ids) Cancel(id);
}

void HttpClient::Poll() {
  std::vector<Worker::Done> finished;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    // Taken out in one swap so that callbacks run without the lock; one that calls Send would
    // otherwise block on the same mutex.
    finished.swap(worker_->done);
  }
  if (finished.empty()) return;
  ContextScope scope(ctx_);
  for (Worker::Done& d : finished) {
    auto it = callbacks_.find(d.id);
    if (it == callbacks_.end()) continue;  // cancelled
    // Moved out and erased before the call, so the callback may send or cancel requests without
    // disturbing an entry in use.
    HttpCallback cb = std::move(it->second.done);
    callbacks_.erase(it);
    if (cb) cb(d.response);
  }
}

}  // namespace roost
