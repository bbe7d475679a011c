/*
 * Checks the car's driving, freezing, cameras, damage, tyre marks and network stream in an offline
 * game, with no window. The OfflineCar tests share a fixture that spawns a sedan on an added
 * field; they put the player in with GetIn(), set the inputs, step the game's time and then read
 * the state. The buffer test needs only a bare Context, and the stream test builds a game of its
 * own. Effects of a call are often read a few frames later, so the steps between an action and its
 * check matter.
 */
#include <gtest/gtest.h>

#include "camera_input/fps_camera.h"
#include "camera_input/killer_camera.h"
#include "character/character_motor.h"
#include "core/data_model.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/render/trail_renderer.h"
#include "vehicle_fixture.h"
#include "vehicles/car_camera.h"
#include "vehicles/car_clone_assist.h"
#include "vehicles/smooth_move.h"
#include "vehicles/tyre_marks.h"

using namespace roost;
using namespace roost::test;

namespace {

// A fresh game and car for each test. The fatal checks in SetUp() keep the test body from running
// with a null car.
struct OfflineCar : ::testing::Test {
  Game g{"Driver"};
  CarController* car = nullptr;
  void SetUp() override {
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    AddField(g);
    car = SpawnCar(g, "Sedan", kField + vec3(0, 1.0f, 0));
    ASSERT_NE(car, nullptr);
    // The car is spawned one unit above the field; this second lets it drop and settle.
    g.ctx->StepSeconds(1.0f);
  }
  void Seconds(float s) { g.ctx->StepSeconds(s); }
};

}  // namespace

TEST_F(OfflineCar, ParkedCarKeepsStillAndFreezesWhileADriverWithoutInputHoldsIt) {
  struct Case {
    const char* name;
    bool driver;
  } cases[] = {{"nobody in it", false}, {"a driver, hands off", true}};
  // The order counts, because both cases use the same car: first empty, then with a driver who
  // stays in.
  for (const Case& c : cases) {
    if (c.driver) { ASSERT_TRUE(GetIn(g, car)) << c.name; }
    Seconds(1.0f);
    // Taken after a further second, so that any stir from getting in is not measured as drift.
    const vec3 rest = car->transform().position();
    Seconds(10.0f);
    EXPECT_LT(mathf::Distance(car->transform().position(), rest), 0.01f) << c.name;
    // Nobody at the wheel: physics sleeps after the idle wait.
    EXPECT_EQ(car->physicsOn(), c.driver) << c.name;
  }
}

TEST_F(OfflineCar, FullThrottleReachesTopSpeedAndTheBrakeStopsIt) {
  ASSERT_TRUE(GetIn(g, car));
  EXPECT_TRUE(car->physicsOn());
  Pedals(g, 1.0f);
  float top = 0.0f;
  // Twelve seconds at 60 frames each. The peak is noted every frame, since the last speed alone
  // would hide an overshoot on the way.
  for (int i = 0; i < 12 * 60; ++i) {
    g.Frames(1);
    top = std::max(top, Speed(car));
  }
  // Held at the configured top speed, not past it.
  EXPECT_NEAR(Speed(car), car->maxSpeed, 0.1f * car->maxSpeed);
  // With a maxSpeed of 30, say, the final speed must lie within 27 to 33, and the peak must stay
  // below 30.5.
  EXPECT_LT(top, car->maxSpeed + 0.5f);

  Pedals(g, -1.0f);
  float braking = 0.0f;
  // Uses the signed forward speed, so the loop also ends if the car starts to roll backwards; the
  // 20 second limit ends it when the brake does nothing.
  while (car->vp->forwardSpeed() > 0.3f && braking < 20.0f) {
    g.Frames(1);
    braking += 1.0f / 60.0f;
  }
  EXPECT_LT(braking, 8.0f);
  // The lower bound catches a car that stops dead instead of braking.
  EXPECT_GT(braking, 1.0f);
}

TEST_F(OfflineCar, TheCarBrakesItselfWhenTheDriverLeavesAndStaysFrozenAfter) {
  ASSERT_TRUE(GetIn(g, car));
  Pedals(g, 1.0f);
  Seconds(4.0f);
  // Makes sure there is speed to lose; a slow car would pass the checks below without any braking.
  ASSERT_GT(Speed(car), 8.0f);
  Pedals(g, 0.0f);
  GetOut(g);
  ASSERT_FALSE(g.me()->isInCar);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(car->vp->handBrakeInput, CarController::kDriverlessBrake);
  EXPECT_FLOAT_EQ(car->vp->accelInput, 0.0f);
  // With the 0.1 seconds above this makes 4.6 since the leave, just past the four after which the
  // car freezes.
  Seconds(4.5f);
  EXPECT_LT(Speed(car), 0.3f);
  EXPECT_FALSE(car->physicsOn());  // frozen four seconds after the leave
  const vec3 parked = car->transform().position();
  Seconds(5.0f);
  EXPECT_LT(mathf::Distance(car->transform().position(), parked), 0.01f);
}

