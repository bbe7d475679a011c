// A player whose link drops comes back into its room as the same player:
// links cut in the client's transport against a real relay on loopback.

#include "game_harness.h"

namespace roost::net::test {
namespace {

using wire::Value;

// The relay notices a silent link after a second; the window stays long.
class RejoinGameTest : public GameTest {
 protected:
  // The timeout is set before the base SetUp runs, so that it is in place for whatever is started
  // there.
  void SetUp() override {
    config.peerTimeoutSeconds = 1;
    GameTest::SetUp();
  }
  // A guest whose own side also gives up on a silent link after one second. The option is set
  // before connecting, and the function returns only when the guest is in the room.
  Peer& QuickGuest(const std::string& nick) {
    Peer& p = NewPeer();
    p.session().options().linkTimeoutSeconds = 1;
    p.session().SetNickname(nick);
    EXPECT_TRUE(p.session().Connect("v1", "127.0.0.1", port()));
    EXPECT_TRUE(StepUntil([&] { return p.session().state() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(p.session().JoinRoom("room"));
    EXPECT_TRUE(StepUntil([&] { return p.session().inRoom(); }));
    return p;
  }
};

// The link is cut while both sides have objects and calls under way. Afterwards the test compares
// actor numbers, call lists, object counts and player events, so anything lost or repeated shows
// up in one of them.
TEST_F(RejoinGameTest, CutForFiveSecondsComesBackAsTheSamePlayerWithNothingTwice) {
  Peer& a = Host("a");
  Peer& b = QuickGuest("b");
  ASSERT_TRUE(StepUntil([&] { return a.session().players().size() == 2; }));
  std::vector<std::pair<NoteKind, int32_t>> seenByA;
  // Listening starts when both players are already in, so the first entry of b is not recorded.
  // Since leaving and entering are recorded too, the two-item list at the end also proves that
  // neither happened.
  a.net.notified.Add([&](const Notification& n) {
    if (n.kind == NoteKind::PlayerInactive || n.kind == NoteKind::PlayerReturned || n.kind == NoteKind::PlayerLeft ||
        n.kind == NoteKind::PlayerEntered)
      seenByA.emplace_back(n.kind, n.actor);
  });
  int madeOnA = 0, madeOnB = 0;
  a.net.instantiated.Add([&](GameObject*) { ++madeOnA; });
  b.net.instantiated.Add([&](GameObject*) { ++madeOnB; });

  GameObject* character = b.net.Instantiate("Mover", {3, 0, 4}, quat(1, 0, 0, 0));
  GameObject* crate = a.net.Instantiate("Crate", {0, 1, 0}, quat(1, 0, 0, 0));
  ASSERT_TRUE(character && crate);
  // With the walker standing still, its position after the return can be compared with the place
  // where it was made.
  character->GetComponent<Walker>()->walking = false;  // standing where it was put
  const int32_t characterId = character->GetComponent<NetView>()->viewID;
  const int32_t crateId = crate->GetComponent<NetView>()->viewID;
  ASSERT_TRUE(a.net.FindView(crateId)->RPC("Say", Target::AllBuffered, std::string("before")));
  ASSERT_TRUE(StepUntil(
      [&] { return a.On<Walker>(characterId) && b.On<Crate>(crateId) && b.On<Crate>(crateId)->calls.size() == 1; }));
  const int32_t actorB = b.actor();
  // Taken once both objects exist on both sides, so a later increase can only come from an object
  // made again.
  const int madeBefore[2] = {madeOnA, madeOnB};

  b.session().SetLinkCut(true);
  ASSERT_TRUE(StepUntil([&] { return !seenByA.empty(); }, 4)) << "the relay notices the silence";
  EXPECT_EQ(seenByA.front(), std::make_pair(NoteKind::PlayerInactive, actorB));
  EXPECT_TRUE(b.session().rejoining());
  EXPECT_TRUE(b.session().inRoom()) << "the game stays in its room while the session rejoins";
  // Both sides carry on meanwhile: what was said waits for the return.
  ASSERT_TRUE(a.net.FindView(crateId)->RPC("Say", Target::AllBuffered, std::string("during")));
  ASSERT_TRUE(a.net.FindView(crateId)->RPC("Say", Target::Others, std::string("plain")));
  ASSERT_TRUE(b.net.FindView(crateId)->RPC("Say", Target::Others, std::string("from b")));
  // The cut is meant to last five seconds. About 1.5 of them are counted for noticing it, which
  // leaves 3.5 to wait here.
  StepFor(5 - 1.5);
  EXPECT_NE(a.On<Walker>(characterId), nullptr) << "the inactive player's character stays";
  b.session().SetLinkCut(false);

  ASSERT_TRUE(StepUntil([&] { return !b.session().rejoining(); }, 15));
  ASSERT_TRUE(b.session().inRoom());
  EXPECT_EQ(b.actor(), actorB);
  // Each side ends with three calls, but not the same three. "during" also runs on its sender a,
  // while "plain" and "from b" go to others only and so are missing on the side that sent them.
  ASSERT_TRUE(
      StepUntil([&] { return b.On<Crate>(crateId)->calls.size() >= 3 && a.On<Crate>(crateId)->calls.size() >= 3; }));
  StepFor(0.5);  // anything sent twice would be here by now
  EXPECT_EQ(b.On<Crate>(crateId)->calls, (std::vector<std::string>{"before", "during", "plain"}));
  EXPECT_EQ(a.On<Crate>(crateId)->calls, (std::vector<std::string>{"before", "during", "from b"}));
  EXPECT_EQ(madeOnA, madeBefore[0]) << "no object made again";
  EXPECT_EQ(madeOnB, madeBefore[1]);
  ASSERT_NE(a.On<Walker>(characterId), nullptr);
  vec3 at = a.net.FindView(characterId)->gameObject().transform().position();
  EXPECT_NEAR(at.x, 3, 1e-3);
  EXPECT_NEAR(at.z, 4, 1e-3);
  EXPECT_TRUE(b.net.FindView(characterId)->isMine());
  EXPECT_EQ(a.session().players().size(), 2u);
  EXPECT_EQ(b.session().players().size(), 2u);
  EXPECT_EQ(seenByA, (std::vector<std::pair<NoteKind, int32_t>>{{NoteKind::PlayerInactive, actorB},
                                                                {NoteKind::PlayerReturned, actorB}}));
}

// Session-level cases: short timeouts everywhere.
class RejoinTest : public RelayTest {
 protected:
  void SetUp() override {
    config.peerTimeoutSeconds = 0.5;
    clientOptions.linkTimeoutSeconds = 0.5;
    clientOptions.rejoinAttemptSeconds = 1;
  }
};

// Half a second of silence makes b inactive and the window of 1.5 s then runs out, so b leaves
// after about two seconds. Its return after that is an ordinary join with a new actor number.
TEST_F(RejoinTest, CutLongerThanTheWindowComesBackAsANewPlayer) {
  config.hub.rejoinWindow = 1.5;
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  std::vector<int32_t> views = b.session.Instantiate("Box", {}, {}, {});
  ASSERT_FALSE(views.empty());
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::Instantiated) == 1; }));
  const int32_t oldActor = b.session.localActor();

