// Replicated objects, remote calls, streams and ownership between clients.

#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Array;
using wire::Target;
using wire::Value;

// Works on sessions alone, without game objects: a test checks the view ids and notes each client
// collects. The method names it calls are therefore free labels, not methods of a component.
class ObjectsTest : public RelayTest {
 protected:
  int32_t Spawn(TestClient& c, OwnershipOption option = OwnershipOption::Fixed, bool roomObject = false) {
    auto ids = c.session.Instantiate("Crate", {1, 2, 3}, {}, {Value("payload")}, 1, roomObject, option);
    // An EXPECT is used because gtest's ASSERT macros cannot return from a function with a result.
    // With no ids the caller gets 0 and the test goes on as failed.
    EXPECT_EQ(ids.size(), 1u);
    return ids.empty() ? 0 : ids[0];
  }
  void Call(TestClient& c, int32_t view, const char* method, Target target) {
    // This checks only that the session took the call. Whether it arrives, and where, is for the
    // test to look up in the notes.
    EXPECT_TRUE(c.session.RemoteCall(view, 0, method, {}, target));
  }
};

// Six calls are made and three must survive for the newcomer. OnBsCrate goes with its object,
// FromB goes with its sender although the crate it was made on stays, and NotBuffered was sent
// with a target that keeps nothing.
TEST_F(ObjectsTest, LateJoinerGetsTheBufferInOrderAndNothingOfPlayersWhoLeft) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  int32_t crateA = Spawn(a);
  int32_t sceneObject = Spawn(a, OwnershipOption::Fixed, true);
  int32_t crateB = Spawn(b);
  Call(a, crateA, "First", Target::AllBuffered);
  Call(b, crateB, "OnBsCrate", Target::OthersBuffered);    // goes with B's object
  Call(b, crateA, "FromB", Target::AllViaServerBuffered);  // goes with B
  Call(a, crateA, "NotBuffered", Target::All);
  Call(a, sceneObject, "Second", Target::OthersBuffered);
  Call(a, crateA, "Third", Target::AllViaServerBuffered);
  // Gives the calls time to arrive before b leaves. Otherwise the absence of b's calls later could
  // just mean that they were still on their way.
  Settle();
  ASSERT_TRUE(b.session.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::PlayerLeft) == 1; }));
  // Every peer removes the objects of a player who left.
  EXPECT_EQ(a.Last(NoteKind::Destroyed)->viewId, crateB);
  EXPECT_EQ(a.session.FindView(crateB), nullptr);

  TestClient& c = Joiner("c", "room");
  Settle();
  std::vector<int32_t> created;
  for (auto* n : c.All(NoteKind::Instantiated)) created.push_back(n->viewId);
  EXPECT_EQ(created, (std::vector<int32_t>{crateA, sceneObject}));
  EXPECT_EQ(c.CallNames(), (std::vector<std::string>{"First", "Second", "Third"}));
  // Objects arrive before the calls made on them.
  auto firstCall = std::find_if(c.notes.begin(), c.notes.end(), [](auto& n) { return n.kind == NoteKind::RemoteCall; });
  // The base of a reverse iterator points one past its element, so both sides of the comparison
  // below are an index plus one. With the last object at index 4 and the first call at 5 it
  // compares 5 with 6 and passes.
  auto lastObject =
      std::find_if(c.notes.rbegin(), c.notes.rend(), [](auto& n) { return n.kind == NoteKind::Instantiated; });
  EXPECT_LT(lastObject.base() - c.notes.begin(), firstCall - c.notes.begin() + 1);
  EXPECT_EQ(c.All(NoteKind::Instantiated)[0]->instantiate()->payload, Array{Value("payload")});
  EXPECT_EQ(c.session.OwnerOf(crateA), a.session.localActor());
  EXPECT_EQ(c.session.OwnerOf(sceneObject), a.session.localActor());  // the master's
}

