// What a misbehaving client can and cannot do to the others.

#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Target;
using wire::Value;

// C is the witness: it takes no part in the forgery, so what it receives shows whom the relay
// names as sender.
TEST_F(RelayTest, ForgedSenderIsReplacedByTheRealOne) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  TestClient& c = Joiner("c", "room");
  auto ids = a.session.Instantiate("Player", {}, {}, {});
  Settle();
  const int32_t actorA = a.session.localActor(), actorB = b.session.localActor();
  // B claims to be A: a kill message, an owner-only update and a property change.
  b.session.SendRaw(wire::Encode(wire::RemoteCall{actorA, ids[0], 0, "UpdateHP", {Value(0.f)}, Target::Others, 0}));
  b.session.SendRaw(wire::Encode(wire::SetProperties{actorA, {{"k", Value(1)}}}));
  // ...and tries to create objects in A's block, to be A's.
  b.session.SendRaw(wire::Encode(
      wire::Instantiate{actorA, "Player", {}, {}, {actorA * 1000 + 500}, {}, false, OwnershipOption::Fixed, 0}));
  // ...and streams its own object as A (the relay forwards the packet it
  // received, with the sender written into it).
  auto own = b.session.Instantiate("Player", {}, {}, {});
  // The stream uses another channel than the instantiation, so nothing orders the two. Waiting
  // lets the relay learn of the view before its stream arrives.
  Settle();
  b.session.SendRaw(wire::Encode(wire::Stream{actorA, own[0], {Value(7)}, 0}), wire::kStreamChannel);
  ASSERT_TRUE(PumpUntil([&] {
    return c.Count(NoteKind::RemoteCall) == 1 && c.Count(NoteKind::PropertiesChanged) == 1 &&
           c.Count(NoteKind::Stream) == 1;
  }));
  EXPECT_EQ(c.Last(NoteKind::Stream)->stream()->sender, actorB);
  // The packet was sent with time 0, so a positive value must have been written in on the way.
  EXPECT_GT(c.Last(NoteKind::Stream)->stream()->serverTime, 0);
  EXPECT_EQ(c.Last(NoteKind::RemoteCall)->actor, actorB);
  EXPECT_EQ(c.Last(NoteKind::RemoteCall)->call()->sender, actorB);
  EXPECT_EQ(c.Last(NoteKind::PropertiesChanged)->actor, actorB);
  EXPECT_NE(c.session.OwnerOf(ids[0]), actorB);
  // A refused instantiation gives C nothing to wait for, so the test allows time for a wrong one
  // to arrive before counting.
  Settle(0.05);
  EXPECT_EQ(c.Count(NoteKind::Instantiated), 2);  // only A's real one and B's own
}

TEST_F(RelayTest, OversizeMessageIsDroppedAndTheClientStays) {
  // Limits go into config before StartRelay, which builds the relay from it. Only the relay's
  // limits are lowered; the clients keep their own.
  config.hub.limits.maxMessageBytes = 4096;
  config.hub.limits.maxStringBytes = 1024;
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  auto ids = a.session.Instantiate("Sign", {}, {}, {});
  Settle();
  struct Case {
    const char* what;
    wire::Array args;
  };
  // 20000 bytes pass the message limit of 4096. The 4000-byte text is below that number, so the
  // second row is there for the string limit of 1024.
  for (const Case& k : {Case{"over the message size", {Value(std::string(20000, 'x'))}},
                        Case{"a string over its limit", {Value(std::string(4000, 'y'))}}}) {
    // True means only that the session took the call for sending; the drop happens later, at the
    // relay.
    EXPECT_TRUE(b.session.RemoteCall(ids[0], 0, "SetText", k.args, Target::Others)) << k.what;
  }
  // Sent last as a marker: once A has it, the two large calls before it have been dealt with.
  b.session.RemoteCall(ids[0], 0, "StillHere", {}, Target::Others);
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::RemoteCall) >= 1; }));
  Settle(0.05);
  EXPECT_EQ(a.CallNames(), std::vector<std::string>{"StillHere"});
  EXPECT_TRUE(b.session.inRoom());
  EXPECT_EQ(b.Count(NoteKind::Disconnected), 0);
}

TEST_F(RelayTest, FloodingClientIsDisconnectedOthersCarryOn) {
  config.hub.strikesToDisconnect = 20;
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  std::vector<uint8_t> junk = {wire::kProtocolVersion, 0xEE, 0xFF};
  // Forty messages are twice the limit of 20, which leaves a margin for strikes that drain while
  // real time passes.
  for (int i = 0; i < 40; ++i) b.session.SendRaw(junk);
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::Disconnected) == 1; }));
  EXPECT_EQ(b.Last(NoteKind::Disconnected)->cause, wire::DisconnectCause::TooManyBadMessages);
  // The kick must also reach the room: A sees B leave and stays in its own session.
  EXPECT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerLeft) == 1; }));
  EXPECT_TRUE(a.session.inRoom());
}

TEST_F(RelayTest, NothingCrossesRooms) {
  StartRelay();
  TestClient& a = Creator("a", "one");
  TestClient& b = Creator("b", "two");
  auto ids = a.session.Instantiate("Crate", {}, {}, {});
  Settle();
  // B names A's view from its own room.
  b.session.SendRaw(wire::Encode(wire::RemoteCall{0, ids[0], 0, "Boom", {}, Target::Others, 0}));
  b.session.SendRaw(wire::Encode(wire::Destroy{0, ids[0]}));
  // AllViaServer brings A's own call back through the relay, so its arrival shows that the room
  // still works. B uses another connection, so a short wait follows before checking that nothing
  // of B's got through.
  a.session.RemoteCall(ids[0], 0, "Local", {}, Target::AllViaServer);
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::RemoteCall) == 1; }));
  Settle(0.05);
  EXPECT_EQ(a.CallNames(), std::vector<std::string>{"Local"});
  EXPECT_NE(a.session.FindView(ids[0]), nullptr);
  EXPECT_EQ(b.Count(NoteKind::RemoteCall), 0);
}

TEST_F(RelayTest, RelayFullTurnsClientsAway) {
  config.maxClients = 1;
  StartRelay();
  Client("first");
  // Client() would fail here, since it expects the greeting to succeed. Clients in clientsSpare_
  // are not touched by ServiceAll, so the condition below has to service this one itself.
  clientsSpare_.push_back(std::make_unique<TestClient>());
  TestClient& second = *clientsSpare_.back();
  // Connect only starts the attempt. It returns true even though the relay is full, and the
  // refusal comes later as a notification.
  ASSERT_TRUE(second.session.Connect("v1", "127.0.0.1", port()));
  ASSERT_TRUE(PumpUntil([&] {
    second.session.Service();
    second.Drain();
    return second.Count(NoteKind::Disconnected) + second.Count(NoteKind::ConnectFailed) > 0;
  }));
  // Either outcome ends the wait, so a failed connection does not run into the timeout, but the
  // test accepts only a Disconnected with its cause.
  const Notification* n = second.Last(NoteKind::Disconnected);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->cause, wire::DisconnectCause::ServerFull);
}

}  // namespace
}  // namespace roost::net::test
