// Network-instantiated objects through the service: ids, payloads, late
// joiners, destruction and players who leave.

#include "game_harness.h"

namespace roost::net::test {
namespace {

using wire::Value;

// Runs several peers against each other and checks that network-instantiated objects come out
// alike on each side: same view ids, payload, creator and owner. A test acts on one peer, steps
// all of them with StepUntil until the effect shows on another, and uses StepFor where nothing
// further should happen. Views are looked up by id on the other peers, because an object pointer
// is good in one peer's context only. The last test needs no second peer and loads scene views
// into a single context.
int32_t ViewId(GameObject* g) { return g ? g->GetComponent<NetView>()->viewID : 0; }
// The object must exist and have a child named Lid with its own NetView, since nothing here is
// checked for null.
int32_t LidId(GameObject* g) { return g->transform().Find("Lid")->gameObject().GetComponent<NetView>()->viewID; }

TEST_F(GameTest, InstantiateMakesTheSameObjectEverywhereBeforeItWakes) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  int made[2] = {0, 0};
  a.net.instantiated.Add([&](GameObject*) { ++made[0]; });
  b.net.instantiated.Add([&](GameObject*) { ++made[1]; });

  const wire::Array data = ToValues(7, "red", vec3(1, 0, 0));
  GameObject* mine = a.net.Instantiate("Crate", {1, 2, 3}, mathf::Euler(0, 90, 0), data);
  ASSERT_NE(mine, nullptr);
  const int32_t root = ViewId(mine), lid = LidId(mine);
  // Ids are handed out in blocks per actor, so integer division gives back the actor whose block
  // this one came from.
  EXPECT_EQ(root / wire::kViewIdsPerActor, a.actor());
  EXPECT_EQ(lid, root + 1);  // the hierarchy's views in order
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(root) != nullptr; }));

  GameObject* theirs = &b.net.FindView(root)->gameObject();
  EXPECT_EQ(LidId(theirs), lid);
  EXPECT_NEAR(theirs->transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(theirs->transform().eulerAngles().y, 90.0f, 1e-3f);
  for (Peer* p : {&a, &b}) {
    NetView* v = p->net.FindView(root);
    Crate* c = v->gameObject().GetComponent<Crate>();
    EXPECT_EQ(c->idAtAwake, root);
    // Ownership must already be settled when the object wakes, and it differs by peer: true on a,
    // false on b.
    EXPECT_EQ(c->mineAtAwake, p == &a);
    EXPECT_EQ(c->dataAtAwake, data);
    EXPECT_EQ(v->instantiationData(), data);
    EXPECT_EQ(v->creator(), a.actor());
    EXPECT_EQ(v->owner(), a.actor());
    EXPECT_EQ(v->isMine(), p == &a);
    EXPECT_FALSE(v->isSceneView());
  }
  // One event per instantiated hierarchy, not per view: the crate holds two views, and its creator
  // is notified as well.
  EXPECT_EQ(made[0], 1);
  EXPECT_EQ(made[1], 1);
}

TEST_F(GameTest, InstantiateRefusalsLeaveNothingBehind) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  Peer& lobby = Connected("lobby");
  struct Case {
    Peer* who;
    const char* templ;
    bool roomObject;
    const char* logged;
  };
  for (const Case& c :
       {Case{&a, "Plain", false, "has no NetView"}, Case{&a, "Nope", false, "Nope"},
        Case{&lobby, "Crate", false, "not in a room"}, Case{&b, "Crate", true, "only the master client"}}) {
    // Comparing the object count catches a refusal that comes only after something has been built.
    size_t before = c.who->ctx.allObjects().size();
    GameObject* g = c.roomObject ? c.who->net.InstantiateRoomObject(c.templ, {}, mathf::kIdentity)
                                 : c.who->net.Instantiate(c.templ, {}, mathf::kIdentity);
    EXPECT_EQ(g, nullptr) << c.templ;
    EXPECT_TRUE(c.who->ctx.log().Contains(c.logged)) << c.logged;
    EXPECT_EQ(c.who->ctx.allObjects().size(), before) << c.templ;
  }
  // Gives a wrongly sent instantiate time to reach b before b is searched.
  StepFor(0.1);
  EXPECT_TRUE(b.ctx.FindObjectsOfType<Crate>().empty());
}

