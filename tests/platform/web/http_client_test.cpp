/*
 * Runs the HTTP client against a loopback server that has a route for each behaviour, such as an
 * error status, a slow answer, a large body or a redirect. Send returns an id at once and the
 * callback runs later from Context::Step, so a test has to keep stepping frames, which Fetch and
 * StepUntil do. The tests compare result, status and body for each outcome, then look at where
 * callbacks run and at what cancelling, a scene change and the end of the game do to requests
 * under way.
 */
#include "platform/web/http_client.h"

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "support/http_test_server.h"

using namespace roost;
using roost::test::HttpTestServer;

namespace {

struct Fixture {
  // Held by pointer so that a test can end the game with reset() while the server is still
  // running.
  std::unique_ptr<Context> ctx;
  HttpTestServer web;

  Fixture() {
    ContextOptions o;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    auto& s = web.server;
    s.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/fail", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("broken", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
      // Longer than the 0.3 second timeout of the TimedOut case, and shorter than the 1.8 seconds
      // the cancel test waits for a stray answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      r.set_content("late", "text/plain");
    });
    s.Get("/big",
          [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(4000, 'x'), "text/plain"); });
    // No length announced: the cap has to catch it while it streams in.
    s.Get("/stream", [](const httplib::Request&, httplib::Response& r) {
      // Eight pieces of 1000 bytes. Against the cap of 5000 in the table, the sixth piece is the
      // first to go over.
      r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 8; ++i) sink.write(std::string(1000, 'y').data(), 1000);
        sink.done();
        return true;
      });
    });
    // The first address is a valid web one, so the scheme has to be checked again for the redirect
    // target. The expected outcome is BadAddress with the status 302 of the redirect itself.
    s.Get("/to_file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
    s.Get("/to_hello", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
    s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.get_header_value("X-Key") + "|" + q.get_header_value("Content-Type") + "|" + q.body,
                    "text/plain");
    });
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(web.Start());
  }

  // Steps frames until the request answers (or five seconds of wall time).
  std::optional<HttpResponse> Fetch(HttpRequest r) {
    std::optional<HttpResponse> got;
    const uint64_t id = HttpClient::For(*ctx).Send(std::move(r), [&](const HttpResponse& a) { got = a; });
    // Even an address that is refused outright gets a non-zero id and is answered through the
    // callback, so one path serves every case in the table.
    EXPECT_NE(id, 0u);
    StepUntil([&] { return got.has_value(); });
    return got;
  }
  template <class F>
  void StepUntil(F done, double seconds = 5.0) {
    // The limit is wall time because the network does not follow game time: each pass steps 1/60
    // second of game time but sleeps only 2 milliseconds. The condition is asked first, so no
    // frame runs once it holds.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
      ctx->Step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

HttpRequest Get(std::string url, size_t cap = 1u << 20, float timeout = 10.0f) {
  HttpRequest r;
  r.url = std::move(url);
  r.maxBodyBytes = cap;
  r.timeoutSeconds = timeout;
  return r;
}

}  // namespace

TEST(HttpClient, EachOutcomeHasItsOwnResult) {
  Fixture f;
  // Started only to obtain a real port and then stopped, so that a connection to it is refused
  // instead of running into the timeout.
  HttpTestServer closed;
  ASSERT_TRUE(closed.Start());
  const std::string refusedUrl = closed.Url("/hello");
  closed.Stop();  // nothing listens there any more

  // A null body means that the body is not compared. Status 0 stands for a request that ended
  // before any status arrived, while TooLarge still reports 200 because the headers were in. The
  // 4000-byte route passes with a cap of 4000 and fails with 3999, so the cap itself is still
  // allowed.
  struct Case {
    std::string url;
    size_t cap;
    float timeout;
    HttpResult result;
    long status;
    const char* body;
  } cases[] = {
      {f.web.Url("/hello"), 1u << 20, 10.0f, HttpResult::Ok, 200, "hello"},
      {f.web.Url("/to_hello"), 1u << 20, 10.0f, HttpResult::Ok, 200, "hello"},
      {f.web.Url("/big"), 4000, 10.0f, HttpResult::Ok, 200, nullptr},
      {f.web.Url("/fail"), 1u << 20, 10.0f, HttpResult::HttpError, 500, ""},
      {f.web.Url("/missing"), 1u << 20, 10.0f, HttpResult::HttpError, 404, ""},
      {f.web.Url("/big"), 3999, 10.0f, HttpResult::TooLarge, 200, ""},
      {f.web.Url("/stream"), 5000, 10.0f, HttpResult::TooLarge, 200, ""},
      {f.web.Url("/slow"), 1u << 20, 0.3f, HttpResult::TimedOut, 0, ""},
      {refusedUrl, 1u << 20, 10.0f, HttpResult::Refused, 0, ""},
      {f.web.Url("/to_file"), 1u << 20, 10.0f, HttpResult::BadAddress, 302, ""},
      {"file:///etc/passwd", 1u << 20, 10.0f, HttpResult::BadAddress, 0, ""},
      {"ftp://127.0.0.1/x", 1u << 20, 10.0f, HttpResult::BadAddress, 0, ""},
      {"javascript:alert(1)", 1u << 20, 10.0f, HttpResult::BadAddress, 0, ""},
      {f.web.Url("/hello\r\nX: y"), 1u << 20, 10.0f, HttpResult::BadAddress, 0, ""},
      {"", 1u << 20, 10.0f, HttpResult::BadAddress, 0, ""},
  };
  for (const Case& c : cases) {
    std::optional<HttpResponse> a = f.Fetch(Get(c.url, c.cap, c.timeout));
    ASSERT_TRUE(a.has_value()) << c.url;
    EXPECT_EQ(a->result, c.result) << c.url << ": " << HttpResultName(a->result) << " " << a->error;
    EXPECT_EQ(a->status, c.status) << c.url;
    if (c.body) { EXPECT_EQ(a->body, c.body) << c.url; }
    if (c.result != HttpResult::Ok) {
      EXPECT_TRUE(a->body.empty()) << "a failed request hands over no half answer: " << c.url;
      EXPECT_FALSE(a->error.empty()) << c.url;
    }
  }
  // Each request above was answered, failed ones included, so none may stay in the pending list.
  EXPECT_EQ(HttpClient::For(*f.ctx).pendingCount(), 0u);
}