  b.session.SetLinkCut(true);
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerLeft) == 1; }, 6));
  EXPECT_EQ(a.Count(NoteKind::PlayerInactive), 1);
  EXPECT_EQ(a.Last(NoteKind::PlayerLeft)->actor, oldActor);
  EXPECT_EQ(a.Last(NoteKind::Destroyed)->viewId, views.front()) << "its objects go with it";
  // The link comes back only after a has seen b leave, so the rejoin is certain to be too late.
  b.session.SetLinkCut(false);

  // The relay refuses the late rejoin: the game sees the room left, and may join again.
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::LeftRoom) == 1; }, 8));
  EXPECT_EQ(b.session.state(), ClientState::ConnectedToMaster);
  ASSERT_TRUE(b.session.JoinRoom("room"));
  ASSERT_TRUE(PumpUntil([&] { return b.session.inRoom(); }));
  EXPECT_NE(b.session.localActor(), oldActor);
  EXPECT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerEntered) == 2; }));  // b twice
  EXPECT_EQ(a.Count(NoteKind::PlayerReturned), 0);
}

// Here the client gives up on the link long before the relay does. The relay still holds the old
// link when b comes back and has to move the place over to the new one.
TEST_F(RejoinTest, ClientThatNoticesFirstTakesItsPlaceOverUnseen) {
  // Replaces the half second from SetUp and has to come before StartRelay.
  config.peerTimeoutSeconds = 30;  // the relay would wait long for the old link
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  std::vector<int32_t> box = a.session.Instantiate("Box", {}, {}, {});
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::Instantiated) == 1; }));
  const int32_t actorB = b.session.localActor();

  b.session.SetLinkCut(true);
  ASSERT_TRUE(PumpUntil([&] { return b.session.rejoining(); }, 3));
  // Sent while b is away and also buffered. It must reach b exactly once, although it was both
  // addressed to b and kept for newcomers.
  ASSERT_TRUE(a.session.RemoteCall(box.front(), 1, "Say", {wire::Value("while away")}, Target::OthersBuffered));
  Settle(0.3);
  b.session.SetLinkCut(false);
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::PlayerReturned) == 1; }, 6));
  EXPECT_EQ(b.session.localActor(), actorB);
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::RemoteCall) == 1; }));
  // Leaves time for a second copy to arrive before the count is checked again.
  Settle(0.3);
  EXPECT_EQ(b.Count(NoteKind::RemoteCall), 1);
  // Counts cannot be negative, so a sum of 0 means that a saw none of the three events.
  EXPECT_EQ(a.Count(NoteKind::PlayerInactive) + a.Count(NoteKind::PlayerReturned) + a.Count(NoteKind::PlayerLeft), 0);
  EXPECT_EQ(a.session.players().size(), 2u);
}

