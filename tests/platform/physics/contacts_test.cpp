/*
 * Checks which contact callbacks fire, how often and with what data, for triggers and for solid
 * collisions. One component writes down the calls its object receives and another destroys
 * whatever enters its trigger; the tests attach them to zones, floors or moving bodies, step the
 * world and count entries by text. Entries are built from the other object's name, so the names
 * given when a scene is built must match the strings the tests count. Layer and pair filters are
 * judged by whether a falling box gets through the floor.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/engine/type_registry.h"

namespace roost {

// Records every contact call its object hears.
class ContactLog : public Component {
  ROOST_COMPONENT(ContactLog)
 public:
  // One entry per call in the order received, made of the event, a colon and the other object's
  // name, as in "TriggerEnter:Ball".
  std::vector<std::string> calls;
  // Copies taken on enter only, so contact points and speeds can be read after the step. They
  // still hold pointers to colliders, so read them while those objects live.
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& c) override { calls.push_back("TriggerEnter:" + c.gameObject().name); }
  void OnTriggerExit(Collider& c) override { calls.push_back("TriggerExit:" + c.gameObject().name); }
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back("CollisionEnter:" + c.gameObject()->name);
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { calls.push_back("CollisionExit:" + c.gameObject()->name); }
  // Matches whole entries, so a misspelt event or object name counts as 0 and would quietly
  // satisfy a check for none.
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};
ROOST_COMPONENT_IMPL(ContactLog)

// Destroys whatever enters its trigger, from inside the callback.
class Eater : public Component {
  ROOST_COMPONENT(Eater)
 public:
  int eaten = 0;
  void OnTriggerEnter(Collider& c) override {
    // Counted first, because c must not be touched once its object has been destroyed.
    ++eaten;
    c.context().DestroyImmediate(&c.gameObject());
  }
};
ROOST_COMPONENT_IMPL(Eater)

namespace {

using namespace roost::testing;

// A trigger volume around the origin with a log on it.
ContactLog* TriggerZone(Context& ctx) {
  // The zone reaches 2 units from the origin along each axis.
  GameObject* zone = StaticBox(ctx, "Zone", vec3(0), vec3(4), mathf::kIdentity, 0, true);
  return zone->AddComponent<ContactLog>();
}

TEST(Contacts, TriggerEnterAndExitArePerShape) {
  struct Case {
    const char* name;
    int shapes;
  } cases[] = {{"one shape", 1}, {"two shapes", 2}};
  for (const Case& c : cases) {
    Context ctx;
    ContactLog* zone = TriggerZone(ctx);
    GameObject* body = ctx.CreateObject("Body");
    body->transform().SetPosition(vec3(0, 0, 10));
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    for (int i = 0; i < c.shapes; ++i) {
      GameObject* part = i == 0 ? body : ctx.CreateObject("Part", &body->transform());
      part->transform().SetLocalPosition(vec3(i * 0.6f, 0, 0));
      part->AddComponent<SphereCollider>()->radius = 0.25f;
    }
    ctx.StepFrames(3);
    body->transform().SetPosition(vec3(0));
    ctx.StepFrames(10);
    // The first sphere sits on the body and the second on a child called Part, so two shapes give
    // one enter under each name and the sum is 2.
    int enters = zone->Count("TriggerEnter:Body") + zone->Count("TriggerEnter:Part");
    EXPECT_EQ(enters, c.shapes) << c.name;
    EXPECT_EQ(zone->Count("TriggerExit:Body") + zone->Count("TriggerExit:Part"), 0) << c.name;
    // At z = 10 both spheres are far outside the zone, which ends at z = 2, and each owes its own
    // exit.
    body->transform().SetPosition(vec3(0, 0, 10));
    ctx.StepFrames(3);
    EXPECT_EQ(zone->Count("TriggerExit:Body") + zone->Count("TriggerExit:Part"), c.shapes) << c.name;
  }
}

TEST(Contacts, LeavingTheWorldEndsWithAnExit) {
  struct Case {
    const char* name;
    // Lambdas that capture nothing convert to this plain function pointer, so each row can carry
    // its own way of leaving.
    void (*leave)(Context&, GameObject*);
  } cases[] = {
      {"destroyed", [](Context& ctx, GameObject* g) { ctx.Destroy(g); }},
      {"deactivated", [](Context&, GameObject* g) { g->SetActive(false); }},
      {"collider disabled", [](Context&, GameObject* g) { g->GetComponent<SphereCollider>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    Context ctx;
    ContactLog* zone = TriggerZone(ctx);
    Rigidbody* ball = DynamicSphere(ctx, "Ball", vec3(0));
    ball->useGravity = false;
    ctx.StepFrames(5);
    // An exit is only owed after an enter, so the case stops here if the ball was never noticed.
    ASSERT_EQ(zone->Count("TriggerEnter:Ball"), 1) << c.name;
    // The ball pointer may dangle after this call, so the checks below read only the zone's log.
    c.leave(ctx, &ball->gameObject());
    ctx.StepFrames(5);
    EXPECT_EQ(zone->Count("TriggerExit:Ball"), 1) << c.name;
    EXPECT_EQ(zone->Count("TriggerEnter:Ball"), 1) << c.name;
  }
}

TEST(Contacts, TriggerOnTheMovingSideHearsTheStaticOne) {
  Context ctx;
  StaticBox(ctx, "Zone", vec3(0), vec3(4), mathf::kIdentity, 0, true);
  Rigidbody* ball = DynamicSphere(ctx, "Ball", vec3(0));
  ball->useGravity = false;
  // The log is on the solid ball rather than on the trigger, which shows that both sides are told.
  auto* log = ball->gameObject().AddComponent<ContactLog>();
  ctx.StepFrames(5);
  EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1);
}

TEST(Contacts, CollisionEnterCarriesTheOtherColliderAndImpactSpeed) {
  Context ctx;
  GameObject* floor = Floor(ctx);
  auto* floorLog = floor->AddComponent<ContactLog>();
  Rigidbody* box = DynamicBox(ctx, "Box", vec3(0, 5, 0));
  auto* boxLog = box->gameObject().AddComponent<ContactLog>();
  ctx.StepSeconds(2.0f);
  ASSERT_EQ(boxLog->Count("CollisionEnter:Floor"), 1);
  ASSERT_EQ(floorLog->Count("CollisionEnter:Box"), 1);
  // This refers into the log's vector, so another collision enter on the box could leave it
  // dangling.
  const Collision& hit = boxLog->collisions.front();
  // The floor has a collider but no Rigidbody, so there is no other body to report.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(&hit.thisCollider->gameObject(), &box->gameObject());
  // About sqrt(2 g h) for a 4.5 unit drop.
  EXPECT_NEAR(mathf::Magnitude(hit.relativeVelocity), std::sqrt(2 * 9.81f * 4.5f), 1.0f);
  // The velocity is the other side's minus the box's own: 0 - (-9.4) gives about +9.4 along y.
  EXPECT_GT(hit.relativeVelocity.y, 0.0f);  // the floor comes up at the box
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 0.05f);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.1f);
  // Lifting it off ends the contact.
  box->transform().SetPosition(vec3(0, 10, 0));
  ctx.StepFrames(3);
  EXPECT_EQ(boxLog->Count("CollisionExit:Floor"), 1);
}

TEST(Contacts, LayerMatrixAndIgnoredPairsLetBodiesPassThrough) {
  struct Case {
    const char* name;
    bool ignoreLayers;
    bool ignorePair;
    bool passes;
  } cases[] = {
      {"collides", false, false, false},
      {"layers ignored", true, false, true},
      {"pair ignored", false, true, true},
  };
  for (const Case& c : cases) {
    Context ctx;
    PhysicsWorld& world = PhysicsWorld::Of(ctx);
    GameObject* floor = Floor(ctx);
    Rigidbody* box = DynamicBox(ctx, "Box", vec3(0, 2, 0));
    // The floor stays on layer 0. The box is on layer 8 in every row, so the first row also shows
    // that these two layers collide by default.
    box->gameObject().SetLayer(8);
    if (c.ignoreLayers) world.IgnoreLayerCollision(0, 8);
    if (c.ignorePair)
      world.IgnoreCollision(floor->GetComponent<BoxCollider>(), box->gameObject().GetComponent<BoxCollider>());
    // A box that gets through falls about 11 units in 1.5 s, while one that is stopped rests at y
    // = 0.5, so -1 tells them apart clearly.
    ctx.StepSeconds(1.5f);
    EXPECT_EQ(box->transform().position().y < -1.0f, c.passes) << c.name;
  }
}

TEST(Contacts, CallbackThatDestroysTheOtherSideIsSafe) {
  Context ctx;
  GameObject* zone = StaticBox(ctx, "Zone", vec3(0), vec3(4), mathf::kIdentity, 0, true);
  auto* eater = zone->AddComponent<Eater>();
  // Added after the eater: the zero enters expected below depend on the eater being called first.
  auto* log = zone->AddComponent<ContactLog>();
  // Two balls arrive in the same step; each first call destroys its ball at once.
  for (float x : {-0.5f, 0.5f}) DynamicSphere(ctx, "Ball", vec3(x, 0, 0))->useGravity = false;
  ctx.StepFrames(3);
  EXPECT_EQ(eater->eaten, 2);
  EXPECT_EQ(ctx.Find("Ball"), nullptr);
  EXPECT_EQ(log->Count("TriggerEnter:Ball"), 0);  // the balls were gone before it heard
  // Exits still arrive for balls that are already destroyed, with their names readable.
  EXPECT_EQ(log->Count("TriggerExit:Ball"), 2);
}

}  // namespace
}  // namespace roost
