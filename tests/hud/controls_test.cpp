// The on-foot controls in a real offline match, driven the way a player
// drives them: fingers on the screen, keys, the interface's buttons.

#include <gtest/gtest.h>

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/fps_camera.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/tps_camera.h"
#include "hud/game_window.h"
#include "match/match_fixture.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_script.h"

namespace roost::test {
namespace {

// A match on a phone: the game window is the real one.
struct Phone {
  Game g;
  explicit Phone(GameMode mode = GameMode::PvP, bool touch = true) {
    {
      ContextScope s(*g.ctx);
      GameWindowLink::Set(nullptr);
      g.ctx->Get<Input>().SetTouchSupported(touch);
    }
    ok = g.PlayOffline(mode, "Dust");
    g.Frames(10);
  }
  bool ok = false;
  Context& ctx() { return *g.ctx; }
  Input& input() { return g.ctx->Get<Input>(); }
  GameInputController* controls() { return Instance<GameInputController>::Get(*g.ctx); }
  vec2 screen() { return vec2(g.ctx->screen().width, g.ctx->screen().height); }
  float yaw() { return g.me()->transform().eulerAngles().y; }
  // A finger pressed at `from`, moved to `to` over some frames, held there
  // for `hold` frames, then lifted.
  void Drag(vec2 from, vec2 to, int hold = 0, int finger = 3) {
    ContextScope s(ctx());
    input().BeginTouch(finger, from);
    g.Frames(1);
    for (int i = 1; i <= 6; ++i) {
      input().MoveTouch(finger, from + (to - from) * (i / 6.0f));
      g.Frames(1);
    }
    g.Frames(hold);
    input().EndTouch(finger);
    g.Frames(1);
  }
};

float DeltaYaw(float a, float b) { return mathf::DeltaAngle(a, b); }

TEST(Controls, ADragOnTheLeftHalfMovesTheCharacterForwardAndLiftingStopsIt) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  CharacterMotor* me = p.g.me();
  const vec3 start = me->transform().position();
  const vec3 forward = me->transform().forward();
  const vec2 from(p.screen().x * 0.2f, p.screen().y * 0.3f);
  p.Drag(from, from + vec2(0, 120), 40);
  const vec3 moved = me->transform().position() - start;
  EXPECT_GT(glm::dot(moved, forward), 1.0f) << "walked forward";
  EXPECT_LT(std::fabs(glm::dot(moved, me->transform().right())), 0.3f);
  EXPECT_EQ(me->moveNormalDir, vec2(0.0f)) << "the lifted finger stops the character in the same frame";
}

TEST(Controls, ADragOnTheRightTurnsTheViewByTheConfiguredSensitivity) {
  // Degrees per screen width: 320 normally, 50 in sniper mode.
  for (bool sniper : {false, true}) {
    Phone p;
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    if (sniper) CarOrPlayerSwitcher::instance(p.ctx())->ToggleSniperMode();
    const float before = p.yaw();
    const float dx = p.screen().x * 0.25f;
    const vec2 from(p.screen().x * 0.6f, p.screen().y * 0.5f);
    p.Drag(from, from + vec2(dx, 0), 30);
    const float expected = (sniper ? 50.0f : 320.0f) * 0.25f;
    EXPECT_NEAR(DeltaYaw(before, p.yaw()), expected, 1.0f) << (sniper ? "sniper" : "normal");
    EXPECT_NEAR(p.controls()->moveOffset.x, expected, 0.01f);
  }
}

TEST(Controls, DraggingPastThePitchLimitThenBackActsAtOnce) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  const vec2 from(p.screen().x * 0.7f, p.screen().y * 0.2f);
  p.input().BeginTouch(4, from);
  p.g.Frames(1);
  p.input().MoveTouch(4, from + vec2(0, p.screen().y * 0.7f));  // far past +60
  p.g.Frames(2);
  EXPECT_FLOAT_EQ(p.controls()->moveOffset.y, 60.0f);
  p.input().MoveTouch(4, from + vec2(0, p.screen().y * 0.7f - 20.0f));
  p.g.Frames(1);
  EXPECT_LT(p.controls()->moveOffset.y, 60.0f) << "no dead zone after the limit";
  p.input().EndTouch(4);
  p.g.Frames(1);
}

