// Offline mode: the same calls and notifications without a server.

#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Target;
using wire::Value;

// Reduces the notes to their kinds in order, so that two clients can be compared without their ids
// or other details having to match.
std::vector<NoteKind> Kinds(const TestClient& c) {
  std::vector<NoteKind> out;
  for (auto& n : c.notes) out.push_back(n.kind);
  return out;
}

// Takes an online and an offline client through the same steps and compares what they were told.
// The online one needs pumping until the relay has answered; the offline one has its result when
// the call returns.
TEST_F(RelayTest, OfflineGivesTheSameNotificationsAsOnline) {
  StartRelay();
  // Online: connect, create, and a second player joins by name.
  TestClient& online = Client("online");
  online.session.CreateRoom("room", {});
  ASSERT_TRUE(PumpUntil([&] { return online.session.inRoom(); }));

  TestClient offline;
  offline.session.SetOfflineMode(true);
  EXPECT_TRUE(offline.session.connected());  // at once, no server
  ASSERT_TRUE(offline.session.CreateRoom("room", {}));
  EXPECT_TRUE(offline.session.inRoom());  // creating joins at once
  // The offline state changes inside the call, but the notifications are queued as they are online
  // and reach the notes only when drained.
  offline.Drain();
  EXPECT_EQ(Kinds(offline), Kinds(online));
  EXPECT_EQ(Kinds(offline), (std::vector<NoteKind>{NoteKind::Connected, NoteKind::ConnectedToMaster,
                                                   NoteKind::CreatedRoom, NoteKind::JoinedRoom}));
  EXPECT_TRUE(offline.session.isMasterClient());

  // Join by name of a missing room fails the same way in both.
  for (TestClient* c : {&online, &offline}) {
    // Drops the notes of the first half, so the second comparison covers just leaving and the
    // failed join.
    c->notes.clear();
    c->session.LeaveRoom();
  }
  // The online client has to be back on the master before it can ask for another room. The offline
  // client needs no such wait.
  ASSERT_TRUE(PumpUntil([&] { return online.session.state() == ClientState::ConnectedToMaster; }));
  offline.Drain();
  for (TestClient* c : {&online, &offline}) c->session.JoinRoom("nowhere");
  ASSERT_TRUE(PumpUntil([&] { return online.Count(NoteKind::JoinRoomFailed) == 1; }));
  offline.Drain();
  EXPECT_EQ(Kinds(offline), Kinds(online));
}

TEST(OfflineSession, RoomRunsLocally) {
  double now = 50;
  SessionOptions o;
  // The clock reads the local variable by reference, so adding to now moves the session's time
  // without sleeping.
  o.clock = [&] { return now; };
  TestClient c(o);
  c.session.SetOfflineMode(true);
  RoomOptions room;
  room.properties = {{"mode", Value(2)}};
  ASSERT_TRUE(c.session.CreateRoom("", room));
  c.Drain();
  ASSERT_TRUE(c.session.inRoom());
  EXPECT_FALSE(c.session.roomName().empty());

  // The clock is local and runs with local time.
  double t0 = c.session.ServerTime();
  now += 2.5;
  EXPECT_DOUBLE_EQ(c.session.ServerTime() - t0, 2.5);
  EXPECT_GE(t0, 1.0);

  auto ids = c.session.Instantiate("Crate", {}, {}, {Value(1)});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_TRUE(c.session.IsMine(ids[0]));
  // The names carry the enum's numbers and the list is not in numeric order, so the calls made are
  // T0, T1, T2, T5 and T3. T1 is Others, which leaves four in the list expected below.
  for (Target t : {Target::All, Target::Others, Target::MasterClient, Target::AllViaServer, Target::AllBuffered})
    c.session.RemoteCall(ids[0], 0, "T" + std::to_string(int(t)), {}, t);
  c.session.SetRoomProperties({{"mode", Value(3)}});
  c.session.Service();
  c.Drain();
  // Everything meant for this player runs here; *others* reach nobody.
  EXPECT_EQ(c.CallNames(), (std::vector<std::string>{"T0", "T2", "T5", "T3"}));
  EXPECT_EQ(c.Count(NoteKind::Instantiated), 1);
  EXPECT_EQ(c.Count(NoteKind::PropertiesChanged), 1);
  EXPECT_EQ(c.session.roomProperties().at("mode"), Value(3));

  c.session.SetOfflineMode(false);
  c.Drain();
  // Leaving offline mode ends the session and not just the room, and it is reported like a
  // disconnect the client asked for.
  EXPECT_EQ(c.session.state(), ClientState::Disconnected);
  EXPECT_EQ(c.Last(NoteKind::Disconnected)->cause, wire::DisconnectCause::ClientRequest);
}

TEST_F(RelayTest, ClockIsSharedAndPingIsSmall) {
  StartRelay();
  TestClient& a = Client("a");
  TestClient& b = Client("b");
  // Waits until both clients have taken at least four clock samples, so the comparison does not
  // rest on a single round trip. After that they may differ by 20 ms.
  ASSERT_TRUE(PumpUntil([&] { return a.session.clockSamples() >= 4 && b.session.clockSamples() >= 4; }));
  double ta = a.session.ServerTime(), tb = b.session.ServerTime();
  EXPECT_NEAR(ta, tb, 0.02);
  EXPECT_GE(ta, 1000.0);  // a fresh relay never reads as an unsynchronised zero
  EXPECT_LT(a.session.ping(), 50);
  double later = a.session.ServerTime();
  EXPECT_GE(later, ta);
}

// Runs without the fixture, since no relay is wanted, and so has to do its own pumping.
TEST(OnlineSession, ConnectToNobodyFails) {
  SessionOptions o;
  o.connectTimeoutSeconds = 0.2;
  TestClient c(o);
  // Connect returns true because the attempt could be started. The failure arrives later as a
  // notification, once the 0.2 s timeout has passed.
  ASSERT_TRUE(c.session.Connect("v1", "127.0.0.1", 1));  // nothing listens there
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // The three-second limit only keeps a missing notification from hanging the test.
  while (c.Count(NoteKind::ConnectFailed) == 0 && std::chrono::steady_clock::now() < until) {
    c.session.Service();
    c.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(c.Count(NoteKind::ConnectFailed), 1);
  EXPECT_EQ(c.session.state(), ClientState::Disconnected);
  // Without a connection the request is refused on the spot, by its return value.
  EXPECT_FALSE(c.session.CreateRoom("x", {}));
}

}  // namespace
}  // namespace roost::net::test
