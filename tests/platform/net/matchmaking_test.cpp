// Lobby, matchmaking, master client and properties against a real relay.

#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Table;
using wire::Value;

// Both properties are named in lobbyKeys, so they appear in the lobby list and can be matched by a
// random join.
RoomOptions Room(int mode, uint8_t size, std::string password = "") {
  RoomOptions o;
  o.maxPlayers = size;
  o.properties = {{"mode", Value(mode)}, {"map", Value(0)}};
  o.lobbyKeys = {"mode", "map"};
  o.password = std::move(password);
  return o;
}

TEST_F(RelayTest, RandomJoinPicksOnlyTheMatchingOpenRoom) {
  StartRelay();
  // The first three rooms each differ from the request below in one respect: size, mode or a
  // password.
  Creator("wrong size", "five", Room(1, 5));
  Creator("wrong mode", "mode2", Room(2, 10));
  Creator("locked", "locked", Room(1, 10, "secret"));
  TestClient& host = Creator("host", "target", Room(1, 10));
  // Same mode and size as the target; the extra property serves the later case that asks for it by
  // name.
  RoomOptions hidden = Room(1, 10);
  hidden.properties["hidden"] = Value(1);  // not listed in the lobby
  Creator("unlisted", "unlisted", hidden);
  TestClient& other = Client("other", "v2");  // another game version never meets these rooms

  TestClient& seeker = Client("seeker");
  ASSERT_TRUE(seeker.session.JoinRandomRoom({{"mode", Value(1)}}, 10));
  ASSERT_TRUE(PumpUntil([&] { return seeker.session.inRoom(); }));
  EXPECT_EQ(seeker.session.roomName(), "target");
  EXPECT_TRUE(PumpUntil([&] { return host.Count(NoteKind::PlayerEntered) == 1; }));

  struct Case {
    const char* what;
    TestClient* who;
    Table expected;
    uint8_t size;
  };
  TestClient& late = Client("late");
  // Each request misses in a single way. Types count in the comparison, so the float 1.0 does not
  // match the integer 1, and a property outside lobbyKeys cannot be matched even though the room
  // has it.
  for (const Case& c :
       {Case{"no room of that mode", &late, {{"mode", Value(3)}}, 10},
        Case{"no room of that size", &late, {{"mode", Value(1)}}, 7},
        Case{"a property of another type", &late, {{"mode", Value(1.0f)}}, 10},
        Case{"a property the room does not list", &late, {{"mode", Value(1)}, {"hidden", Value(1)}}, 10},
        Case{"rooms of another version", &other, {{"mode", Value(1)}}, 10}}) {
    // The same client runs several cases and its notes add up, so a new failure is recognized by
    // the count rising above this value.
    int before = c.who->Count(NoteKind::JoinRandomFailed);
    ASSERT_TRUE(c.who->session.JoinRandomRoom(c.expected, c.size)) << c.what;
    EXPECT_TRUE(PumpUntil([&] { return c.who->Count(NoteKind::JoinRandomFailed) > before; })) << c.what;
    EXPECT_EQ(c.who->Last(NoteKind::JoinRandomFailed)->failure, wire::FailCode::NoMatchFound) << c.what;
    EXPECT_FALSE(c.who->session.inRoom()) << c.what;
  }
}

TEST_F(RelayTest, SecondRoomWithTheSameNameFails) {
  StartRelay();
  Creator("first", "arena");
  TestClient& second = Client("second");
  // The call itself succeeds, since only the relay knows that the name is in use; the failure
  // comes back as a note.
  ASSERT_TRUE(second.session.CreateRoom("arena", {}));
  ASSERT_TRUE(PumpUntil([&] { return second.Count(NoteKind::CreateRoomFailed) == 1; }));
  EXPECT_EQ(second.Last(NoteKind::CreateRoomFailed)->failure, wire::FailCode::NameTaken);
  EXPECT_EQ(second.session.state(), ClientState::ConnectedToMaster);
  // The failure leaves the client free to try again.
  ASSERT_TRUE(second.session.CreateRoom("arena 2", {}));
  EXPECT_TRUE(PumpUntil([&] { return second.session.inRoom(); }));
}