TEST(Controls, AJumpPressJumpsOnce) {
  for (bool fromKey : {false, true}) {
    Phone p(GameMode::PvP, !fromKey);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    CharacterMotor* me = p.g.me();
    p.g.Frames(30);  // settle on the ground
    ASSERT_TRUE(me->IsGrounded());
    const float ground = me->transform().position().y;
    if (fromKey) {
      p.input().PressKey(Key::Space);
    } else {
      ASSERT_TRUE(ui::Tap(p.ctx(), "MainUI/PlayerControls/Jump", 5));
    }
    float peak = ground;
    int landings = 0;
    bool air = false;
    for (int i = 0; i < 150; ++i) {
      p.g.Frames(1);
      peak = std::max(peak, me->transform().position().y);
      if (!me->IsGrounded()) air = true;
      if (air && me->IsGrounded()) {
        ++landings;
        air = false;
      }
    }
    if (fromKey) p.input().ReleaseKey(Key::Space);
    EXPECT_GT(peak - ground, 1.0f) << (fromKey ? "key" : "button");
    EXPECT_EQ(landings, 1) << "one jump, even with the key held";
  }
}

TEST(Controls, StoppingAllInputAtMatchEndZeroesMovement) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  CharacterMotor* me = p.g.me();
  const vec2 at(p.screen().x * 0.2f, p.screen().y * 0.3f);
  p.input().BeginTouch(6, at);
  p.g.Frames(1);
  p.input().MoveTouch(6, at + vec2(0, 80));
  p.g.Frames(3);
  ASSERT_NE(me->moveNormalDir, vec2(0.0f));
  GameController::events().MatchFinidhed.Raise();
  EXPECT_EQ(me->moveNormalDir, vec2(0.0f));
  EXPECT_EQ(p.controls()->joystickDelta, vec2(0.0f));
  p.g.Frames(3);  // the finger still down does not restart it
  EXPECT_EQ(me->moveNormalDir, vec2(0.0f));
  p.input().EndTouch(6);
}

TEST(Controls, TheCameraButtonSwapsFirstAndThirdPerson) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  auto* sw = CarOrPlayerSwitcher::instance(p.ctx());
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(p.g.gc()->cameraMode, CameraMode::FPS) << "first person at the start";
  ASSERT_TRUE(ui::Press(p.ctx(), "MainUI/PlayerControls/CameraMode"));
  p.g.Frames(30);
  EXPECT_EQ(p.g.gc()->cameraMode, CameraMode::TPS);
  auto* tps = p.ctx().FindObjectOfType<TPSCamera>();
  ASSERT_TRUE(tps && tps->enabled());
  Camera* cam = Camera::main(p.ctx());
  const float behind =
      glm::dot(cam->transform().position() - p.g.me()->transform().position(), p.g.me()->transform().forward());
  EXPECT_LT(behind, -0.5f) << "the camera sits behind the character";
  p.input().TapKey(Key::V);
  p.g.Frames(3);
  EXPECT_EQ(p.g.gc()->cameraMode, CameraMode::FPS);
}

TEST(Controls, AutoShootHidesTheFireButtonAndIsStored) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  GameObject* fire = ui::Find(p.ctx(), "MainUI/PlayerControls/Fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->activeSelf());
  p.controls()->OnAutoshootToggle(true);
  EXPECT_FALSE(fire->activeSelf());
  EXPECT_TRUE(StorageController::AutoshootEnabled());
}

TEST(Controls, ADesktopClickCapturesThePointerAndEscFreesItIntoThePause) {
  Phone p(GameMode::PvP, false);
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  p.input().MoveMouse(vec2(p.screen().x * 0.6f, p.screen().y * 0.4f));  // open view, no button
  p.input().PressMouse(0);
  p.g.Frames(1);
  p.input().ReleaseMouse(0);
  p.g.Frames(2);
  ASSERT_TRUE(p.ctx().screen().cursorLocked);
  const float before = p.yaw();
  p.input().MoveMouseBy(vec2(p.screen().x * 0.25f, 0));
  p.g.Frames(20);
  EXPECT_NEAR(DeltaYaw(before, p.yaw()), 320.0f * 0.25f * p.controls()->mouseLookScale, 1.0f);
  p.input().TapKey(Key::Escape);
  p.g.Frames(3);
  EXPECT_FALSE(p.ctx().screen().cursorLocked);
  EXPECT_TRUE(GameWindow::instance()->IsPaused());
}

}  // namespace
}  // namespace roost::test
