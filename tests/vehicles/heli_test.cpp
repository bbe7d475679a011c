/*
 * Flies a helicopter offline with a single local player and compares its motion with the
 * controller's own speed settings. The fixture spawns the craft and gives it a second to settle,
 * Board seats the player, and the test then runs one continuous flight. Its phases build on each
 * other: the height kept after the climb is the reference for both the hover and the forward run.
 */
#include <gtest/gtest.h>

#include "camera_input/base_camera.h"
#include "platform/render/camera.h"
#include "vehicle_fixture.h"
#include "vehicles/helicopter_controller.h"

using namespace roost;
using namespace roost::test;

namespace {

struct OfflineHeli : ::testing::Test {
  Game g{"Pilot"};
  HelicopterController* heli = nullptr;
  void SetUp() override {
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    AddField(g);
    ContextScope s(*g.ctx);
    GameObject* o = g.net().Instantiate("Heli", kField + vec3(0, 1.2f, 0), mathf::kIdentity);
    ASSERT_NE(o, nullptr);
    heli = o->GetComponent<HelicopterController>();
    ASSERT_NE(heli, nullptr);
    g.ctx->StepSeconds(1.0f);
  }
  bool Board() {
    ContextScope s(*g.ctx);
    CharacterMotor* m = g.me();
    m->PlaceAt(heli->transform().position() + vec3(3, 0, 0), mathf::kIdentity);
    m->myCar = heli;
    CarOrPlayerSwitcher::instance(*g.ctx)->EnterCar();
    return m->isInCar;
  }
  // The qualified type keeps the parameter apart from this method, which has the same name.
  void Key(roost::Key k, bool down) {
    ContextScope s(*g.ctx);
    down ? g.ctx->Get<Input>().PressKey(k) : g.ctx->Get<Input>().ReleaseKey(k);
  }
  float Height() const { return heli->transform().position().y; }
};

}  // namespace

TEST_F(OfflineHeli, ClimbsAtItsVerticalSpeedHoldsItsHeightAndCapsItsForwardSpeed) {
  ASSERT_TRUE(Board());
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  EXPECT_EQ(sw->activeCamera(), sw->heliCamera);
  // The camera rides on the helicopter's camera point.
  EXPECT_EQ(Camera::main(*g.ctx)->transform().parent(), heli->CameraPivot());
  EXPECT_TRUE(heli->physicsOn());

  Key(Key::Space, true);
  g.ctx->StepSeconds(2.0f);  // up to speed
  const float from = Height();
  g.ctx->StepSeconds(2.0f);
  // Averaged over two seconds: a vertSpeed of 5 passes with a gain between 9.6 and 10.4.
  EXPECT_NEAR((Height() - from) / 2.0f, heli->vertSpeed, 0.2f);
  Key(Key::Space, false);
  g.ctx->StepSeconds(2.0f);  // settled
  const float held = Height();
  g.ctx->StepSeconds(10.0f);
  EXPECT_NEAR(Height(), held, 0.05f);  // no sagging with no input

  Pedals(g, 1.0f);
  g.ctx->StepSeconds(3.0f);
  float fastest = 0.0f;
  // Keeps the peak of 120 frames, so one frame over the cap fails the test as surely as never
  // reaching it.
  for (int i = 0; i < 120; ++i) {
    g.Frames(1);
    fastest = std::max(fastest, mathf::Magnitude(heli->body()->velocity()));
  }
  EXPECT_NEAR(fastest, heli->horizSpeed, 0.1f);
  EXPECT_NEAR(Height(), held, 0.05f);
  Pedals(g, 0.0f);

  // Out in the air: the camera comes off, and seven seconds on it freezes
  // level where it was.
  GetOut(g);
  EXPECT_NE(Camera::main(*g.ctx)->transform().parent(), heli->CameraPivot());
  g.ctx->StepSeconds(7.5f);
  EXPECT_FALSE(heli->physicsOn());
  EXPECT_NEAR(heli->transform().eulerAngles().x, 0.0f, 0.01f);
}
