/*
 * Rides a horse offline and checks its pace, turning and camera, each phase starting from the
 * state the last one left. SetUp spawns the animal and lets a second pass, Mount seats the player,
 * and Pedals then supplies throttle and steering until the rider gets out.
 */
#include <gtest/gtest.h>

#include "camera_input/base_camera.h"
#include "platform/render/camera.h"
#include "vehicle_fixture.h"
#include "vehicles/horse_controller.h"

using namespace roost;
using namespace roost::test;

namespace {

struct OfflineHorse : ::testing::Test {
  Game g{"Rider"};
  HorseController* horse = nullptr;
  void SetUp() override {
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    AddField(g);
    ContextScope s(*g.ctx);
    GameObject* o = g.net().Instantiate("Horse", kField + vec3(0, 0.2f, 0), mathf::kIdentity);
    ASSERT_NE(o, nullptr);
    horse = o->GetComponent<HorseController>();
    ASSERT_NE(horse, nullptr);
    g.ctx->StepSeconds(1.0f);
  }
  bool Mount() {
    ContextScope s(*g.ctx);
    CharacterMotor* m = g.me();
    m->PlaceAt(horse->transform().position() + vec3(2.5f, 0, 0), mathf::kIdentity);
    m->myCar = horse;
    CarOrPlayerSwitcher::instance(*g.ctx)->EnterCar();
    return m->isInCar;
  }
  // Drops the height so that only ground covered counts towards the speed.
  vec3 Flat(vec3 v) const { return vec3(v.x, 0, v.z); }
};

}  // namespace

TEST_F(OfflineHorse, KeepsItsTopSpeedTurnsTheOtherWayBackingUpAndRunsOnlyWhenMoving) {
  ASSERT_TRUE(Mount());
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  EXPECT_EQ(sw->activeCamera(), sw->horseCamera);
  g.ctx->StepSeconds(0.5f);
  EXPECT_EQ(horse->moveK, 0.0f);

  Pedals(g, 1.0f);
  g.ctx->StepSeconds(1.0f);
  vec3 from = horse->transform().position();
  g.ctx->StepSeconds(2.0f);
  // With a maxSpeed of 8, the two seconds must cover 15.4 to 16.6 units.
  EXPECT_NEAR(mathf::Magnitude(Flat(horse->transform().position() - from)) / 2.0f, horse->maxSpeed, 0.3f);
  EXPECT_EQ(horse->moveK, 1.0f);
  // The camera rides behind and above.
  const vec3 cam = Camera::main(*g.ctx)->transform().position();
  // A negative projection on forward means behind; the camera must be more than 3 units back.
  EXPECT_LT(glm::dot(cam - horse->transform().position(), horse->transform().forward()), -3.0f);

  // Brake with right steer: it backs up turning left.
  const float yaw = horse->transform().eulerAngles().y;
  Pedals(g, -1.0f, 1.0f);
  g.Frames(30);
  // DeltaAngle gives the signed shortest turn, so going from 10 to 340 counts as -30 and not 330.
  EXPECT_LT(mathf::DeltaAngle(yaw, horse->transform().eulerAngles().y), -20.0f);

  Pedals(g, 0.0f, 0.0f);
  g.ctx->StepSeconds(0.5f);
  EXPECT_EQ(horse->moveK, 0.0f);
  GetOut(g);
  g.Frames(2);
  EXPECT_FALSE(g.me()->isInCar);
  EXPECT_EQ(sw->activeCamera(), sw->footCamera());
}
