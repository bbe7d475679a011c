// Three relay hosts sharing the in-process room directory: one lobby, rooms
// placed on the least loaded host, joins sent on to the room's host.

#include <algorithm>

#include "relay/relay_fleet.h"
#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Value;

// Runs three relay hosts in place of the single relay of the base fixture. Clients choose the host
// they first connect to through At(), while the fleet decides where a room lives, so tests must
// look up a room's host instead of assuming it is the creator's.
class FleetTest : public RelayTest {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick free ports, which At() reads back after the start.
    config.port = 0;
    fleet_ = std::make_unique<relay::RelayFleet>(config, 3, std::make_shared<relay::InProcessDirectory>());
    std::string error;
    ASSERT_TRUE(fleet_->Start(&error)) << error;
    fleet_->RunInBackground();
  }
  void TearDown() override {
    // The base teardown comes first, while the hosts are still running.
    RelayTest::TearDown();
    fleet_->Stop();
  }
  uint16_t At(size_t host) { return fleet_->port(host); }
  size_t RoomsOn(size_t host) { return fleet_->host(host).hub().roomCount(); }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. Callers keep the
  // returned reference while more clients are added, so it has to stay valid.
  TestClient& CreatorAt(size_t host, const std::string& room, RoomOptions o = {}) {
    TestClient& c = Client("maker of " + room, "v1", At(host));
    Settle(0.25);  // the hosts tell their loads a tenth of a second after a change
    EXPECT_TRUE(c.session.CreateRoom(room, o));
    EXPECT_TRUE(PumpUntil([&] { return c.session.inRoom(); })) << room;
    return c;
  }
  std::unique_ptr<relay::RelayFleet> fleet_;
};

RoomOptions Sized(uint8_t size, std::string password = "") {
  RoomOptions o;
  o.maxPlayers = size;
  o.properties = {{"mode", Value(1)}};
  o.lobbyKeys = {"mode"};
  o.password = std::move(password);
  return o;
}

TEST_F(FleetTest, RoomsSpreadOverTheHostsAndEveryLobbyListsThemAll) {
  std::vector<TestClient*> makers;
  // All three makers connect to host 0, so one room on each host shows that placement follows load
  // and not the point of entry.
  for (const char* name : {"north", "south", "east"}) makers.push_back(&CreatorAt(0, name, Sized(4)));
  for (size_t h = 0; h < 3; ++h) EXPECT_EQ(RoomsOn(h), 1u) << "host " << h;
  for (TestClient* m : makers) {
    EXPECT_EQ(m->Count(NoteKind::CreatedRoom), 1);
    EXPECT_EQ(m->Count(NoteKind::JoinedRoom), 1);
    EXPECT_EQ(m->Count(NoteKind::ConnectedToMaster), 1) << "the move is not seen";
  }
  // This client sits on host 2, yet must see the rooms of the other two hosts as well.
  TestClient& lobby = Client("lobby", "v1", At(2));
  ASSERT_TRUE(lobby.session.JoinLobby());
  ASSERT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 3; }));
  // A name is the fleet's: a room of that name on another host refuses it.
  TestClient& copycat = Client("copycat", "v1", At(1));
  // True only means that the request was accepted for sending; the refusal arrives later as a
  // note.
  ASSERT_TRUE(copycat.session.CreateRoom("north", Sized(4)));
  ASSERT_TRUE(PumpUntil([&] { return copycat.Count(NoteKind::CreateRoomFailed) == 1; }));
  EXPECT_EQ(copycat.Last(NoteKind::CreateRoomFailed)->failure, wire::FailCode::NameTaken);
  // A leaving room leaves every lobby.
  ASSERT_TRUE(makers[2]->session.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 2; }));
}

