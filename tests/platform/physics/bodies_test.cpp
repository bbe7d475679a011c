/*
 * Checks how rigid bodies fall, get pushed, answer forces and blasts, obey constraints and sleep.
 * Each test builds a small scene in its own Context with the fixture's helpers, steps simulated
 * time, then reads transforms and velocities back. Bodies are set up through plain fields before
 * the steps that use them, and forces are added ahead of the step whose outcome is measured.
 * Expected values come from simple arithmetic on sizes, masses and step lengths, with tolerances
 * for solver error.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace roost {
namespace {

using namespace roost::testing;

TEST(Bodies, DroppedBoxComesToRestOnTheFloor) {
  Context ctx;
  Floor(ctx);
  Rigidbody* box = DynamicBox(ctx, "Box", vec3(0, 3, 0));
  // The fall of 2.5 units takes about 0.7 s, which leaves over 3 s to settle. The box is 1 unit
  // high, so its centre rests at 0.5.
  ctx.StepSeconds(4.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(mathf::Magnitude(box->velocity()), 0.05f);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 0.01f);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Context ctx;
  Floor(ctx);
  Rigidbody* pusher = DynamicBox(ctx, "Pusher", vec3(-3, 0.5f, 0));
  pusher->isKinematic = true;
  Rigidbody* crate = DynamicBox(ctx, "Crate", vec3(0, 0.5f, 0));
  ctx.StepFrames(5);
  for (int i = 0; i < 120; ++i) {
    // Moving before the step lets each step see the new place: 120 moves of 0.05 carry the pusher
    // 6 units, from x = -3 to 3.
    pusher->transform().SetPosition(pusher->transform().position() + vec3(0.05f, 0, 0));
    ctx.Step(1.0f / 60.0f);
  }
  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);  // nothing moved it but us
  // Both boxes are 1 unit wide, so a crate shoved ahead of the pusher ends with its centre near 4.
  EXPECT_GT(crate->transform().position().x, 3.0f);
}

TEST(Bodies, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    // The rows work out at 0.1, 0.2, 5 and 10: Force and Impulse divide by the mass of 2, Force
    // and Acceleration scale with the step length.
    float expectedSpeedAfterOneStep;  // force of 10 along x, one 0.02 s step
  } cases[] = {
      {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
      {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 2.0f, 10.0f},
  };
  for (const Case& c : cases) {
    Context ctx;
    Rigidbody* rb = DynamicSphere(ctx, "Ball", vec3(0));
    rb->useGravity = false;
    rb->mass = c.mass;
    rb->angularDrag = 0;
    ctx.Step(0.0f);  // starts the body without stepping physics
    rb->AddForce(vec3(10, 0, 0), c.mode);
    ctx.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeedAfterOneStep, 1e-3f) << static_cast<int>(c.mode);
    ctx.Step(0.02f);  // continuous forces last one step only
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeedAfterOneStep, 1e-3f) << static_cast<int>(c.mode);
  }
}

TEST(Bodies, ExplosionPushesNearBodiesHarderAndIgnoresBodiesOutOfRange) {
  Context ctx;
  // Without gravity any speed comes from the blast, so the body out of range can be held to
  // exactly zero.
  PhysicsWorld::Of(ctx).SetGravity(vec3(0));
  Rigidbody* near = DynamicSphere(ctx, "Near", vec3(2, 0, 0));
  Rigidbody* far = DynamicSphere(ctx, "Far", vec3(0, 0, 6));
  Rigidbody* out = DynamicSphere(ctx, "Out", vec3(-12, 0, 0));
  ctx.Step(0.0f);
  // The balls sit 2, 6 and 12 units from a blast of radius 10.
  for (Rigidbody* rb : {near, far, out}) rb->AddExplosionForce(50.0f, vec3(0), 10.0f, 0.0f, ForceMode::Impulse);
  ctx.Step(0.02f);
  float vNear = mathf::Magnitude(near->velocity()), vFar = mathf::Magnitude(far->velocity());
  EXPECT_GT(vNear, vFar);
  EXPECT_GT(vFar, 0.0f);
  EXPECT_EQ(mathf::Magnitude(out->velocity()), 0.0f);
  EXPECT_GT(near->velocity().x, 0.0f);  // away from the blast
  EXPECT_GT(far->velocity().z, 0.0f);
  // An upward modifier lifts what it throws.
  Rigidbody* lifted = DynamicSphere(ctx, "Lifted", vec3(3, 0, 0));
  ctx.Step(0.0f);
  // The ball is level with the blast centre, so its upward speed has to come from the modifier of
  // 2.
  lifted->AddExplosionForce(50.0f, vec3(0), 10.0f, 2.0f, ForceMode::Impulse);
  ctx.Step(0.02f);
  EXPECT_GT(lifted->velocity().y, 0.5f);
}

TEST(Bodies, ConstraintsGravitySwitchAndSleep) {
  Context ctx;
  Floor(ctx);
  Rigidbody* floating = DynamicBox(ctx, "Floating", vec3(0, 5, 0));
  floating->useGravity = false;
  Rigidbody* locked = DynamicBox(ctx, "Locked", vec3(4, 5, 0));
  locked->constraints = constraints::FreezePositionY | constraints::FreezeRotation;
  // One second of free fall would cover about 4.9 units, so a body still at y = 5 was really held.
  ctx.StepSeconds(1.0f);
  EXPECT_NEAR(floating->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(locked->transform().position().y, 5.0f, 1e-4f);
  locked->AddForce(vec3(0, 0, 50), ForceMode::Impulse);
  locked->AddTorque(vec3(0, 50, 0), ForceMode::Impulse);
  ctx.StepSeconds(0.5f);
  EXPECT_GT(locked->transform().position().z, 1.0f);
  EXPECT_NEAR(mathf::Angle(locked->transform().rotation(), mathf::kIdentity), 0.0f, 0.01f);
  // Switching gravity back on at run time lets it fall.
  floating->useGravity = true;
  ctx.StepSeconds(2.0f);
  EXPECT_NEAR(floating->transform().position().y, 0.5f, 0.05f);
  floating->Sleep();
  EXPECT_TRUE(floating->IsSleeping());
  // No step runs between these calls: adding a force has to wake the body at once.
  floating->AddForce(vec3(0, 100, 0), ForceMode::Impulse);
  EXPECT_FALSE(floating->IsSleeping());
}

TEST(Bodies, ChildCollidersMoveWithTheirBody) {
  Context ctx;
  Floor(ctx);
  GameObject* root = ctx.CreateObject("Dumbbell");
  root->transform().SetPosition(vec3(0, 2, 0));
  auto* rb = root->AddComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = ctx.CreateObject("End", &root->transform());
    end->transform().SetLocalPosition(vec3(x, 0, 0));
    end->AddComponent<SphereCollider>()->radius = 0.3f;
  }
  ctx.StepSeconds(3.0f);
  EXPECT_NEAR(rb->transform().position().y, 0.3f, 0.03f);
  // Both spheres hang on the Rigidbody of their parent, so they count as one body, and their
  // radius of 0.3 sets its rest height.
  EXPECT_EQ(PhysicsWorld::Of(ctx).dynamicBodyCount(), 1);
}

}  // namespace
}  // namespace roost