TEST(HttpClient, PostCarriesHeadersAndBodyAndRefusesHeaderInjection) {
  Fixture f;
  HttpRequest r;
  r.method = "POST";
  r.url = f.web.Url("/echo");
  r.headers = {{"X-Key", "k1"}, {"Content-Type", "application/json"}};
  r.body = R"({"a":1})";
  std::optional<HttpResponse> a = f.Fetch(r);
  ASSERT_TRUE(a && a->ok()) << (a ? a->error : "no answer");
  EXPECT_EQ(a->body, R"(k1|application/json|{"a":1})");

  // A line break in a value would begin a header of its own, and a name may be neither empty nor
  // contain a space. The rest of the request is the one accepted just above, so the header alone
  // causes the refusal.
  for (auto bad : {std::pair<std::string, std::string>{"X-Key", "k\r\nX-Admin: 1"}, {"X Key", "v"}, {"", "v"}}) {
    r.headers = {bad};
    a = f.Fetch(r);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->result, HttpResult::BadAddress) << bad.first;
  }
}

TEST(HttpClient, AnswersArriveOnTheFrameLoopAndCancelledOnesNever) {
  Fixture f;
  HttpClient& http = HttpClient::For(*f.ctx);
  const std::thread::id main = std::this_thread::get_id();
  bool onMain = false, inContext = false;
  int answered = 0;
  http.Send(Get(f.web.Url("/hello")), [&](const HttpResponse&) {
    ++answered;
    onMain = std::this_thread::get_id() == main;
    // Code in a callback can rely on the current context being the one that sent the request.
    inContext = Context::CurrentOrNull() == f.ctx.get();
  });
  bool cancelledRan = false;
  const uint64_t cancelled = http.Send(Get(f.web.Url("/slow")), [&](const HttpResponse&) { cancelledRan = true; });
  EXPECT_TRUE(http.IsPending(cancelled));
  http.Cancel(cancelled);
  EXPECT_FALSE(http.IsPending(cancelled));
  // Without frames nothing is delivered, however long the answer has been in.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A plain int is enough for the count, since the callback runs on this thread and only inside a
  // step.
  EXPECT_EQ(answered, 0);
  f.StepUntil([&] { return answered > 0; });
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(inContext);
  // The condition never holds, so this steps frames for the full 1.8 seconds. The slow route
  // answers after 1.5, which gives the cancelled request time to show up if it were still
  // delivered.
  f.StepUntil([] { return false; }, 1.8);
  EXPECT_FALSE(cancelledRan);

  // A scene change drops the old scene's requests, not the kept ones.
  bool sceneRan = false, keptRan = false;
  http.Send(Get(f.web.Url("/hello")), [&](const HttpResponse&) { sceneRan = true; });
  HttpRequest kept = Get(f.web.Url("/hello"));
  kept.keepAcrossScenes = true;
  http.Send(kept, [&](const HttpResponse&) { keptRan = true; });
  ASSERT_TRUE(f.ctx->scenes().LoadSceneFromText("Other", R"({"objects": []})"));
  // Both requests go to the same quick route and the scene's own was sent first, so once the kept
  // one is answered the other has had its chance too.
  f.StepUntil([&] { return keptRan; });
  EXPECT_TRUE(keptRan);
  EXPECT_FALSE(sceneRan);

  // The game ends with a request under way: nothing is called, nothing hangs.
  http.Send(Get(f.web.Url("/slow")), [&](const HttpResponse&) { ADD_FAILURE() << "called after the game ended"; });
  // Destroys the context while the route is still asleep, so its shutdown has to deal with a
  // request in flight without running the callback.
  f.ctx.reset();
}
