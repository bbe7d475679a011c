// At the wheel of the car parked on Village, in third person, at 1280 x 720:
// the chase camera behind the car with the driver showing over the doors,
// the car's controls instead of the on-foot ones. With
// ROOST_KEEP_SHOTS=<folder> the pictures are kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "boot/game_boot.h"
#include "camera_input/base_camera.h"
#include "camera_input/car_or_player_switcher.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"
#include "vehicles/car_controller.h"
#include "vehicles/plane_controller.h"
#include "vehicles/vehicle.h"

using namespace roost;

namespace {

// Each test gets its own game and window, enters a vehicle, holds input for a fixed number of
// frames and takes pictures. The pictures are not compared with anything: Shoot() checks only that
// they were written and can be loaded, and the state of the game is checked separately.
class VehicleScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown() still runs; Close() copes with
    // the window that was never made.
    if (!Open(1280, 720, "KoKoKo")) GTEST_SKIP() << "no display";
    ContextScope s(*ctx);
  }
  void TearDown() override { Close(); }
};

}  // namespace

TEST_F(VehicleScreens, AtTheWheelOfTheVillageCarInThirdPerson) {
  CharacterMotor* me = PlayOffline(GameMode::Sandbox, MapID::Village);
  ASSERT_NE(me, nullptr);
  CarController* car = nullptr;
  {
    ContextScope s(*ctx);
    if (GameObject* g = ctx->Find("Vehicles/Sedan0")) car = g->GetComponent<CarController>();
    // A fatal check leaves the test at once, so the lines below can use the pointer freely.
    ASSERT_NE(car, nullptr);
    CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx);
    sw->TottleCameras();  // third person before getting in
    me->PlaceAt(car->transform().position() + car->transform().right() * 2.5f, mathf::kIdentity);
    // The test names the vehicle itself, before EnterCar(); the check on isInCar then shows
    // whether the driver got in.
    me->myCar = car;
    sw->EnterCar();
    ASSERT_TRUE(me->isInCar);
    EXPECT_EQ(sw->activeCamera(), sw->carCamera);
    // Both axes have to hold through the 90 frames below, 1.5 seconds at 60 a second, until the
    // next block sets them to zero.
    ctx->Get<Input>().SetAxis("Vertical", 0.6f);
    ctx->Get<Input>().SetAxis("Horizontal", 0.15f);
  }
  Frames(90);
  Shoot("village_car_driving");
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().SetAxis("Vertical", 0.0f);
    ctx->Get<Input>().SetAxis("Horizontal", 0.0f);
  }
  // Two seconds with the axes at zero before the second picture.
  Frames(120);
  Shoot("village_car_parked");
  ContextScope s(*ctx);
  EXPECT_TRUE(me->isInCar);
}

// Space is held for 200 frames, about 3.3 seconds, and the picture comes half a second after its
// release.
TEST_F(VehicleScreens, AHelicopterInTheAirOverVillage) {
  CharacterMotor* me = PlayOffline(GameMode::Sandbox, MapID::Village);
  ASSERT_NE(me, nullptr);
  {
    ContextScope s(*ctx);
    GameObject* heli = ctx->Find("Vehicles/Heli3");
    ASSERT_NE(heli, nullptr);
    me->PlaceAt(heli->transform().position() + vec3(3, 0, 0), mathf::kIdentity);
    // Looks for the component by its base class, so the test need not know the concrete type. If
    // none matched, myCar would stay as it was.
    for (auto& c : heli->components())
      if (auto* v = dynamic_cast<Vehicle*>(c.get())) me->myCar = v;
    CarOrPlayerSwitcher::instance(*ctx)->EnterCar();
    ASSERT_TRUE(me->isInCar);
    ctx->Get<Input>().PressKey(Key::Space);
    ctx->Get<Input>().SetAxis("Vertical", 0.6f);
    ctx->Get<Input>().SetAxis("Horizontal", 0.2f);
  }
  Frames(200);
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().ReleaseKey(Key::Space);
  }
  Frames(30);
  Shoot("village_heli_flying");
}

// The axes stay set while the picture is taken, so it shows the horse under way, 80 frames after
// the start.
TEST_F(VehicleScreens, AHorseRideOnPlains) {
  CharacterMotor* me = PlayOffline(GameMode::Sandbox, MapID::Plains);
  ASSERT_NE(me, nullptr);
  {
    ContextScope s(*ctx);
    GameObject* horse = ctx->Find("Vehicles/Horse4");
    ASSERT_NE(horse, nullptr);
    me->PlaceAt(horse->transform().position() + vec3(2.5f, 0, 0), mathf::kIdentity);
    for (auto& c : horse->components())
      if (auto* v = dynamic_cast<Vehicle*>(c.get())) me->myCar = v;
    CarOrPlayerSwitcher::instance(*ctx)->EnterCar();
    ASSERT_TRUE(me->isInCar);
    ctx->Get<Input>().SetAxis("Vertical", 1.0f);
    ctx->Get<Input>().SetAxis("Horizontal", 0.3f);
  }
  Frames(80);
  Shoot("plains_horse_ride");
}

// Runs in stages: throttle on the ground, Space once the plane is fast enough, two seconds of
// flight, then a short bank before the second picture.
TEST_F(VehicleScreens, ThePlaneInFlightOverPlains) {
  CharacterMotor* me = PlayOffline(GameMode::Sandbox, MapID::Plains);
  ASSERT_NE(me, nullptr);
  PlaneController* plane = nullptr;
  {
    ContextScope s(*ctx);
    GameObject* o = ctx->Find("Vehicles/Plane6");
    ASSERT_NE(o, nullptr);
    // Fetched by its own type, since the test reads the plane's airspeed, take-off speed and
    // grounded flag.
    plane = o->GetComponent<PlaneController>();
    ASSERT_NE(plane, nullptr);
    me->PlaceAt(o->transform().position() + vec3(6, 0, 0), mathf::kIdentity);
    me->myCar = plane;
    CarOrPlayerSwitcher::instance(*ctx)->EnterCar();
    ASSERT_TRUE(me->isInCar);
    ctx->Get<Input>().SetAxis("Vertical", 1.0f);  // the throttle open down the strip
  }
  Frames(60);
  Shoot("plains_plane_take_off_run");
  // Goes on as soon as the take-off speed is reached, or after 600 frames (10 seconds), so a plane
  // that stays too slow fails the checks at the end instead of hanging the test.
  for (int i = 0; i < 600 && plane->Airspeed() < plane->takeoffSpeed; ++i) Frames(1);
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().SetAxis("Vertical", 0.0f);
    ctx->Get<Input>().PressKey(Key::Space);
  }
  // Space stays down for 12 frames, a fifth of a second.
  Frames(12);
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().ReleaseKey(Key::Space);
  }
  Frames(120);
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().SetAxis("Horizontal", -0.6f);  // a bank to the left, over the meadow
  }
  Frames(25);
  Shoot("plains_plane_flying");
  ContextScope s(*ctx);
  EXPECT_FALSE(plane->grounded);
  // Being off the ground would also be true of a short hop; the height asks for a real climb.
  EXPECT_GT(plane->transform().position().y, 6.0f);
}
