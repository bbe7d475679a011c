#pragma once
// A web server on a loopback port for tests of web requests: the test adds
// its handlers, Start() picks a free port and serves on a thread of its
// own, and the destructor stops it.

#include <string>
#include <thread>

#include <httplib.h>

namespace roost::test {

class HttpTestServer {
 public:
  httplib::Server server;

  // One request per connection: a kept-alive connection would hold Stop()
  // for the server's keep-alive time-out.
  HttpTestServer() { server.set_keep_alive_max_count(1); }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;
  ~HttpTestServer() { Stop(); }

  // False when no port could be bound.
  bool Start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // Stop() must not come before the accept loop runs, or it would miss it.
    while (!server.is_running()) std::this_thread::yield();
    return true;
  }
  void Stop() {
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int port_ = 0;
  std::thread thread_;
};

}  // namespace roost::test