// Players enter in the order a, b, c. When a leaves, b has been there longest and must take over,
// and c must hear of both the departure and the change.
TEST_F(RelayTest, MasterClientMovesToTheLongestPresentPlayer) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  TestClient& c = Joiner("c", "room");
  EXPECT_TRUE(a.session.isMasterClient());
  ASSERT_EQ(c.session.players().size(), 3u);
  // Read while everyone is still in the room, because a has left by the time the ids are compared.
  int32_t actorA = a.session.localActor(), actorB = b.session.localActor();

  ASSERT_TRUE(a.session.LeaveRoom());
  // Two clients learn of the change through separate messages, so the wait covers both.
  ASSERT_TRUE(PumpUntil([&] { return b.session.isMasterClient() && c.Count(NoteKind::MasterChanged) == 1; }));
  EXPECT_EQ(c.session.masterActor(), actorB);
  EXPECT_EQ(c.Last(NoteKind::PlayerLeft)->actor, actorA);
  EXPECT_EQ(c.Last(NoteKind::MasterChanged)->actor, actorB);
  EXPECT_EQ(c.session.players().size(), 2u);
  EXPECT_EQ(a.Count(NoteKind::LeftRoom), 1);
  EXPECT_FALSE(c.session.isMasterClient());
}

TEST_F(RelayTest, PasswordIsCheckedByTheRelayAndNeverListed) {
  StartRelay();
  Creator("host", "locked", Room(0, 10, "hunter2"));
  TestClient& browser = Client("browser");
  ASSERT_TRUE(browser.session.JoinLobby());
  ASSERT_TRUE(PumpUntil([&] { return browser.session.roomList().size() == 1; }));
  // Refers into the session's own list, so it is read before more pumping can change that list.
  const wire::RoomInfo& info = browser.session.roomList()[0];
  EXPECT_TRUE(info.hasPassword);
  EXPECT_EQ(info.listed.size(), 2u);  // mode and map only

  struct Case {
    const char* what;
    const char* password;
    bool joins;
  };
  // An absent password is refused with the same code as a wrong one. Each case uses a fresh
  // client, so notes from one cannot count for the next.
  for (const Case& c : {Case{"absent", "", false}, Case{"wrong", "hunter3", false}, Case{"right", "hunter2", true}}) {
    TestClient& guest = Client(c.what);
    ASSERT_TRUE(guest.session.JoinRoom("locked", c.password));
    // Either outcome ends the wait, so a wrong one fails at the check below instead of running
    // into the time limit.
    ASSERT_TRUE(PumpUntil([&] { return guest.session.inRoom() || guest.Count(NoteKind::JoinRoomFailed); }));
    EXPECT_EQ(guest.session.inRoom(), c.joins) << c.what;
    if (!c.joins) { EXPECT_EQ(guest.Last(NoteKind::JoinRoomFailed)->failure, wire::FailCode::WrongPassword) << c.what; }
  }
}

TEST_F(RelayTest, JoinByNameFailsWithAReason) {
  StartRelay();
  RoomOptions one;
  // The creator takes the only place, which makes the room full from the start.
  one.maxPlayers = 1;
  Creator("alone", "solo", one);
  RoomOptions closed;
  // A closed room can still be created and entered by its creator; only later joins are refused.
  closed.open = false;
  Creator("closer", "closed", closed);
  struct Case {
    const char* room;
    wire::FailCode code;
  };
  TestClient& guest = Client("guest");
  for (const Case& c : {Case{"missing", wire::FailCode::RoomNotFound}, Case{"solo", wire::FailCode::RoomFull},
                        Case{"closed", wire::FailCode::RoomClosed}}) {
    // One guest tries all three rooms, so its failure count must rise by one each time.
    int before = guest.Count(NoteKind::JoinRoomFailed);
    ASSERT_TRUE(guest.session.JoinRoom(c.room));
    ASSERT_TRUE(PumpUntil([&] { return guest.Count(NoteKind::JoinRoomFailed) > before; })) << c.room;
    EXPECT_EQ(guest.Last(NoteKind::JoinRoomFailed)->failure, c.code) << c.room;
  }
}

