/*
 * Lets a test run several whole games in one process and play them against each other through a
 * relay. Host and Guest create a peer, connect it and wait until it is in the room; tests then
 * drive everything through StepUntil or StepFor. Each wait steps all unpaused peers, so games
 * already in the room keep running while another one joins.
 */
#pragma once
// Several complete game contexts against a real relay on loopback, stepped
// together on the real clock (the relay's clock is real, so interpolation and
// send rates see the time they would in a game).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "net_test_types.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "relay_harness.h"

namespace roost::net::test {

struct Peer {
  explicit Peer(const std::string& contentDir) : ctx(Options(contentDir)), net(NetworkService::For(ctx)) {
    ctx.log().SetCapture(true);
  }
  static ContextOptions Options(const std::string& contentDir) {
    ContextOptions o;
    o.contentDir = contentDir;
    o.echoLog = false;
    return o;
  }
  NetSession& session() { return net.session(); }
  int32_t actor() { return net.session().localActor(); }
  // Gives null when this peer has no view with that id, for instance before the spawn has arrived.
  template <class T>
  T* On(int32_t viewId) {
    NetView* v = net.FindView(viewId);
    return v ? v->gameObject().GetComponent<T>() : nullptr;
  }

  // Must be declared before net: members are initialized in this order, and net is looked up from
  // ctx.
  Context ctx;
  NetworkService& net;
  bool paused = false;  // not stepped: what arrives waits in its socket
};

class GameTest : public RelayTest {
 protected:
  void SetUp() override {
    // The process id and test name keep the folders of tests running side by side apart.
    content_ =
        std::filesystem::temp_directory_path() / ("roost-net-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(content_ / "scenes");
    StartRelay();
  }
  void TearDown() override {
    // Peers go first, while the relay and their content folder still exist.
    peers_.clear();
    RelayTest::TearDown();
    std::filesystem::remove_all(content_);
  }

  void WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(content_ / "scenes" / (name + ".json")) << json;
  }
  Peer& NewPeer() {
    peers_.push_back(std::make_unique<Peer>(content_.string()));
    AddTestTemplates(peers_.back()->ctx);
    return *peers_.back();
  }
  Peer& Connected(const std::string& nick) {
    Peer& p = NewPeer();
    p.session().SetNickname(nick);
    EXPECT_TRUE(p.session().Connect("v1", "127.0.0.1", port()));
    EXPECT_TRUE(StepUntil([&] { return p.session().state() == ClientState::ConnectedToMaster; })) << nick;
    return p;
  }
  Peer& Host(const std::string& nick, const std::string& room = "room") {
    Peer& p = Connected(nick);
    EXPECT_TRUE(p.session().CreateRoom(room, {}));
    EXPECT_TRUE(StepUntil([&] { return p.session().inRoom(); })) << nick;
    return p;
  }
  Peer& Guest(const std::string& nick, const std::string& room = "room") {
    Peer& p = Connected(nick);
    EXPECT_TRUE(p.session().JoinRoom(room));
    EXPECT_TRUE(StepUntil([&] { return p.session().inRoom(); })) << nick;
    return p;
  }

  // Steps every peer by the real time that passed until `done` holds.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
    using clock = std::chrono::steady_clock;
    // The time limit is tested after done(), so a condition met by the last step still counts, and
    // at least one step is made even with a limit of zero.
    auto until = clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      StepAll();
      if (done()) return true;
      if (clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void StepFor(double seconds) {
    StepUntil([] { return false; }, seconds);
  }
  void StepAll() {
    auto now = std::chrono::steady_clock::now();
    // All peers share one dt. The first step has no earlier time to measure from and takes 1/60 s;
    // later ones cover the whole gap since the last call, including time the test spent elsewhere.
    float dt = lastStep_ ? std::chrono::duration<float>(now - *lastStep_).count() : 1.0f / 60.0f;
    lastStep_ = now;
    // A paused peer does not catch up: once resumed, it gets only the dt of the current step.
    for (auto& p : peers_)
      if (!p->paused) p->ctx.Step(dt);
  }

  std::filesystem::path content_;
  // Held by pointer so that a Peer& given to a test survives the vector growing.
  std::vector<std::unique_ptr<Peer>> peers_;
  std::optional<std::chrono::steady_clock::time_point> lastStep_;
};

}  // namespace roost::net::test
