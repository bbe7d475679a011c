#include <gtest/gtest.h>

#include "camera_input/base_camera.h"
#include "platform/render/camera.h"
#include "vehicle_fixture.h"
#include "vehicles/plane_controller.h"
#include "vehicles/rotate_objest.h"

using namespace roost;
using namespace roost::test;

namespace {

struct OfflinePlane : ::testing::Test {
  Game g{"Pilot"};
  PlaneController* plane = nullptr;
  float ground = 0.0f;
  void SetUp() override {
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    AddField(g);
    ContextScope s(*g.ctx);
    GameObject* o = g.net().Instantiate("Plane", kField + vec3(0, 1.05f, -300), mathf::kIdentity);
    ASSERT_NE(o, nullptr);
    plane = o->GetComponent<PlaneController>();
    ASSERT_NE(plane, nullptr);
    g.ctx->StepSeconds(1.0f);
    ground = Height();
  }
  bool Board() {
    ContextScope s(*g.ctx);
    CharacterMotor* m = g.me();
    m->PlaceAt(plane->transform().position() + vec3(4, 0, 0), mathf::kIdentity);
    m->myCar = plane;
    CarOrPlayerSwitcher::instance(*g.ctx)->EnterCar();
    return m->isInCar;
  }
  void Key(roost::Key k, bool down) {
    ContextScope s(*g.ctx);
    down ? g.ctx->Get<Input>().PressKey(k) : g.ctx->Get<Input>().ReleaseKey(k);
  }
  float Height() const { return plane->transform().position().y; }
  float Pitch() const { return plane->transform().forward().y; }  // positive nose up
  // Full throttle down the field, then the nose up for a second once it
  // has its take-off speed. Returns how far it ran on the ground.
  float TakeOff() {
    const vec3 from = plane->transform().position();
    Pedals(g, 1.0f);
    for (int i = 0; i < 600 && plane->Airspeed() < plane->takeoffSpeed; ++i) g.Frames(1);
    const float run = mathf::Distance(from, plane->transform().position());
    Key(Key::Space, true);
    g.ctx->StepSeconds(0.35f);
    Key(Key::Space, false);
    return run;
  }
};

}  // namespace

TEST_F(OfflinePlane, TakesOffAfterItsRunAndHoldsItsFlight) {
  ASSERT_TRUE(Board());
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  // The plane is chased from behind like a car (no camera at all would
  // leave the view where the pilot got in).
  EXPECT_EQ(sw->activeCamera(), sw->carCamera);
  EXPECT_TRUE(plane->physicsOn());
  EXPECT_TRUE(plane->propeller->enabled());

  // The run: it stays on its wheels while it gathers speed.
  Pedals(g, 1.0f);
  g.ctx->StepSeconds(1.0f);
  EXPECT_TRUE(plane->grounded);
  EXPECT_NEAR(Height(), ground, 0.3f);
  EXPECT_GT(plane->throttle, 0.5f);
  const float run = TakeOff();
  EXPECT_GE(plane->Airspeed(), plane->takeoffSpeed - 3.0f);
  EXPECT_GT(run, 10.0f);
  EXPECT_LT(run, 80.0f);  // the strips on the maps are longer

  // Climbing away, throttle left where it was.
  Pedals(g, 0.0f);
  g.ctx->StepSeconds(3.0f);
  EXPECT_FALSE(plane->grounded);
  EXPECT_GT(Height(), ground + 4.0f);
  // It holds its flight with nothing touched: no sinking, no stall.
  float lowest = Height();
  for (int i = 0; i < 600; ++i) {
    g.Frames(1);
    lowest = std::min(lowest, Height());
  }
  EXPECT_GT(lowest, ground + 4.0f);
  EXPECT_GT(plane->Airspeed(), plane->stallSpeed);
  EXPECT_LE(mathf::Magnitude(plane->body()->velocity()), plane->maxSpeed + 0.01f);
  EXPECT_EQ(plane->hp(), plane->maxHP);

  // A bank turns it: the left stick dips the left wing and swings the nose left.
  const float heading = plane->transform().eulerAngles().y;
  Pedals(g, 0.0f, -1.0f);
  g.ctx->StepSeconds(0.4f);
  EXPECT_LT(plane->Bank(), -15.0f);
  Pedals(g, 0.0f, 0.0f);
  g.ctx->StepSeconds(1.5f);
  EXPECT_LT(mathf::DeltaAngle(heading, plane->transform().eulerAngles().y), -10.0f);
  g.ctx->StepSeconds(3.0f);
  EXPECT_NEAR(plane->Bank(), 0.0f, 5.0f);  // the wings come level when let go
}

TEST_F(OfflinePlane, SlowerThanItsStallSpeedTheNoseDrops) {
  ASSERT_TRUE(Board());
  TakeOff();
  Pedals(g, 0.0f);
  g.ctx->StepSeconds(3.0f);
  ASSERT_GT(Height(), ground + 4.0f);
  // Throttle closed and the nose held up: the speed bleeds away.
  Pedals(g, -1.0f);
  Key(Key::Space, true);
  for (int i = 0; i < 900 && plane->Airspeed() >= plane->stallSpeed; ++i) g.Frames(1);
  Key(Key::Space, false);
  ASSERT_LT(plane->Airspeed(), plane->stallSpeed);
  ASSERT_FALSE(plane->grounded);
  const float pitch = Pitch();
  g.ctx->StepSeconds(0.5f);
  EXPECT_LT(Pitch(), pitch - 0.1f);
}

TEST_F(OfflinePlane, LeftInTheAirItComesDownBeforeItFreezes) {
  ASSERT_TRUE(Board());
  TakeOff();
  Pedals(g, 0.0f);
  g.ctx->StepSeconds(3.0f);
  ASSERT_GT(Height(), ground + 4.0f);
  GetOut(g);
  EXPECT_FALSE(plane->propeller->enabled());
  Weak<GameObject> o = &plane->gameObject();
  g.ctx->StepSeconds(40.0f);
  // Down on the field (or wrecked by the fall), never hanging in the sky.
  if (o.get()) {
    EXPECT_FALSE(plane->physicsOn());
    EXPECT_LT(Height(), ground + 2.0f);
  }
}

TEST(PlaneCar, ItsPropellerTurnsOnlyWhileSomeoneSitsInIt) {
  Game g{"Driver"};
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  AddField(g);
  CarController* car = SpawnCar(g, "PlaneCar", kField + vec3(0, 1, 0));
  ASSERT_NE(car, nullptr);
  auto* pc = dynamic_cast<PlaneCarController*>(car);
  ASSERT_NE(pc, nullptr);
  ASSERT_NE(pc->rotor, nullptr);
  g.ctx->StepSeconds(1.0f);
  EXPECT_FALSE(pc->rotor->enabled());
  const quat still = pc->rotor->transform().localRotation();
  g.Frames(10);
  EXPECT_EQ(pc->rotor->transform().localRotation(), still);

  ASSERT_TRUE(GetIn(g, car));
  EXPECT_TRUE(pc->rotor->enabled());
  g.Frames(10);
  EXPECT_NE(pc->rotor->transform().localRotation(), still);
  // It drives like a car.
  Pedals(g, 1.0f);
  g.ctx->StepSeconds(2.0f);
  EXPECT_GT(Speed(car), 3.0f);
  Pedals(g, 0.0f);

  GetOut(g);
  g.Frames(2);
  EXPECT_FALSE(pc->rotor->enabled());
}