// Sends rejoin messages from a third client that is not in the room, and checks that none of them
// gets it in or disturbs the two players.
TEST_F(RejoinTest, RejoinWithoutTheSecretIsRefused) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  TestClient& thief = Client("thief");
  const std::string secretB = b.session.joinSecret();
  ASSERT_EQ(secretB.size(), 32u);
  EXPECT_NE(a.session.joinSecret(), secretB);
  struct Case {
    const char* what;
    int32_t actor;
    std::string secret;
  };
  // The first two cases name b's place with a wrong or missing secret. The third uses a real
  // secret with another player's number, which shows that a secret counts only for the place it
  // was given for.
  for (const Case& c : {Case{"a made-up secret", b.session.localActor(), std::string(32, '0')},
                        Case{"no secret", b.session.localActor(), ""},
                        Case{"b's secret for a's place", a.session.localActor(), secretB}}) {
    // Failures add up over the cases, so each round waits for the count to rise above where it
    // stood.
    int before = thief.Count(NoteKind::OperationFailed);
    thief.session.SendRaw(wire::Encode(wire::RejoinRoom{"room", c.actor, c.secret, 0}));
    ASSERT_TRUE(PumpUntil([&] { return thief.Count(NoteKind::OperationFailed) > before; })) << c.what;
    EXPECT_EQ(thief.Last(NoteKind::OperationFailed)->failure, wire::FailCode::NotAllowed) << c.what;
  }
  // Leaves time for a late effect, such as a player being marked inactive, before the room is
  // checked.
  Settle(0.3);
  EXPECT_FALSE(thief.session.inRoom());
  EXPECT_TRUE(b.session.inRoom());
  EXPECT_EQ(a.session.players().size(), 2u);
  EXPECT_EQ(a.Count(NoteKind::PlayerInactive) + b.Count(NoteKind::PlayerInactive), 0);
}

// The master is the one who drops out. The role passes to b and stays there, while a returns with
// its old number as an ordinary player.
TEST_F(RejoinTest, MasterCutLosesTheRoleAndTheMatchGoesOn) {
  StartRelay();
  RoomOptions o;
  o.lobbyKeys = {"map"};
  TestClient& a = Creator("a", "room", o);
  TestClient& b = Joiner("b", "room");
  TestClient& c = Joiner("c", "room");
  const int32_t actorA = a.session.localActor(), actorB = b.session.localActor();
  ASSERT_TRUE(a.session.isMasterClient());

  a.session.SetLinkCut(true);
  // Waits for c as well as b, so the change of master is known to the whole remaining room and not
  // just to the one who got the role.
  ASSERT_TRUE(PumpUntil([&] { return b.session.isMasterClient() && c.session.masterActor() == actorB; }, 4));
  EXPECT_EQ(c.Last(NoteKind::PlayerInactive)->actor, actorA);
  // The new master runs the match: listed properties and room objects are its to make.
  ASSERT_TRUE(b.session.SetRoomProperties({{"map", Value(2)}}));
  ASSERT_FALSE(b.session.Instantiate("Box", {}, {}, {}, 1, true).empty());
  ASSERT_TRUE(PumpUntil([&] { return c.Count(NoteKind::Instantiated) == 1; }));
  EXPECT_EQ(c.Count(NoteKind::OperationFailed), 0);
  // The condition cannot come true, so this is just a wait of 3.5 seconds during which the clients
  // keep being served. Its result is of no interest.
  PumpUntil([] { return false; }, 5 - 1.5);
  a.session.SetLinkCut(false);

  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerReturned) == 1; }, 10));
  // The room object was made while a was away, so a can know of it only from what it is sent on
  // its return. The same goes for the "map" property checked below.
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::Instantiated) == 1; }));
  EXPECT_EQ(a.session.localActor(), actorA);
  EXPECT_FALSE(a.session.isMasterClient());
  EXPECT_EQ(a.session.masterActor(), actorB);
  EXPECT_EQ(a.session.roomProperties().at("map"), Value(2));
  EXPECT_TRUE(PumpUntil([&] { return c.Count(NoteKind::PlayerReturned) == 1; }));
  // For c the absence was a pause: one return, no departure, and three players in the room at the
  // end.
  EXPECT_EQ(c.Count(NoteKind::PlayerLeft), 0);
  EXPECT_EQ(c.session.players().size(), 3u);
}

}  // namespace
}  // namespace roost::net::test
