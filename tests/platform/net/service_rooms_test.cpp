// Room-level behaviour of the service: notifications online and offline,
// ownership, and scene loads that hold the room's traffic.

#include "game_harness.h"

namespace roost::net::test {
namespace {

// Every notification the service raises, by name.
struct Recorder {
  // The handlers capture this, so a Recorder has to stay where it was built; a copy or a move
  // would leave them writing to the old one.
  explicit Recorder(NetworkService& n) {
    // The events carry different arguments. The lambda takes the handler type from the event
    // itself, and the handler accepts whatever it is passed and keeps just the name, so whole
    // sequences can be compared.
    auto add = [&](auto& event, const char* name) {
      using E = std::remove_reference_t<decltype(event)>;
      subs.emplace_back(event, typename E::Handler([this, name](auto&&...) { seen.push_back(name); }));
    };
    add(n.connected, "connected");
    add(n.connectedToMaster, "connectedToMaster");
    add(n.connectFailed, "connectFailed");
    add(n.disconnected, "disconnected");
    add(n.joinedLobby, "joinedLobby");
    add(n.createdRoom, "createdRoom");
    add(n.createRoomFailed, "createRoomFailed");
    add(n.joinedRoom, "joinedRoom");
    add(n.joinRoomFailed, "joinRoomFailed");
    add(n.joinRandomFailed, "joinRandomFailed");
    add(n.leftRoom, "leftRoom");
    add(n.playerEntered, "playerEntered");
    add(n.masterChanged, "masterChanged");
  }
  std::vector<std::string> seen;
  // Declared after seen, so the subscriptions are destroyed first, while the vector their handlers
  // write to still exists.
  std::vector<Subscription> subs;
};

TEST_F(GameTest, OfflineRaisesTheSameNotificationsAsOnline) {
  Peer& online = NewPeer();
  Peer& offline = NewPeer();
  // Attached before either peer connects, so that the first notifications are not missed.
  Recorder on(online.net), off(offline.net);
  online.session().Connect("v1", "127.0.0.1", port());
  offline.session().SetOfflineMode(true);
  // CreateRoom follows for both peers, and the online one has to be connected by then.
  ASSERT_TRUE(StepUntil([&] { return online.session().connected(); }));
  for (Peer* p : {&online, &offline}) ASSERT_TRUE(p->session().CreateRoom("room", {}));
  ASSERT_TRUE(StepUntil([&] { return online.session().inRoom() && offline.session().inRoom(); }));
  // Lets a late or surplus notification show up before the lists are compared exactly.
  StepFor(0.02);
  EXPECT_EQ(off.seen, (std::vector<std::string>{"connected", "connectedToMaster", "createdRoom", "joinedRoom"}));
  EXPECT_EQ(off.seen, on.seen);

  // Leaving, then joining a room that is not there.
  for (Recorder* r : {&on, &off}) r->seen.clear();
  for (Peer* p : {&online, &offline}) p->session().LeaveRoom();
  // Leaving gives two entries, leftRoom and connectedToMaster. Waiting for the second puts both
  // peers back on the master before they try to join; the failed join then makes three, as the
  // lists are not cleared in between.
  ASSERT_TRUE(StepUntil([&] { return on.seen.size() == 2 && off.seen.size() == 2; }));
  for (Peer* p : {&online, &offline}) p->session().JoinRoom("nowhere");
  ASSERT_TRUE(StepUntil([&] { return on.seen.size() == 3 && off.seen.size() == 3; }));
  EXPECT_EQ(off.seen, (std::vector<std::string>{"leftRoom", "connectedToMaster", "joinRoomFailed"}));
  EXPECT_EQ(off.seen, on.seen);
}

TEST(OfflineService, ObjectsAndCallsRunLocally) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  AddTestTemplates(ctx);
  NetworkService& net = NetworkService::For(ctx);
  net.session().SetOfflineMode(true);
  net.session().CreateRoom("", {});
  ctx.Step(0.02f);
  ASSERT_TRUE(net.session().isMasterClient());
  GameObject* crate = net.Instantiate("Crate", {}, mathf::kIdentity, ToValues(3));
  ASSERT_NE(crate, nullptr);
  NetView* view = crate->GetComponent<NetView>();
  EXPECT_TRUE(view->isMine());
  Crate* c = crate->GetComponent<Crate>();
  // Each call carries its target's number as text, so the record shows which targets ran. Others
  // leaves no entry, because there is nobody else in the room.
  for (Target t : {Target::All, Target::Others, Target::MasterClient, Target::AllViaServer})
    view->RPC("Say", t, std::to_string(static_cast<int>(t)));
  EXPECT_EQ(c->calls, (std::vector<std::string>{"0", "2"}));  // at once
  ctx.Step(0.02f);
  EXPECT_EQ(c->calls, (std::vector<std::string>{"0", "2", "5"}));  // back from the local room
  EXPECT_TRUE(net.Destroy(crate));
  EXPECT_EQ(net.FindView(view->viewID), nullptr);
}

TEST_F(GameTest, OwnershipMovesByTheViewsOption) {
  // The statue names no ownership option, and the cases below expect it to behave like a fixed
  // view.
  WriteScene("Yard", R"({"objects": [
    {"name": "Gate", "components": [{"type": "NetView", "viewID": 7, "ownershipOption": "Takeover"}, {"type": "Crate"}]},
    {"name": "Statue", "components": [{"type": "NetView", "viewID": 8}, {"type": "Crate"}]},
    {"name": "Chest", "components": [{"type": "NetView", "viewID": 9, "ownershipOption": "Request"}, {"type": "Crate"}]}]})");
  Peer& a = Host("a");
  Peer& b = Guest("b");
  // Both peers need the scene, or b would have no views 7 to 9 to ask for.
  for (Peer* p : {&a, &b}) ASSERT_TRUE(p->net.LoadLevel("Yard"));
  std::vector<int32_t> asked;
  // Stands in for the owner's game code: it notes which view was asked for and grants the request
  // by handing the view over.
  a.net.ownershipRequested.Add([&](const OwnershipRequest& r) {
    asked.push_back(r.viewId);
    EXPECT_EQ(r.requester, b.actor());
    if (r.view) r.view->TransferOwnership(r.requester);  // granted
  });
  std::vector<OwnershipChange> changes;
  b.net.ownershipTransferred.Add([&](const OwnershipChange& c) { changes.push_back(c); });
  auto idOf = [](GameObject* g) { return g->GetComponent<NetView>()->viewID; };
  const int32_t takeover = idOf(a.net.Instantiate("TakeoverBox", {}, mathf::kIdentity));
  const int32_t request = idOf(a.net.Instantiate("RequestBox", {}, mathf::kIdentity));
  const int32_t fixed = idOf(a.net.Instantiate("Box", {}, mathf::kIdentity));
  // The fixed box was instantiated last, so once b has it the two earlier ones have arrived too.
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(fixed) != nullptr; }));

  // Here ownerAsked says whether a's ownershipRequested event should fire, and granted whether b
  // ends up as owner. A takeover is granted without asking, a request after asking, and a fixed
  // view is refused without asking.
  struct Case {
    int32_t view;
    bool ownerAsked;
    bool granted;
  };
  const Case cases[] = {
      {takeover, false, true}, {request, true, true}, {fixed, false, false},
      {7, false, true},        {9, true, true},       {8, false, false},  // scene views: the owner applies the option
  };
  for (const Case& c : cases) {
    NetView* v = b.net.FindView(c.view);
    ASSERT_NE(v, nullptr) << c.view;
    EXPECT_FALSE(v->isMine()) << c.view;
    // True even for the fixed views, so the result doesn't tell whether ownership will move.
    EXPECT_TRUE(v->RequestOwnership()) << c.view;
    // Done means that both sides agree: b sees the view as its own and a names b as owner. A
    // refusal has to sit out the whole limit, which is why it gets 0.15 instead of 3.
    bool done =
        StepUntil([&] { return v->isMine() && a.net.FindView(c.view)->owner() == b.actor(); }, c.granted ? 3 : 0.15);
    EXPECT_EQ(done, c.granted) << c.view;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), c.view), c.ownerAsked ? 1 : 0) << c.view;
    EXPECT_EQ(a.net.FindView(c.view)->owner(), c.granted ? b.actor() : a.actor()) << c.view;
  }
  ASSERT_FALSE(changes.empty());
  // Relies on the takeover box being the first case in the table, and so the first change b hears
  // of.
  EXPECT_EQ(changes[0].viewId, takeover);
  EXPECT_EQ(changes[0].previousOwner, a.actor());
  EXPECT_EQ(changes[0].owner, b.actor());
  EXPECT_EQ(changes[0].view, b.net.FindView(takeover));

  // The owner may hand even a fixed view over; the new owner streams it.
  EXPECT_TRUE(a.net.FindView(fixed)->TransferOwnership(b.actor()));
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(fixed)->isMine() && !a.net.FindView(fixed)->isMine(); }));
  // An owner reads no stream of its own, so anything received on a shows that b is now the sender.
  ASSERT_TRUE(StepUntil([&] { return !a.On<Counter>(fixed)->received.empty(); }));
  // Having created the box no longer helps: the right to destroy went to b with the ownership.
  EXPECT_FALSE(a.net.Destroy(&a.net.FindView(fixed)->gameObject()));
}

