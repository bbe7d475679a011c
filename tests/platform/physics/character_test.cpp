/*
 * Drives a character capsule over ramps, walls, ledges and steps, and checks how the rest of the
 * world sees it. A walker component on the same object calls Move every frame with a fixed
 * horizontal wish and its own gravity, so the tests only build a scene, step time and read the
 * controller's position, grounded state and flags. The walker heads along +z at 4 units per second
 * unless a test changes its wish, and the obstacles are placed to fit the distance that gives.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/character_controller.h"

namespace roost {

// Walks its capsule forward with gravity every frame, the way a player
// character does.
class Walker : public Component {
  ROOST_COMPONENT(Walker)
 public:
  // Wanted velocity in units per second. Update uses x and z only; the y part is ignored in favour
  // of vertical.
  vec3 wish{0, 0, 4};
  float vertical = 0.0f;
  // Latches once a move ends off the ground. Update never clears it, so a test resets it before
  // the stretch it wants to watch.
  bool sawAirborne = false;
  void Update() override {
    auto* cc = gameObject().GetComponent<CharacterController>();
    const float dt = context().time().deltaTime;
    // Uses the grounded state left by the previous move. Without this reset the fall speed would
    // build up while standing and a ledge would be left at up to 30 units per second. Gravity is
    // added right after, so the capsule keeps pressing down: with dt = 0.02 the speed runs -0.4,
    // -0.8, -1.2, then -0.4 again.
    if (cc->isGrounded() && vertical < -1.0f) vertical = 0.0f;
    vertical = std::max(vertical - 20.0f * dt, -30.0f);
    cc->Move(vec3(wish.x, vertical, wish.z) * dt);
    if (!cc->isGrounded()) sawAirborne = true;
  }
};
ROOST_COMPONENT_IMPL(Walker)

namespace {

using namespace roost::testing;

CharacterController* Character(Context& ctx, vec3 feet) {
  GameObject* g = ctx.CreateObject("Player");
  g->transform().SetPosition(feet);
  auto* cc = g->AddComponent<CharacterController>();
  cc->height = 2.0f;
  cc->radius = 0.4f;
  // A centre at half the height puts the capsule's bottom at the object's own position, so that
  // position is where the feet are.
  cc->center = vec3(0, 1, 0);
  cc->slopeLimit = 45.0f;
  cc->stepOffset = 0.3f;
  g->AddComponent<Walker>();
  return cc;
}

TEST(Character, WalksUpGentleRampsAndIsStoppedBySteepOnesAndWalls) {
  struct Case {
    const char* name;
    float rampDegrees;  // 0: a wall instead
    bool climbs;
  } cases[] = {
      {"30 degree ramp", 30.0f, true},
      {"40 degree ramp", 40.0f, true},
      {"60 degree ramp", 60.0f, false},
      {"wall", 0.0f, false},
  };
  for (const Case& c : cases) {
    Context ctx;
    Floor(ctx);
    const float foot = 2.0f;  // where the obstacle starts along z
    if (c.rampDegrees > 0.0f)
      Ramp(ctx, c.rampDegrees, foot);
    else
      StaticBox(ctx, "Wall", vec3(0, 2, foot + 0.5f), vec3(6, 4, 1));
    CharacterController* cc = Character(ctx, vec3(0, 0.01f, 0));
    ctx.StepSeconds(3.0f);
    vec3 p = cc->transform().position();
    if (c.climbs) {
      EXPECT_GT(p.y, 2.5f) << c.name;
      // The rounded bottom touches the slope uphill of the capsule's axis, so the feet ride a
      // little above the ramp line: 0.4 * (1 / cos 40 - 1), about 0.12, at 40 degrees. The
      // tolerance has to cover that.
      EXPECT_NEAR(p.y, (p.z - foot) * std::tan(c.rampDegrees * mathf::kDeg2Rad), 0.35f) << c.name;
      EXPECT_TRUE(cc->isGrounded()) << c.name;
    } else {
      EXPECT_LT(p.y, 0.3f) << c.name;
      EXPECT_LT(p.z, foot) << c.name;
      // With a radius of 0.4 the centre stops near z = 1.6 at the wall, whose face is at 2.
      EXPECT_GT(p.z, foot - 0.5f) << c.name;  // it got there
      EXPECT_TRUE(cc->collisionFlags() & collision_flags::Sides) << c.name;
      EXPECT_LT(std::fabs(cc->velocity().z), 0.5f) << c.name;
    }
  }
}

TEST(Character, GroundedGoesFalseOffALedgeAndTrueOnLanding) {
  Context ctx;
  StaticBox(ctx, "Upper", vec3(0, -0.5f, -5), vec3(10, 1, 10));  // ends at z = 0
  StaticBox(ctx, "Lower", vec3(0, -3.5f, 10), vec3(10, 1, 20));  // top at y = -3
  CharacterController* cc = Character(ctx, vec3(0, 0.01f, -3));
  auto* walker = cc->gameObject().GetComponent<Walker>();
  ctx.StepSeconds(0.3f);
  EXPECT_TRUE(cc->isGrounded());
  // The character starts 0.01 above the ground, so the latch may already be set from settling.
  walker->sawAirborne = false;
  ctx.StepSeconds(0.6f);  // reaches the edge after about 0.75 units
  EXPECT_TRUE(walker->sawAirborne);
  // Falling 3 units at 20 units per second squared takes about 0.55 s, and the walk ends near z =
  // 6.6, still over the lower box.
  ctx.StepSeconds(1.5f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, -3.0f, 0.05f);
}

TEST(Character, ClimbsStepsUpToItsStepHeight) {
  struct Case {
    float stepHeight;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    Context ctx;
    Floor(ctx);
    StaticBox(ctx, "Step", vec3(0, c.stepHeight / 2, 6), vec3(6, c.stepHeight, 6));
    CharacterController* cc = Character(ctx, vec3(0, 0.01f, 0));
    // Two seconds cover at most 8 units. The step spans z = 3 to 9, so a climber is still on top
    // of it at the end.
    ctx.StepSeconds(2.0f);
    vec3 p = cc->transform().position();
    EXPECT_EQ(p.y > c.stepHeight - 0.05f, c.climbs) << c.stepHeight;
    EXPECT_EQ(p.z > 4.0f, c.climbs) << c.stepHeight;
  }
}

TEST(Character, OthersSeeTheCapsuleUnlessCollisionsAreOff) {
  Context ctx;
  Floor(ctx);
  CharacterController* cc = Character(ctx, vec3(0, 0.01f, 0));
  cc->gameObject().GetComponent<Walker>()->wish = vec3(0);
  Rigidbody* crate = DynamicBox(ctx, "Crate", vec3(0, 4, 0), vec3(0.5f));
  ctx.StepSeconds(2.0f);
  // The capsule's top is at 2 and the crate is 0.5 high, so its centre rests near 2.25.
  EXPECT_GT(crate->transform().position().y, 1.9f);  // resting on the capsule's head
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::Of(ctx).Raycast(vec3(0, 1, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, cc);

  // With collisions off the crate falls through and the capsule walks through walls.
  cc->detectCollisions = false;
  StaticBox(ctx, "Wall", vec3(0, 1, 2), vec3(6, 2, 0.5f));
  cc->gameObject().GetComponent<Walker>()->wish = vec3(0, 0, 4);
  // Walking 1.5 s covers about 6 units, well past the wall at z = 2.
  ctx.StepSeconds(1.5f);
  EXPECT_LT(crate->transform().position().y, 0.5f);
  EXPECT_GT(cc->transform().position().z, 4.0f);
}

TEST(Character, DisabledControllerDoesNotMoveOrBlock) {
  Context ctx;
  Floor(ctx);
  CharacterController* cc = Character(ctx, vec3(0, 0.01f, 0));
  ctx.StepFrames(2);
  cc->SetEnabled(false);
  vec3 before = cc->transform().position();
  EXPECT_EQ(cc->Move(vec3(0, 0, 1)), collision_flags::None);
  EXPECT_EQ(cc->transform().position(), before);
  EXPECT_FALSE(cc->isGrounded());
  // The ray runs 1 unit above the floor, so the capsule is the only thing it could have hit.
  EXPECT_FALSE(PhysicsWorld::Of(ctx).Raycast(vec3(0, 1, -5), vec3(0, 0, 1), 10.0f));
}

}  // namespace
}  // namespace roost