TEST_F(RelayTest, LobbyListFollowsRoomsAndListedProperties) {
  StartRelay();
  TestClient& browser = Client("browser");
  // The browser enters the lobby before any room exists, so everything it lists later must come
  // from updates.
  ASSERT_TRUE(browser.session.JoinLobby());
  ASSERT_TRUE(PumpUntil([&] { return browser.Count(NoteKind::JoinedLobby) == 1; }));
  // The invisible room is made before the visible one, so a list holding only "shown" means that
  // the first was left out.
  RoomOptions hidden;
  hidden.visible = false;
  Creator("ghost", "hidden", hidden);
  TestClient& host = Creator("host", "shown", Room(4, 6));
  ASSERT_TRUE(PumpUntil([&] { return browser.session.roomList().size() == 1; }));
  EXPECT_EQ(browser.session.roomList()[0].name, "shown");
  EXPECT_EQ(browser.session.roomList()[0].maxPlayers, 6);
  EXPECT_EQ(browser.session.roomList()[0].playerCount, 1);

  // One call changes a listed property and adds one that is not in lobbyKeys.
  host.session.SetRoomProperties({{"map", Value(7)}, {"unlisted", Value(true)}});
  // Waiting for map to reach 7 proves that the update arrived, which gives the check for
  // "unlisted" after it a meaning. count() guards at(), which needs the key to exist.
  ASSERT_TRUE(PumpUntil([&] {
    auto& l = browser.session.roomList();
    return l.size() == 1 && l[0].listed.count("map") && l[0].listed.at("map") == Value(7);
  }));
  EXPECT_FALSE(browser.session.roomList()[0].listed.count("unlisted"));

  host.session.LeaveRoom();  // the room ends with its last player
  EXPECT_TRUE(PumpUntil([&] { return browser.session.roomList().empty(); }));
}

// Two clients write in turn to the same table. Keys that a write does not name keep their value, a
// null value removes its key, and both sides must end up with the same table.
TEST_F(RelayTest, PropertiesMergeEverywhereInRelayOrder) {
  StartRelay();
  TestClient& a = Creator("a", "room", Room(1, 4));
  TestClient& b = Joiner("b", "room");
  a.session.SetRoomProperties({{"starttime", Value("1234.5")}, {"score", Value(3)}});
  // Applied locally at once: the master reads back what it wrote.
  EXPECT_EQ(a.session.roomProperties().at("starttime"), Value("1234.5"));
  // Makes the order certain: b writes only after a's change has arrived, so removing score cannot
  // be overtaken by setting it to 3.
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::PropertiesChanged) == 1; }));
  b.session.SetRoomProperties({{"score", Value()}, {"zstarttime", Value(99.0)}});
  // The master is notified of its own write as well as b's, hence two.
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PropertiesChanged) == 2; }));

  // mode and map remain from the creation of the room, and score is gone.
  Table expected{{"mode", Value(1)}, {"map", Value(0)}, {"starttime", Value("1234.5")}, {"zstarttime", Value(99.0)}};
  EXPECT_EQ(a.session.roomProperties(), expected);
  EXPECT_EQ(b.session.roomProperties(), expected);
  EXPECT_EQ(a.Last(NoteKind::PropertiesChanged)->actor, b.session.localActor());
  // The note still carries score as null, so a listener can tell that the key was removed.
  EXPECT_TRUE(a.Last(NoteKind::PropertiesChanged)->properties.at("score").isNull());
}

TEST_F(RelayTest, SilentClientIsDroppedAfterTheTimeout) {
  // Both times are set before the relay starts. Silence of 0.3 s makes a player inactive, and
  // another 0.5 s without a return removes it, so b is gone after roughly 0.8 s.
  config.peerTimeoutSeconds = 0.3;
  config.hub.rejoinWindow = 0.5;
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  Pause(&b);  // a game in the background: nothing serviced
  // First inactive (it could still come back), then gone after the window.
  EXPECT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerInactive) == 1; }, 5));
  // Checked as soon as the inactive note is seen, to show that the two stages are separate.
  EXPECT_EQ(a.Count(NoteKind::PlayerLeft), 0);
  EXPECT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerLeft) == 1; }, 5));
  EXPECT_EQ(a.session.players().size(), 1u);
}

}  // namespace
}  // namespace roost::net::test