TEST_F(GameTest, LoadLevelHoldsWhatArrivesUntilTheNewSceneIsThere) {
  WriteScene("Yard", R"({"objects": []})");
  WriteScene("Arena", R"({"objects": [
    {"name": "Board", "components": [{"type": "NetView", "viewID": 5}, {"type": "Crate"}]}]})");
  Peer& a = Host("a");
  Peer& b = Guest("b");
  // The peers start in different scenes on purpose, so b has no view 5 when the call for it is
  // sent.
  ASSERT_TRUE(a.net.LoadLevel("Arena"));
  ASSERT_TRUE(b.net.LoadLevel("Yard"));
  GameObject* crate = a.net.Instantiate("Crate", {}, mathf::kIdentity);
  const int32_t id = crate->GetComponent<NetView>()->viewID;
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(id) != nullptr; }));

  // Both calls reach B in one go: the first sends B to the arena, the second
  // is for the arena's board and must wait for it.
  b.paused = true;
  crate->GetComponent<NetView>()->RPC("LoadArena", Target::Others);
  a.net.FindView(5)->RPC("Say", Target::Others, "after the load");
  // Steps the others while b stands still, so both calls are waiting when b resumes.
  StepFor(0.05);
  b.paused = false;
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(5) && !b.On<Crate>(5)->calls.empty(); }));
  EXPECT_EQ(b.ctx.scenes().activeSceneName(), "Arena");
  EXPECT_EQ(b.On<Crate>(5)->calls, std::vector<std::string>{"after the load"});
  // A held call must keep its original sender when it is finally run.
  EXPECT_EQ(b.On<Crate>(5)->senders, std::vector<int32_t>{a.actor()});
  EXPECT_FALSE(b.net.loadingLevel());

  // A late joiner loads the level when it joins; the room's objects, replayed
  // with the join, land in the new scene and stay.
  Peer& c = Connected("c");
  // Subscribed before the join, so that the load starts from the joined notification itself.
  c.net.joinedRoom.Add([&] { c.net.LoadLevel("Arena"); });
  c.paused = true;
  ASSERT_TRUE(c.session().JoinRoom("room"));
  c.session().Service();  // sends the request; the answers wait in the socket
  // With c paused, the join answer and the replayed objects pile up, and c meets them together
  // when it resumes.
  StepFor(0.1);
  c.paused = false;
  ASSERT_TRUE(StepUntil([&] { return c.net.FindView(id) != nullptr; }));
  StepFor(0.05);
  // Looked up again after more steps: an object created in the old scene would have been found
  // once and then have gone with that scene.
  ASSERT_NE(c.net.FindView(id), nullptr);
  EXPECT_EQ(c.net.FindView(id)->gameObject().sceneIndex(), c.ctx.scenes().activeSceneIndex());
  EXPECT_EQ(c.ctx.scenes().activeSceneName(), "Arena");
  // "after the load" was sent without buffering, so a late joiner must not see it.
  EXPECT_TRUE(c.net.FindView(5)->gameObject().GetComponent<Crate>()->calls.empty());
  EXPECT_EQ(c.net.FindView(5)->owner(), a.actor());
}

}  // namespace
}  // namespace roost::net::test