TEST_F(OfflineCar, TheSwitcherGivesTheCarCameraAndBackTheOnFootOne) {
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(sw->carCamera, nullptr);
  for (bool third : {false, true}) {
    // Toggles only when the current mode is not the wanted one: wanting first person while the
    // third-person camera is active gives false != true, so it switches.
    if (third != (sw->activeCamera() == static_cast<BaseCamera*>(sw->tpsCamera))) {
      ContextScope s(*g.ctx);
      sw->TottleCameras();
    }
    // Remembered so that getting out can be checked to return this very camera, in both modes.
    BaseCamera* foot = sw->activeCamera();
    ASSERT_TRUE(GetIn(g, car));
    EXPECT_EQ(sw->activeCamera(), sw->carCamera);
    EXPECT_TRUE(sw->carCamera->enabled());
    EXPECT_FALSE(foot->enabled());
    EXPECT_EQ(sw->wasTPSBeforeVehicle, third);
    g.Frames(30);
    GetOut(g);
    g.Frames(2);
    EXPECT_EQ(sw->activeCamera(), foot) << "third person " << third;
    EXPECT_FALSE(sw->carCamera->enabled());
  }
}

TEST_F(OfflineCar, DamageTruncatesFireStartsAt30PercentAndTheCrashThrowsTheDriverOut) {
  ASSERT_TRUE(GetIn(g, car));
  CharacterMotor* me = g.me();
  const float max = car->maxHP;
  ContextScope s(*g.ctx);
  struct Hit {
    float amount;
    float hpAfter;
    bool fire;
  } hits[] = {
      {0.9f, max, false},                       // a graze truncates to nothing
      {-50.0f, max, false},                     // no healing through damage
      {10.7f, max - 10, false},                 // toward zero
      {max * 0.6f - 10.0f, max * 0.4f, false},  // 40 % left
      {max * 0.1f, max * 0.3f, true},           // 30 %: it burns
  };
  // The hits add up on one car. With a maxHP of 100 they leave 100, 100, 90, 40 and 30, and only
  // the last one sets it on fire.
  for (const Hit& h : hits) {
    car->ApplyDamage(h.amount, 0);
    g.Frames(1);
    EXPECT_FLOAT_EQ(car->hp(), h.hpAfter) << h.amount;
    EXPECT_EQ(car->hasFire(), h.fire) << h.amount;
  }
  // Two hits that together pass the rest: one crash, one credit.
  const int expBefore = DataModel::PlayerExp();
  // From 30 % left, the first hit leaves 10 %, the second uses up the rest and the third strikes a
  // car already crashed, which must not earn the points again.
  car->ApplyDamage(max * 0.2f, me->ViewId());
  car->ApplyDamage(max * 0.2f, me->ViewId());
  car->ApplyDamage(max * 0.2f, me->ViewId());
  EXPECT_EQ(car->hp(), 0.0f);
  EXPECT_TRUE(car->crashed);
  g.Frames(2);
  EXPECT_FALSE(me->isInCar);
  EXPECT_TRUE(me->IsAlive());
  // The driver comes out with full health: the crash itself costs nothing.
  EXPECT_EQ(me->playerInfo.hitPoints, static_cast<float>(me->playerInfo.max_hp));
  EXPECT_EQ(DataModel::PlayerExp(), expBefore + car->expPoints);
  // Taken while the car still exists; its view is gone by the last check, so the car pointer must
  // not be used there.
  const int32_t id = car->HudViewId();
  g.ctx->StepSeconds(2.0f);
  EXPECT_NE(g.net().FindView(id), nullptr);  // still burning out
  g.ctx->StepSeconds(1.0f);
  EXPECT_EQ(g.net().FindView(id), nullptr);
}