TEST_F(GameTest, LateJoinerGetsObjectsAndBufferedCallsInOrderAndNothingOfALeaver) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  GameObject* crateA = a.net.Instantiate("Crate", {}, mathf::kIdentity, ToValues(1));
  GameObject* crateB = b.net.Instantiate("Crate", {}, mathf::kIdentity, ToValues(2));
  const int32_t idA = ViewId(crateA), idB = ViewId(crateB), lidA = LidId(crateA);
  // Both directions must have arrived, because the calls below also go through b's copy of a's
  // crate.
  ASSERT_TRUE(StepUntil([&] { return a.net.FindView(idB) && b.net.FindView(idA); }));

  NetView* viewA = crateA->GetComponent<NetView>();
  EXPECT_TRUE(viewA->RPC("Say", Target::AllBuffered, "one"));
  EXPECT_TRUE(crateB->GetComponent<NetView>()->RPC("Say", Target::OthersBuffered, "on b's crate"));
  EXPECT_TRUE(b.net.FindView(idA)->RPC("Say", Target::AllViaServerBuffered, "from b"));
  EXPECT_TRUE(viewA->RPC("Say", Target::All, "not buffered"));
  EXPECT_TRUE(viewA->RPC("Hit", Target::OthersBuffered, 2.5f, 7));
  EXPECT_TRUE(a.net.FindView(lidA)->RPC("Say", Target::AllViaServerBuffered, "lid"));
  // On crate A, b runs "one", its own "from b", "not buffered" and the hit, which makes four; the
  // lid's call is counted on the lid.
  ASSERT_TRUE(StepUntil([&] { return b.On<Crate>(lidA)->calls.size() == 1 && b.On<Crate>(idA)->calls.size() == 4; }));

  // Leaving must also clear b's own copies of the room's objects, and the weak reference goes
  // empty when that happens.
  Weak<GameObject> bsCopyOfA(&b.net.FindView(idA)->gameObject());
  ASSERT_TRUE(b.session().LeaveRoom());
  ASSERT_TRUE(StepUntil([&] { return a.net.FindView(idB) == nullptr && !bsCopyOfA; }));

  Peer& c = Guest("c");
  ASSERT_TRUE(StepUntil([&] { return c.net.FindView(lidA) && !c.On<Crate>(lidA)->calls.empty(); }));
  StepFor(0.05);
  // Missing here are the unbuffered call and "from b": what a leaver buffered is dropped even when
  // it was aimed at another player's object.
  EXPECT_EQ(c.On<Crate>(idA)->calls, (std::vector<std::string>{"one", "Hit 25 7"}));
  EXPECT_EQ(c.On<Crate>(lidA)->calls, (std::vector<std::string>{"lid"}));
  EXPECT_EQ(c.On<Crate>(idA)->dataAtAwake, ToValues(1));
  EXPECT_EQ(c.net.FindView(idB), nullptr);
  EXPECT_EQ(c.ctx.FindObjectsOfType<Crate>().size(), 2u);  // crate A and its lid, once
}

TEST_F(GameTest, OnlyTheOwnerDestroysAndEveryPeerFollows) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  GameObject* crate = a.net.Instantiate("Crate", {}, mathf::kIdentity);
  const int32_t id = ViewId(crate), lid = LidId(crate);
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(id) != nullptr; }));

  EXPECT_FALSE(b.net.Destroy(&b.net.FindView(id)->gameObject()));
  EXPECT_TRUE(b.ctx.log().Contains("only its owner"));
  // Time for a destroy that slipped out to reach a, whose crate must survive.
  StepFor(0.05);
  ASSERT_NE(a.net.FindView(id), nullptr);

  // Taken before the destroy, while b's view can still be found.
  Weak<GameObject> theirs(&b.net.FindView(id)->gameObject());
  EXPECT_TRUE(a.net.Destroy(crate));
  // No step in between: the owner's views are unregistered at once, the child's along with the
  // root's.
  EXPECT_EQ(a.net.FindView(id), nullptr);
  EXPECT_EQ(a.net.FindView(lid), nullptr);
  ASSERT_TRUE(StepUntil([&] { return !theirs; }));
  EXPECT_EQ(b.net.FindView(lid), nullptr);
}

}  // namespace
}  // namespace roost::net::test

namespace roost::net::test {
namespace {

TEST(SceneViews, RegisterWhenTheSceneLoadsWithAuthoredIdsOnly) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetCapture(true);
  // A view with a bad id doesn't fail the load. It is logged and left unregistered, while the gate
  // beside it works.
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Yard", nlohmann::json::parse(R"({"objects": [
    {"name": "Gate", "components": [{"type": "NetView", "viewID": 3}]},
    {"name": "Wrong", "components": [{"type": "NetView", "viewID": 1500}]}]})")));
  // The test first asks for the service after the load, and it must still know the scene's views.
  NetworkService& net = NetworkService::For(ctx);
  ASSERT_NE(net.FindView(3), nullptr);
  EXPECT_TRUE(net.FindView(3)->isSceneView());
  EXPECT_EQ(net.FindView(1500), nullptr);
  EXPECT_TRUE(ctx.log().Contains("scene view ids are 1..999"));
  // Scene views are the master's: once in a room, this player's.
  net.session().SetOfflineMode(true);
  net.session().CreateRoom("", {});
  ctx.Step(0.02f);
  EXPECT_TRUE(net.FindView(3)->isMine());
  EXPECT_EQ(net.FindView(3)->owner(), net.session().localActor());
}

}  // namespace
}  // namespace roost::net::test
