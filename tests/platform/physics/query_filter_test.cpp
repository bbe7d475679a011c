// Queries skip the caster's own colliders and masked layers before solving
// against shapes; the hits and misses must be those of solving everything and
// throwing the rejects away, which RaycastAll (every hit, nearest first) still
// shows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/character_controller.h"

namespace roost {
namespace {

using namespace roost::testing;

// Along +z from the caster's eyes at (0, 1, 0): its own capsule around it and
// a hit sphere in front of its face, a wall on a masked layer, a wall on the
// default layer, and a body whose root is on layer 8 and whose arm is on the
// default layer.
struct Lane {
  Context ctx;
  GameObject* hero = nullptr;
  CharacterController* capsule = nullptr;

  Lane() {
    hero = ctx.CreateObject("Hero");
    hero->SetLayer(layer::Player);
    capsule = hero->AddComponent<CharacterController>();
    capsule->center = vec3(0, 1, 0);
    capsule->radius = 0.4f;
    capsule->height = 2.0f;
    GameObject* sphere = ctx.CreateObject("HitSphere", &hero->transform());
    sphere->SetLayer(layer::Player);
    sphere->transform().SetLocalPosition(vec3(0, 1, 0.8f));
    sphere->AddComponent<SphereCollider>()->radius = 0.3f;
    StaticBox(ctx, "Masked", vec3(0, 1, 3), vec3(2, 2, 0.5f), mathf::kIdentity, layer::Vehicles);
    StaticBox(ctx, "Other", vec3(0, 1, 6), vec3(2, 2, 0.5f));
    GameObject* root = ctx.CreateObject("Mixed");
    root->SetLayer(layer::Vehicles);
    root->transform().SetPosition(vec3(3, 1, 9));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    root->AddComponent<BoxCollider>()->size = vec3(1);
    GameObject* arm = ctx.CreateObject("Arm", &root->transform());
    arm->transform().SetLocalPosition(vec3(-3, 0, 0));
    arm->AddComponent<BoxCollider>()->size = vec3(1);
    ctx.Step(0.02f);
  }

  bool Own(const RaycastHit& h) const { return h.collider && h.collider->transform().IsChildOf(&hero->transform()); }
};

std::string NameOf(const RaycastHit* h) { return h ? h->gameObject()->name : "miss"; }

TEST(QueryFilter, RaysPastTheCasterAndMaskedLayersHitWhatTheFullSolveFinds) {
  Lane lane;
  PhysicsWorld& w = PhysicsWorld::Of(lane.ctx);
  const vec3 eye(0, 1, 0);
  struct Case {
    const char* name;
    vec3 direction;
    int mask;
    float distance;
    const char* expected;
  } cases[] = {
      {"everything", {0, 0, 1}, layermask::Everything, 50, "Masked"},
      {"vehicles masked", {0, 0, 1}, ~layermask::Of(layer::Vehicles), 50, "Other"},
      {"short of the wall", {0, 0, 1}, ~layermask::Of(layer::Vehicles), 5, "miss"},
      {"only vehicles", {0, 0, 1}, layermask::Of(layer::Vehicles), 50, "Masked"},
      {"own layer only", {0, 0, 1}, layermask::Of(layer::Player), 50, "miss"},
      {"no layer", {0, 0, 1}, 0, 50, "miss"},
      {"down to nothing", {0, -1, 0}, layermask::Everything, 50, "miss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The full solve: every hit, then the first that is neither ours nor masked.
    const RaycastHit* expected = nullptr;
    std::vector<RaycastHit> all = w.RaycastAll(eye, c.direction, c.distance, layermask::Everything);
    for (const RaycastHit& h : all)
      if (!lane.Own(h) && layermask::Contains(c.mask, h.gameObject()->layer())) {
        expected = &h;
        break;
      }
    EXPECT_EQ(NameOf(expected), c.expected);
    RaycastHit hit;
    const bool got = w.RaycastPast(lane.hero->transform(), eye, c.direction, hit, c.distance, c.mask);
    EXPECT_EQ(got ? NameOf(&hit) : "miss", NameOf(expected));
    if (got && expected) { EXPECT_NEAR(hit.distance, expected->distance, 1e-4f); }
  }
  // The plain ray still sees the caster's own parts.
  RaycastHit hit;
  ASSERT_TRUE(w.Raycast(eye + vec3(0, 0, 0.45f), vec3(0, 0, 1), hit, 50, layermask::Everything));
  EXPECT_EQ(hit.gameObject()->name, "HitSphere");
  // A body is seen through whichever of its colliders the mask allows.
  ASSERT_TRUE(w.Raycast(vec3(0, 1, 12), vec3(0, 0, -1), hit, 50, layermask::Of(layer::Default)));
  EXPECT_EQ(hit.gameObject()->name, "Arm");
  ASSERT_TRUE(w.Raycast(vec3(3, 1, 12), vec3(0, 0, -1), hit, 50, layermask::Of(layer::Vehicles)));
  EXPECT_EQ(hit.gameObject()->name, "Mixed");
  EXPECT_FALSE(w.Raycast(vec3(3, 1, 12), vec3(0, 0, -1), hit, 2.5f, layermask::Of(layer::Default)));
  EXPECT_EQ(w.OverlapSphere(vec3(0, 1, 9), 0.2f, layermask::Of(layer::Default)).size(), 1u);
  EXPECT_TRUE(w.OverlapSphere(vec3(0, 1, 9), 0.2f, layermask::Of(layer::Vehicles)).empty());
}

TEST(QueryFilter, TheCapsuleWalksThroughItsOwnPartsAndMaskedLayersAndStopsAtTheRest) {
  for (bool maskVehicles : {false, true}) {
    SCOPED_TRACE(maskVehicles ? "vehicles masked" : "everything");
    Lane lane;
    Floor(lane.ctx);
    if (maskVehicles) lane.capsule->collisionMask = ~layermask::Of(layer::Vehicles);
    lane.ctx.Step(0.02f);
    for (int i = 0; i < 60; ++i) lane.capsule->Move(vec3(0, -0.01f, 0.2f));
    // Stopped by the near face of the first wall it may touch, less its radius.
    const float face = maskVehicles ? 6.0f - 0.25f : 3.0f - 0.25f;
    EXPECT_NEAR(lane.hero->transform().position().z, face - 0.4f, 0.05f);
    // A sphere cast from inside the body does not stop at its own parts.
    RaycastHit hit;
    const int mask = lane.capsule->collisionMask & ~layermask::Of(layer::Player);
    EXPECT_TRUE(PhysicsWorld::Of(lane.ctx).SphereCast(vec3(0, 1, -2), 0.2f, vec3(0, 0, 1), hit, 50, mask));
    EXPECT_EQ(hit.gameObject()->name, maskVehicles ? "Other" : "Masked");
  }
}

}  // namespace
}  // namespace roost