TEST(SmoothMoveBuffer, KeepsFourRecordsAndNeverGuessesPastTheNewest) {
  Context ctx;
  GameObject* o = ctx.CreateObject("Clone");
  auto* sm = o->AddComponent<SmoothMove>();
  // Pushed straight into the buffer, record i at x = i and time i, so the loop below has to trim
  // by hand. Records 2 to 5 remain.
  for (int i = 0; i < 6; ++i) sm->BufferedPositions.push_back({vec3(float(i), 0, 0), mathf::kIdentity, double(i)});
  while (sm->BufferedPositions.size() > SmoothMove::kMaxRecords)
    sm->BufferedPositions.erase(sm->BufferedPositions.begin());
  struct Case {
    double at;
    float x;
  } cases[] = {{0.0, 2.0f}, {2.5, 2.5f}, {4.25, 4.25f}, {5.0, 5.0f}, {9.0, 5.0f}};
  for (const Case& c : cases) {
    vec3 p;
    quat r;
    ASSERT_TRUE(sm->Sample(c.at, p, r));
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.at;
  }
  // The buffer is already full, so this shows that AddStreamPack() drops an old record by itself.
  sm->AddStreamPack(vec3(9, 0, 0), mathf::kIdentity);
  EXPECT_EQ(sm->BufferedPositions.size(), SmoothMove::kMaxRecords);
}

TEST_F(OfflineCar, TheChaseCameraSitsBehindAndAboveAndLooksBackInBackView) {
  ASSERT_TRUE(GetIn(g, car));
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  auto* cam = dynamic_cast<CarCamera*>(sw->carCamera);
  ASSERT_NE(cam, nullptr);
  struct Case {
    const char* name;
    bool back;
    float along;  // car-frame z of the camera, in units of the distance behind
  } cases[] = {{"behind", false, -1.0f}, {"back view", true, 1.0f}};
  for (const Case& c : cases) {
    {
      ContextScope s(*g.ctx);
      c.back ? cam->EnterBackViewMode() : cam->OutFromBackViewMode();
    }
    // Time for the camera to settle in its new place before it is measured.
    Seconds(4.0f);
    const CarCamParams& p = cam->camParams;
    // Measured in the car's own frame, so its heading does not matter. With a distance of 6, z
    // should be near -6 from behind and near 6 in the back view.
    const vec3 local = car->transform().InverseTransformPoint(Camera::main(*g.ctx)->transform().position());
    EXPECT_NEAR(local.z, c.along * p.diastance, 0.3f) << c.name;
    EXPECT_NEAR(local.y, p.height, 0.3f) << c.name;
    EXPECT_NEAR(local.x, 0.0f, 0.3f) << c.name;
    // It looks along the car (or back along it), pitched down by the angle.
    const vec3 fwd = Camera::main(*g.ctx)->transform().forward();
    // The sign turns the back view round so one bound serves both cases. A dot product above 0.9
    // allows about 25 degrees, which leaves room for the downward pitch.
    EXPECT_GT(glm::dot(fwd, car->transform().forward()) * (c.back ? -1.0f : 1.0f), 0.9f) << c.name;
  }
}

TEST_F(OfflineCar, DeathAtTheWheelLeavesTheCarAndRespawnGivesTheOnFootControlsBack) {
  ASSERT_TRUE(GetIn(g, car));
  CharacterMotor* me = g.me();
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  // The on-foot camera from before the death, which the respawn has to bring back.
  BaseCamera* foot = sw->footCamera();
  {
    ContextScope s(*g.ctx);
    // Far more damage than the player has health, so one call is enough to kill.
    me->DamageRPC(10000.0f, 0);
  }
  g.Frames(2);
  EXPECT_FALSE(me->IsAlive());
  EXPECT_FALSE(me->isInCar);
  EXPECT_FALSE(car->isBusyByPlayer);
  EXPECT_FALSE(sw->carCamera->enabled());
  EXPECT_EQ(sw->activeCamera(), static_cast<BaseCamera*>(sw->killerCamera));
  // The leave heard after the death does not stand the body back up.
  EXPECT_FALSE(me->capsule()->enabled());
  {
    ContextScope s(*g.ctx);
    me->Respawn();
  }
  g.ctx->StepSeconds(1.0f);
  EXPECT_TRUE(me->IsAlive());
  EXPECT_EQ(sw->activeCamera(), foot);
  EXPECT_TRUE(car->AreFreeForSitting());
}

TEST_F(OfflineCar, LeavingTheKillerCameraAlwaysBringsThePlayerBackInFirstPerson) {
  CharacterMotor* me = g.me();
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  {
    ContextScope s(*g.ctx);
    // Makes the mode before the death differ from the expected one, so ending in first person
    // cannot be a mere return to the old camera.
    sw->TottleCameras();  // third person before the death
    me->DamageRPC(10000.0f, 0);
  }
  g.Frames(2);
  ASSERT_FALSE(me->IsAlive());
  ASSERT_EQ(sw->activeCamera(), static_cast<BaseCamera*>(sw->killerCamera));
  {
    ContextScope s(*g.ctx);
    sw->DisableKillerCamera(false);  // without respawn, and still back
  }
  g.ctx->StepSeconds(1.0f);
  EXPECT_TRUE(me->IsAlive());
  EXPECT_EQ(sw->activeCamera(), static_cast<BaseCamera*>(sw->fpsCamera));
  EXPECT_FALSE(sw->killerCamera->enabled());
}

