/*
 * Drives a simulated car through the physics world and checks how it moves: speeding up, braking,
 * steering, reversing, standing still and turning while weightless. Car builds the body and its
 * four wheels, Drive sets the controls and lets time pass, and the tests then read position, speed
 * and wheel state. The controls stay set after Drive returns, so a later step goes on with the
 * last values. The tests on the ground let the car settle for a second before they measure.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/wheeled_vehicle.h"

namespace roost {
namespace {

using namespace roost::testing;

// A 1200 kg car facing +z with rear-wheel drive and front steering.
WheeledVehicle* Car(Context& ctx, vec3 pos) {
  GameObject* car = ctx.CreateObject("Car");
  car->transform().SetPosition(pos);
  car->AddComponent<BoxCollider>()->size = vec3(1.8f, 0.6f, 4.0f);
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1200.0f;
  rb->centerOfMass = vec3(0, -0.3f, 0);
  auto* v = car->AddComponent<WheeledVehicle>();
  // Wheels are made left front, left rear, right front, right rear. The first test depends on this
  // order: it reads the steering angle from wheels()[0] and the driven wheel's rpm from
  // wheels()[1].
  for (float x : {-0.85f, 0.85f}) {
    for (float z : {1.3f, -1.3f}) {
      GameObject* pivot = ctx.CreateObject("Wheel", &car->transform());
      // With the body at y 0.9 this pivot stands at 0.55, so a wheel of radius 0.35 starts with
      // its lowest point at 0.2.
      pivot->transform().SetLocalPosition(vec3(x, -0.35f, z));
      auto* w = pivot->AddComponent<VehicleWheel>();
      w->radius = 0.35f;
      w->steer = z > 0;
      w->drive = z < 0;
      w->handBrake = z < 0;
      ctx.CreateObject("Model", &pivot->transform());
    }
  }
  return v;
}

struct Inputs {
  float accel, brake, steer, handBrake;
  float seconds;
};

void Drive(Context& ctx, WheeledVehicle* v, const Inputs& d) {
  v->accelInput = d.accel;
  v->brakeInput = d.brake;
  v->steerInput = d.steer;
  v->handBrakeInput = d.handBrake;
  ctx.StepSeconds(d.seconds);
}

TEST(Vehicle, AcceleratesBrakesAndTurnsTheWayTheWheelIsTurned) {
  Context ctx;
  Floor(ctx, 400.0f);
  WheeledVehicle* car = Car(ctx, vec3(0, 0.9f, 0));
  Drive(ctx, car, Inputs{0, 0, 0, 0, 1.0f});
  ASSERT_EQ(car->wheels().size(), 4u);
  for (VehicleWheel* w : car->wheels()) EXPECT_TRUE(w->isGrounded());

  Drive(ctx, car, Inputs{1, 0, 0, 0, 4.0f});
  const float fast = car->forwardSpeed();
  EXPECT_GT(fast, 8.0f);
  EXPECT_GT(car->transform().position().z, 10.0f);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.3f);
  EXPECT_GT(car->gear(), 1);  // the gearbox shifted up
  EXPECT_GT(car->wheels()[1]->rpm(), 100.0f);

  // Full brake stops it well within four seconds (it would reverse after).
  car->accelInput = 0.0f;
  car->brakeInput = 1.0f;
  float braking = 0.0f;
  // The ten second bound ends the loop if the car never slows down, so a failure is reported
  // instead of hanging the test.
  while (car->forwardSpeed() > 0.5f && braking < 10.0f) {
    ctx.Step(1.0f / 60.0f);
    braking += 1.0f / 60.0f;
  }
  EXPECT_LT(braking, 4.0f);
  EXPECT_GT(braking, 1.0f);

  // From a standstill, negative steering turns left (toward -x).
  Drive(ctx, car, Inputs{0, 0, 0, 1, 2.0f});
  // Taken after the hand brake has held the car, so the distance from the earlier drive does not
  // count toward the turn.
  vec3 start = car->transform().position();
  Drive(ctx, car, Inputs{1, 0, -1, 0, 3.0f});
  vec3 moved = car->transform().position() - start;
  EXPECT_LT(moved.x, -2.0f);
  EXPECT_GT(moved.z, 1.0f);
  EXPECT_LT(car->wheels()[0]->steerAngle(), -20.0f);
  // A signed difference from 0 makes a left turn negative even if the heading is given as 330
  // rather than -30.
  EXPECT_LT(mathf::DeltaAngle(0.0f, car->transform().eulerAngles().y), -20.0f);
}

TEST(Vehicle, HoldingTheBrakeAtAStandstillReverses) {
  Context ctx;
  Floor(ctx, 400.0f);
  WheeledVehicle* car = Car(ctx, vec3(0, 0.9f, 0));
  Drive(ctx, car, Inputs{0, 0, 0, 0, 1.0f});
  Drive(ctx, car, Inputs{0, 1, 0, 0, 2.0f});
  EXPECT_TRUE(car->reversing());
  EXPECT_LT(car->forwardSpeed(), -1.0f);
  EXPECT_LT(car->transform().position().z, -0.5f);
}

TEST(Vehicle, ParkedCarStaysPut) {
  struct Case {
    const char* name;
    float handBrake;
    float floorDegrees;
  } cases[] = {{"no input", 0.0f, 0.0f}, {"hand brake", 0.8f, 0.0f}, {"hand brake on a gentle slope", 0.8f, 4.0f}};
  for (const Case& c : cases) {
    Context ctx;
    // A negative angle about x raises the floor toward +z, so on the slope the car stands nose
    // uphill.
    StaticBox(ctx, "Floor", vec3(0, -0.5f, 0), vec3(100, 1, 100), mathf::Euler(-c.floorDegrees, 0, 0));
    WheeledVehicle* car = Car(ctx, vec3(0, 0.9f, 0));
    car->handBrakeInput = c.handBrake;
    ctx.StepSeconds(1.0f);
    vec3 rest = car->transform().position();
    ctx.StepSeconds(10.0f);
    EXPECT_LT(mathf::Distance(car->transform().position(), rest), 0.01f) << c.name;
    EXPECT_TRUE(car->parked()) << c.name;
  }
}

TEST(Vehicle, PitchAndYawInputsTurnTheBody) {
  Context ctx;
  // Without gravity or a floor the wheels touch nothing and the torque alone turns the body.
  // pitchTorque is set but pitchInput is not, so the spin about x must stay near zero.
  PhysicsWorld::Of(ctx).SetGravity(vec3(0));
  WheeledVehicle* craft = Car(ctx, vec3(0, 50, 0));
  craft->pitchTorque = 3000.0f;
  craft->yawTorque = 3000.0f;
  craft->yawInput = 1.0f;
  ctx.StepSeconds(1.0f);
  Rigidbody* rb = craft->gameObject().GetComponent<Rigidbody>();
  EXPECT_GT(rb->angularVelocity().y, 0.2f);  // turns right
  EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 0.05f);
}

}  // namespace
}  // namespace roost