// The sender b owns the view but is not the master, and a is both the master and the only other
// peer. That is why one column for the master is enough to cover Others as well.
TEST_F(ObjectsTest, CallTargetsReachTheRightPeers) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  TestClient& m = a;  // a is master
  int32_t view = Spawn(b);
  Settle();
  a.notes.clear();
  b.notes.clear();

  struct Case {
    Target target;
    bool senderAtOnce;  // delivered on the sender before any network trip
    bool sender;        // delivered on the sender in the end
    bool master;
  };
  // Each row is checked twice on the sender: after a bare Drain, and again after the network had
  // time. AllViaServer shows the difference, with nothing at first and one call after the round
  // trip through the relay.
  for (const Case& c : {Case{Target::All, true, true, true}, Case{Target::Others, false, false, true},
                        Case{Target::MasterClient, false, false, true}, Case{Target::AllBuffered, true, true, true},
                        Case{Target::OthersBuffered, false, false, true}, Case{Target::AllViaServer, false, true, true},
                        Case{Target::AllViaServerBuffered, false, true, true}}) {
    std::string name = "Call" + std::to_string(static_cast<int>(c.target));
    Call(b, view, name.c_str(), c.target);
    b.Drain();
    EXPECT_EQ(b.CallNames().size() == 1, c.senderAtOnce) << name;
    Settle(0.05);
    EXPECT_EQ(b.CallNames().size() == 1, c.sender) << name;
    EXPECT_EQ(m.CallNames().size() == 1, c.master) << name;
    // The call must carry b as its actor even though it came in through the relay.
    if (!m.CallNames().empty()) { EXPECT_EQ(m.Last(NoteKind::RemoteCall)->actor, b.session.localActor()) << name; }
    // Clearing both lists lets the next round count from zero, so a size of 1 means this round's
    // call and no earlier one.
    a.notes.clear();
    b.notes.clear();
  }
  // The master calling the master runs it at once and sends nothing.
  Call(a, view, "Self", Target::MasterClient);
  a.Drain();
  EXPECT_EQ(a.CallNames(), std::vector<std::string>{"Self"});
  Settle(0.05);
  EXPECT_TRUE(b.CallNames().empty());
}

TEST_F(ObjectsTest, ViaServerCallsArriveInTheSameOrderEverywhere) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  int32_t view = Spawn(a);
  Settle();
  // The clients take turns sending, but how the relay merges the two flows is not fixed. The test
  // therefore compares the two lists with each other instead of with a written-out order.
  for (int i = 0; i < 5; ++i) {
    Call(a, view, ("a" + std::to_string(i)).c_str(), Target::AllViaServer);
    Call(b, view, ("b" + std::to_string(i)).c_str(), Target::AllViaServer);
  }
  ASSERT_TRUE(PumpUntil([&] { return a.CallNames().size() == 10 && b.CallNames().size() == 10; }));
  EXPECT_EQ(a.CallNames(), b.CallNames());
}

// The owner sends twenty frames numbered 0 to 19. The receiver may miss some of them but must not
// see one late or twice.
TEST_F(ObjectsTest, StreamReachesOthersInOrderOnlyFromTheOwner) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  int32_t view = Spawn(a);
  Settle();
  EXPECT_FALSE(b.session.SendStream(view, {Value(-1)}));  // not the owner
  // Encodes by hand the message that SendStream has just refused, so this time the relay has to
  // turn it down. The last check of the test, that a has no Stream note, covers this frame as well
  // as a's own frames coming back.
  std::vector<uint8_t> forged = wire::Encode(wire::Stream{0, view, {Value(-1)}, 0});
  b.session.SendRaw(forged, wire::kStreamChannel);  // nor by going around the check
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(a.session.SendStream(
        view, {Value(wire::Vec3{float(i), 0, 0}), Value(float(i)), Value(wire::Vec2{}), Value(0.f)}));
    a.session.Service();
  }
  // Waits for the number of the last frame, not for a count of twenty, so a dropped frame in
  // between does not fail the test.
  ASSERT_TRUE(PumpUntil([&] {
    auto s = b.All(NoteKind::Stream);
    return !s.empty() && s.back()->stream()->values[1] == Value(19.0f);
  }));
  float last = -1;
  for (auto* n : b.All(NoteKind::Stream)) {
    EXPECT_EQ(n->actor, a.session.localActor());
    ASSERT_EQ(n->stream()->values.size(), 4u);
    float v = *n->stream()->values[1].get<float>();
    // Strictly greater allows gaps but neither repeats nor steps back: 3, 5, 6 passes, while 3, 5,
    // 4 and 3, 3 fail.
    EXPECT_GT(v, last);
    last = v;
  }
  EXPECT_EQ(a.Count(NoteKind::Stream), 0);
}