TEST_F(OfflineCar, ASlideLeavesMarksAndScreechesAndStraightDrivingLeavesNone) {
  auto* marks = car->gameObject().GetComponent<TyreMarks>();
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(marks->tyreCount(), 2);
  ASSERT_NE(marks->screech, nullptr);
  ASSERT_TRUE(GetIn(g, car));
  // Adds up the points of the trails under the car, so zero means that no mark was laid.
  auto laid = [&] {
    int n = 0;
    for (auto* t : car->gameObject().GetComponentsInChildren<TrailRenderer>(true)) n += t->positionCount();
    return n;
  };
  Pedals(g, 1.0f);
  bool slid = false;
  for (int i = 0; i < 200; ++i) {
    g.Frames(1);
    // Gathered over the frames, because a slide may last only a moment and be over by the end of
    // the loop.
    slid = slid || marks->sliding(0) || marks->sliding(1);
  }
  EXPECT_FALSE(slid) << "straight ahead the tyres roll";
  EXPECT_EQ(laid(), 0);
  // Full lock with the hand brake at speed: the back steps out.
  Pedals(g, 0.0f, 1.0f);
  {
    ContextScope s(*g.ctx);
    g.ctx->Get<Input>().PressKey(Key::Space);
  }
  bool screeched = false;
  // Space stays down for this whole second. The flag slid was just checked to be false, so a true
  // value now comes from this part.
  for (int i = 0; i < 60; ++i) {
    g.Frames(1);
    slid = slid || marks->sliding(0) || marks->sliding(1);
    screeched = screeched || marks->screech->isPlaying();
  }
  EXPECT_TRUE(slid);
  EXPECT_TRUE(screeched);
  EXPECT_GT(laid(), 4);
}

TEST(CarStream, WritesPoseSteerAndSignedSpeedInOrderAndDropsPosesThatAreNotPlaces) {
  Game g{"Reader"};
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  AddField(g);
  CarController* car = SpawnCar(g, "Sedan", kField + vec3(0, 1, 0));
  ASSERT_NE(car, nullptr);
  g.ctx->StepSeconds(0.5f);
  ContextScope s(*g.ctx);
  // Reversing: no throttle, the brake held.
  car->vp->accelInput = 0.0f;
  car->vp->brakeInput = 1.0f;
  // Set directly on the car, with no frame stepped before the write, so the stream must carry
  // exactly this value.
  car->vp->steerInput = -0.5f;
  car->body()->SetVelocity(vec3(0, 0, -3));
  net::StreamWriter w;
  car->OnSerializeWrite(w);
  wire::Array values = w.Take();
  net::StreamReader r(values, 1, 0.0);
  vec3 pos;
  quat rot;
  float steer = 0, speed = 0;
  // Read in the order written; a missing or mistyped value would show in failed().
  r >> pos >> rot >> steer >> speed;
  ASSERT_FALSE(r.failed());
  EXPECT_EQ(pos, car->transform().position());
  EXPECT_FLOAT_EQ(steer, -0.5f);
  EXPECT_LT(speed, 0.0f);  // squared, negated while reversing

  const float nan = std::nanf("");
  struct Case {
    const char* name;
    vec3 pos;
    quat rot;
    bool kept;
  } cases[] = {{"a place", vec3(1, 2, 3), mathf::kIdentity, true},
               {"not a number", vec3(nan, 0, 0), mathf::kIdentity, false},
               {"no rotation", vec3(1, 2, 3), quat(0, 0, 0, 0), false},
               {"endless", vec3(INFINITY, 0, 0), mathf::kIdentity, false}};
  for (const Case& c : cases) {
    // Emptied for each case, so the size afterwards is one for a kept pose and zero for a dropped
    // one.
    car->smoothMove->Clear();
    net::StreamWriter cw;
    // The same four fields in the same order as OnSerializeWrite(), with steer and speed at zero.
    cw << c.pos << c.rot << 0.0f << 0.0f;
    wire::Array v = cw.Take();
    net::StreamReader cr(v, 2, 0.0);
    car->OnSerializeRead(cr);
    EXPECT_EQ(car->smoothMove->BufferedPositions.size(), c.kept ? 1u : 0u) << c.name;
  }
}
