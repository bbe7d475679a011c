/*
 * Checks ray, sphere, box and capsule queries against scenes whose hit distances can be worked out
 * by hand. One helper lays out a row of boxes for the casts, while the overlap and compound body
 * tests build their own objects. Each query takes a layer mask and a trigger option, and the tests
 * vary these to show which colliders are let through. No test here steps the world, so queries
 * have to see colliders as soon as they are created and placed.
 */
#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"

namespace roost {
namespace {

using namespace roost::testing;

// Along +z from the origin: a trigger at 3, a wall on layer 0 at 6, a wall on
// layer 8 at 9, a wall on the ray-ignoring layer 2 at 1.
void Lane(Context& ctx) {
  // A ray from the origin meets the near faces, each at the centre less half the thickness: 0.9
  // for Hidden, 2.5 for Trigger, 5.5 for Wall0 and 8.5 for Wall8.
  StaticBox(ctx, "Trigger", vec3(0, 0, 3), vec3(2, 2, 1), mathf::kIdentity, 0, true);
  StaticBox(ctx, "Wall0", vec3(0, 0, 6), vec3(2, 2, 1), mathf::kIdentity, 0);
  StaticBox(ctx, "Wall8", vec3(0, 0, 9), vec3(2, 2, 1), mathf::kIdentity, 8);
  // Created last although it is nearest, so results sorted by distance cannot be mistaken for
  // creation order.
  StaticBox(ctx, "Hidden", vec3(0, 0, 1), vec3(2, 2, 0.2f), mathf::kIdentity, layer::IgnoreRaycast);
}

TEST(Queries, RayAndSphereCastsHonourMasksAndTheTriggerOption) {
  struct Case {
    const char* name;
    int mask;
    QueryTriggers triggers;
    // Matters only in the rows that use UseGlobal; Collide and Ignore override it, as in the
    // second row, where it is on and the trigger is still skipped.
    bool globalHitsTriggers;
    const char* expected;  // nullptr: no hit
    // Distance along a ray to the near face. The sphere runs subtract their radius from it.
    float distance;
  } cases[] = {
      {"default layers, triggers hit", layermask::DefaultRaycastLayers, QueryTriggers::Collide, true, "Trigger", 2.5f},
      {"default layers, triggers ignored", layermask::DefaultRaycastLayers, QueryTriggers::Ignore, true, "Wall0", 5.5f},
      {"global setting on", layermask::DefaultRaycastLayers, QueryTriggers::UseGlobal, true, "Trigger", 2.5f},
      {"global setting off", layermask::DefaultRaycastLayers, QueryTriggers::UseGlobal, false, "Wall0", 5.5f},
      {"only layer 8", layermask::Of(8), QueryTriggers::Collide, true, "Wall8", 8.5f},
      {"everything", layermask::Everything, QueryTriggers::Ignore, true, "Hidden", 0.9f},
      {"no layer", 0, QueryTriggers::Collide, true, nullptr, 0.0f},
  };
  for (bool sphere : {false, true}) {
    for (const Case& c : cases) {
      Context ctx;
      Lane(ctx);
      PhysicsWorld& w = PhysicsWorld::Of(ctx);
      w.queriesHitTriggers = c.globalHitsTriggers;
      RaycastHit hit;
      // Smaller than the 0.9 gap to the nearest box, so the sphere never starts out touching
      // anything.
      const float r = 0.3f;
      bool got = sphere ? w.SphereCast(vec3(0), r, vec3(0, 0, 1), hit, 50.0f, c.mask, c.triggers)
                        : w.Raycast(vec3(0), vec3(0, 0, 1), hit, 50.0f, c.mask, c.triggers);
      std::string label = std::string(c.name) + (sphere ? " (sphere)" : " (ray)");
      ASSERT_EQ(got, c.expected != nullptr) << label;
      // A miss leaves nothing to compare, and comparing a string with the null expected name would
      // be undefined.
      if (!got) continue;
      EXPECT_EQ(hit.gameObject()->name, c.expected) << label;
      // A sphere stops one radius short of the face it hits.
      EXPECT_NEAR(hit.distance, c.distance - (sphere ? r : 0.0f), 0.02f) << label;
      EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f) << label;
      // The contact point lies on the face itself, so unlike the distance it is the same for a ray
      // and a sphere.
      EXPECT_NEAR(hit.point.z, c.distance, 0.02f) << label;
    }
  }
}

TEST(Queries, AllHitsLinecastsAndFixedBuffers) {
  Context ctx;
  Lane(ctx);
  PhysicsWorld& w = PhysicsWorld::Of(ctx);
  auto hits = w.RaycastAll(vec3(0), vec3(0, 0, 1), 50.0f, layermask::Everything, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.gameObject()->name);
  // The hits must come back nearest first.
  EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Trigger", "Wall0", "Wall8"}));

  std::array<RaycastHit, 2> buffer;
  // Four colliders lie on the ray but the buffer holds two: the count stops at the buffer's size
  // and the nearest hits are the ones kept.
  EXPECT_EQ(w.RaycastNonAlloc(vec3(0), vec3(0, 0, 1), buffer, 50.0f, layermask::Everything, QueryTriggers::Collide), 2);
  EXPECT_EQ(buffer[0].gameObject()->name, "Hidden");
  EXPECT_EQ(buffer[1].gameObject()->name, "Trigger");
  // The mask drops Hidden and the option drops Trigger. The sphere reaches Wall0 after 5.3 units,
  // but Wall8 would need 8.3 and the cast ends at 7.
  EXPECT_EQ(w.SphereCastNonAlloc(vec3(0), 0.2f, vec3(0, 0, 1), buffer, 7.0f, layermask::DefaultRaycastLayers,
                                 QueryTriggers::Ignore),
            1);

  // Wall0 begins at z = 5.5, so this line ends 0.1 short of it and the next one ends 0.1 inside.
  EXPECT_FALSE(w.Linecast(vec3(0, 0, 4), vec3(0, 0, 5.4f)));
  RaycastHit hit;
  EXPECT_TRUE(w.Linecast(vec3(0, 0, 4), vec3(0, 0, 5.6f), hit));
  EXPECT_EQ(hit.gameObject()->name, "Wall0");
  EXPECT_FALSE(w.Raycast(vec3(0, 0, 4), vec3(0, 0, 1), 1.0f));  // too short
  EXPECT_FALSE(w.Raycast(vec3(0), vec3(0), 10.0f));             // no direction
}

TEST(Queries, OverlapsFindExactlyTheBodiesInside) {
  Context ctx;
  // Small balls at growing distances from the origin.
  for (float d : {1.0f, 2.0f, 4.0f, 6.0f}) {
    // The cast to int keeps the names short: to_string on the float itself would give "1.000000".
    Rigidbody* rb = DynamicSphere(ctx, ("Ball" + std::to_string(static_cast<int>(d))).c_str(), vec3(d, 0, 0), 0.25f);
    rb->useGravity = false;
  }
  StaticBox(ctx, "Sensor", vec3(0, 0, 1.5f), vec3(1), mathf::kIdentity, 0, true);
  PhysicsWorld& w = PhysicsWorld::Of(ctx);
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->gameObject().name);
    // Sorted so that the comparisons do not depend on the order in which an overlap reports its
    // finds.
    std::sort(n.begin(), n.end());
    return n;
  };
  using Names = std::vector<std::string>;
  // Ball2 ends at x = 2.25 and Ball4 starts at 3.75, so a radius of 3 separates them cleanly.
  EXPECT_EQ(names(w.OverlapSphere(vec3(0), 3.0f, layermask::Everything, QueryTriggers::Ignore)),
            (Names{"Ball1", "Ball2"}));
  EXPECT_EQ(names(w.OverlapSphere(vec3(0), 3.0f, layermask::Everything, QueryTriggers::Collide)),
            (Names{"Ball1", "Ball2", "Sensor"}));
  EXPECT_EQ(names(w.OverlapSphere(vec3(0), 0.5f)), Names{});
  // The second argument is half extents: the box spans x = 3.5 to 6.5 and so holds both balls.
  EXPECT_EQ(names(w.OverlapBox(vec3(5, 0, 0), vec3(1.5f, 0.5f, 0.5f))), (Names{"Ball4", "Ball6"}));
  // The capsule's side is at 1.1, past the near edge of Ball1 at 0.75 but short of Ball2 at 1.75.
  // It also reaches the sensor, which starts at z = 1, hence the Ignore option.
  EXPECT_EQ(names(w.OverlapCapsule(vec3(0, -1, 0), vec3(0, 1, 0), 1.1f, layermask::Everything, QueryTriggers::Ignore)),
            (Names{"Ball1"}));
  std::array<Collider*, 1> one{};
  // Four balls are in range, but one slot limits the count to 1.
  EXPECT_EQ(w.OverlapSphereNonAlloc(vec3(0), 10.0f, one, layermask::Everything, QueryTriggers::Ignore), 1);
  EXPECT_NE(one[0], nullptr);
  EXPECT_TRUE(w.CheckSphere(vec3(2, 0, 0), 0.1f));
  // Covers x = 2.5 to 3.5, the gap between Ball2 and Ball4.
  EXPECT_FALSE(w.CheckSphere(vec3(3, 0, 0), 0.5f));
  EXPECT_TRUE(w.CheckCapsule(vec3(4, -2, 0), vec3(4, 2, 0), 0.1f));
  EXPECT_FALSE(w.CheckCapsule(vec3(3, -2, 0), vec3(3, 2, 0), 0.5f, layermask::Of(8)));
}