TEST_F(FleetTest, BurstOfCreatesSpreadsEvenly) {
  // Rooms made all at once by clients spread over the hosts: the places a
  // new room will fill count against its host before its players arrive.
  std::vector<TestClient*> makers;
  // i % 3 puts ten makers on each host.
  for (int i = 0; i < 30; ++i) makers.push_back(&Client("maker " + std::to_string(i), "v1", At(i % 3)));
  Settle(0.25);
  // Nothing is pumped between these calls, so no maker has seen an answer before the last request
  // is made.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(makers[i]->session.CreateRoom("burst" + std::to_string(i), Sized(10)));
  ASSERT_TRUE(PumpUntil(
      [&] { return std::all_of(makers.begin(), makers.end(), [](TestClient* m) { return m->session.inRoom(); }); }));
  // An even split of 30 rooms is ten per host; 8 to 12 leaves room for load reports that lag
  // behind.
  for (size_t h = 0; h < 3; ++h) {
    EXPECT_GE(RoomsOn(h), 8u) << "host " << h;
    EXPECT_LE(RoomsOn(h), 12u) << "host " << h;
  }
}

TEST_F(FleetTest, JoinByNameFollowsTheRoomWithItsPasswordCheck) {
  TestClient& host = CreatorAt(0, "locked", Sized(4, "secret"));
  // There is only one room in the fleet, so the host with a nonzero count is its home.
  size_t home = RoomsOn(0) ? 0 : RoomsOn(1) ? 1 : 2;
  // The next host round is always a different one: home 2 gives host 0. The join therefore has to
  // cross hosts.
  TestClient& guest = Client("guest", "v1", At((home + 1) % 3));
  ASSERT_TRUE(guest.session.JoinRoom("locked", "wrong"));
  ASSERT_TRUE(PumpUntil([&] { return guest.Count(NoteKind::JoinRoomFailed) == 1; }));
  EXPECT_EQ(guest.Last(NoteKind::JoinRoomFailed)->failure, wire::FailCode::WrongPassword);
  ASSERT_TRUE(guest.session.JoinRoom("locked", "secret"));
  ASSERT_TRUE(PumpUntil([&] { return guest.session.inRoom(); }));
  EXPECT_EQ(guest.session.roomName(), "locked");
  // The guest changed hosts, but its game must see one join and one connection.
  EXPECT_EQ(guest.Count(NoteKind::JoinedRoom), 1);
  EXPECT_EQ(guest.Count(NoteKind::Connected), 1);
  EXPECT_TRUE(PumpUntil([&] { return host.Count(NoteKind::PlayerEntered) == 1; }));
  TestClient& lost = Client("lost", "v1", At(home));
  ASSERT_TRUE(lost.session.JoinRoom("nowhere"));
  ASSERT_TRUE(PumpUntil([&] { return lost.Count(NoteKind::JoinRoomFailed) == 1; }));
  EXPECT_EQ(lost.Last(NoteKind::JoinRoomFailed)->failure, wire::FailCode::RoomNotFound);
}

TEST_F(FleetTest, FiftyClientsRacingForTheLastPlacesNeverOverfillARoom) {
  std::vector<TestClient*> makers;
  // Each maker takes one of four places, leaving three free per room, nine in all for 50 racers.
  for (size_t h = 0; h < 3; ++h) makers.push_back(&CreatorAt(h, "room " + std::to_string(h), Sized(4)));
  std::vector<TestClient*> racers;
  for (int i = 0; i < 50; ++i) racers.push_back(&Client("racer " + std::to_string(i), "v1", At(i % 3)));
  for (TestClient* r : racers) ASSERT_TRUE(r->session.JoinRandomRoom({{"mode", Value(1)}}, 4));
  ASSERT_TRUE(PumpUntil(
      [&] {
        int done = 0;
        // A racer is done once it is seated or refused; each true adds one.
        for (TestClient* r : racers) done += r->session.inRoom() || r->Count(NoteKind::JoinRandomFailed) > 0;
        return done == 50;
      },
      15));
  int seated = 0;
  for (TestClient* r : racers) {
    seated += r->session.inRoom();
    if (!r->session.inRoom()) { EXPECT_EQ(r->Last(NoteKind::JoinRandomFailed)->failure, wire::FailCode::NoMatchFound); }
  }
  EXPECT_EQ(seated, 9) << "three places in each of three rooms";
  // Gives the last arrivals time to reach the makers, whose player lists are counted next.
  Settle(0.3);
  for (TestClient* m : makers) EXPECT_EQ(m->session.players().size(), 4u) << m->session.roomName();
}

}  // namespace
}  // namespace roost::net::test