// Three crates of the same owner differ only in their option, and b asks for each of them. The
// same request is refused, granted by the relay or passed on to the owner, depending on that
// option.
TEST_F(ObjectsTest, OwnershipFollowsTheViewsOption) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  int32_t fixed = Spawn(a, OwnershipOption::Fixed);
  int32_t takeover = Spawn(a, OwnershipOption::Takeover);
  int32_t request = Spawn(a, OwnershipOption::Request);
  Settle();
  const int32_t actorA = a.session.localActor(), actorB = b.session.localActor();

  // Fixed: requests and foreign hand-overs are refused.
  EXPECT_TRUE(b.session.RequestOwnership(fixed));
  // Returning true does not mean that ownership moved. The refusal shows only in who owns the view
  // afterwards.
  EXPECT_TRUE(b.session.TransferOwnership(fixed, actorB));
  // Takeover: the relay grants at once, the owner is not asked.
  EXPECT_TRUE(b.session.RequestOwnership(takeover));
  ASSERT_TRUE(PumpUntil([&] { return b.session.IsMine(takeover) && !a.session.IsMine(takeover); }));
  EXPECT_EQ(a.Count(NoteKind::OwnershipRequest), 0);
  EXPECT_EQ(a.Last(NoteKind::OwnershipTransferred)->previousOwner, actorA);
  // Request: the owner is asked and grants.
  EXPECT_TRUE(b.session.RequestOwnership(request));
  ASSERT_TRUE(PumpUntil([&] { return a.Count(NoteKind::OwnershipRequest) == 1; }));
  EXPECT_EQ(a.Last(NoteKind::OwnershipRequest)->actor, actorB);
  EXPECT_EQ(a.Last(NoteKind::OwnershipRequest)->viewId, request);
  // Being asked changes nothing by itself: the view stays with a until a hands it over in the next
  // step.
  EXPECT_FALSE(b.session.IsMine(request));
  EXPECT_TRUE(a.session.TransferOwnership(request, actorB));
  ASSERT_TRUE(PumpUntil([&] { return b.session.IsMine(request) && a.session.OwnerOf(request) == actorB; }));

  // Checked this late on purpose. Several later exchanges with the relay have completed by now, so
  // a wrongly granted request for the fixed crate would have shown.
  EXPECT_TRUE(a.session.IsMine(fixed));
  EXPECT_EQ(b.session.OwnerOf(fixed), actorA);
  // The new owner streams and destroys; the old one may not.
  EXPECT_FALSE(a.session.Destroy(request));
  EXPECT_TRUE(b.session.Destroy(request));
  ASSERT_TRUE(PumpUntil([&] { return a.session.FindView(request) == nullptr; }));

  // A late joiner sees the current owners.
  TestClient& c = Joiner("c", "room");
  Settle();
  EXPECT_EQ(c.session.OwnerOf(takeover), actorB);
  EXPECT_EQ(c.session.OwnerOf(fixed), actorA);
  EXPECT_EQ(c.session.FindView(request), nullptr);
}

// Covers two kinds of view that c holds without having made them: a crate taken over from a, and a
// scene view handed to it. When c leaves, both must fall to the master instead of being removed
// with the player.
TEST_F(ObjectsTest, HandedViewsGoBackToTheMasterWhenTheirOwnerLeaves) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  TestClient& c = Joiner("c", "room");
  int32_t car = Spawn(a, OwnershipOption::Takeover);
  const int32_t scene = 12;
  // A scene view is not instantiated, so no id is handed out for it. Each peer registers the same
  // number itself, and the view starts out as the master's.
  for (TestClient* t : {&a, &b, &c}) t->session.RegisterSceneView(scene, OwnershipOption::Takeover);
  Settle();
  EXPECT_TRUE(c.session.IsMine(scene) == false && a.session.IsMine(scene));
  c.session.RequestOwnership(car);
  c.session.TransferOwnership(scene, c.session.localActor());  // takeover on a scene view is the owner's call
  a.session.TransferOwnership(scene, c.session.localActor());
  // Also waits for b to know the new owner of the scene view, so that c does not leave while the
  // hand-over is still spreading.
  ASSERT_TRUE(PumpUntil([&] {
    return c.session.IsMine(car) && c.session.IsMine(scene) && b.session.OwnerOf(scene) == c.session.localActor();
  }));
  c.session.LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return b.Count(NoteKind::PlayerLeft) == 1; }));
  EXPECT_TRUE(a.session.IsMine(car));
  EXPECT_TRUE(a.session.IsMine(scene));
  EXPECT_EQ(b.session.OwnerOf(car), a.session.localActor());
  EXPECT_NE(b.session.FindView(car), nullptr);  // the car outlives its driver
}

TEST_F(ObjectsTest, MessagesAreHeldWhileASceneLoads) {
  StartRelay();
  TestClient& a = Creator("a", "room");
  TestClient& b = Joiner("b", "room");
  int32_t view = Spawn(a);
  Settle();
  // From here b keeps receiving but hands nothing on. The room property change below shows that
  // other notifications are held back too, not just remote calls.
  b.session.SetMessageQueueRunning(false);
  for (const char* name : {"One", "Two", "Three"}) Call(a, view, name, Target::Others);
  a.session.SetRoomProperties({{"k", Value(1)}});
  Settle();
  EXPECT_TRUE(b.CallNames().empty());
  EXPECT_EQ(b.Count(NoteKind::PropertiesChanged), 0);
  b.session.SetMessageQueueRunning(true);
  // A single Drain without a further wait is enough, because the messages arrived during the
  // Settle above and were only held. They come out in the order in which they were sent.
  b.Drain();
  EXPECT_EQ(b.CallNames(), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(b.Count(NoteKind::PropertiesChanged), 1);
}

}  // namespace
}  // namespace roost::net::test