TEST(Queries, HitsOnCompoundBodiesNameTheColliderHit) {
  Context ctx;
  GameObject* root = ctx.CreateObject("Root");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->useGravity = false;
  root->AddComponent<BoxCollider>()->size = vec3(1);
  GameObject* arm = ctx.CreateObject("Arm", &root->transform());
  arm->transform().SetLocalPosition(vec3(3, 0, 0));
  arm->SetLayer(8);
  arm->AddComponent<CapsuleCollider>();
  PhysicsWorld& w = PhysicsWorld::Of(ctx);
  RaycastHit hit;
  // The root's box ends at x = 0.5, so a ray at x = 3 can only meet the arm.
  ASSERT_TRUE(w.Raycast(vec3(3, 0, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name, "Arm");
  // The arm has no Rigidbody of its own, so the hit reports its parent's.
  EXPECT_EQ(hit.rigidbody(), rb);
  // The arm's own layer decides, not the body's.
  EXPECT_FALSE(w.Raycast(vec3(3, 0, -5), vec3(0, 0, 1), hit, 20.0f, layermask::Of(0)));
  ASSERT_TRUE(w.Raycast(vec3(0, 0, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name, "Root");
  auto found = w.OverlapSphere(vec3(3, 0, 0), 0.2f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name, "Arm");
}

}  // namespace
}  // namespace roost
