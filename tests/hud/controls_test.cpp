// The on-foot controls in a real offline match, driven the way a player
// drives them: fingers on the screen, keys, the interface's buttons.

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/fps_camera.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/tps_camera.h"
#include "character/jet_pack.h"
#include "character/player_clothing_manager.h"
#include "hud/game_window.h"
#include "match/interface_fixture.h"
#include "match/match_fixture.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

namespace roost::test {
namespace {

// A match on a phone: the game window is the real one.
struct Phone {
  Game g;
  // A fatal gtest assertion cannot be used in a constructor, so the result of starting the match
  // lands in `ok` and each test asserts it before touching anything else. `touch` picks the kind
  // of device: true for a phone, false for a desktop with mouse and keys.
  explicit Phone(GameMode mode = GameMode::PvP, bool touch = true) {
    {
      // `GameWindowLink::Set` takes no context argument, so a scope has to be open around it. The
      // block closes that scope again before the match starts.
      ContextScope s(*g.ctx);
      GameWindowLink::Set(nullptr);
      // Set before the match starts, so that the interface comes up for the right kind of device.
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
    // Opens its own scope, so it also works when the caller holds none. The finger id is 3 unless
    // the caller passes another.
    ContextScope s(ctx());
    // The press gets a frame of its own, so the controls see the finger land at `from` before it
    // moves. Without it the start point of the drag would be lost.
    input().BeginTouch(finger, from);
    g.Frames(1);
    // Six equal steps, one per frame: a drag of 120 units moves 20 units a frame. At i = 6 the
    // factor is exactly 1, so the finger ends on `to`.
    for (int i = 1; i <= 6; ++i) {
      input().MoveTouch(finger, from + (to - from) * (i / 6.0f));
      g.Frames(1);
    }
    g.Frames(hold);
    // Exactly one frame follows the lift. Checks made right after `Drag` therefore see the state
    // of the frame that handled the release.
    input().EndTouch(finger);
    g.Frames(1);
  }
};

// Yaw wraps at a full turn, so a plain subtraction would read a turn from 350 to 70 degrees as
// -280 instead of 80. The result has a sign: positive is a turn towards larger yaw.
float DeltaYaw(float a, float b) { return mathf::DeltaAngle(a, b); }

TEST(Controls, ADragOnTheLeftHalfMovesTheCharacterForwardAndLiftingStopsIt) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  CharacterMotor* me = p.g.me();
  const vec3 start = me->transform().position();
  // Taken before the drag, so the walk is measured against the direction the character faced at
  // the start.
  const vec3 forward = me->transform().forward();
  // A fifth of the width from the left edge lies inside the movement half. The drag then goes up
  // the screen, which means forward.
  const vec2 from(p.screen().x * 0.2f, p.screen().y * 0.3f);
  p.Drag(from, from + vec2(0, 120), 40);
  const vec3 moved = me->transform().position() - start;
  EXPECT_GT(glm::dot(moved, forward), 1.0f) << "walked forward";
  // Barely any sideways drift: a drag straight up must not turn into strafing.
  EXPECT_LT(std::fabs(glm::dot(moved, me->transform().right())), 0.3f);
  EXPECT_EQ(me->moveNormalDir, vec2(0.0f)) << "the lifted finger stops the character in the same frame";
}

TEST(Controls, ADragOnTheRightTurnsTheViewByTheConfiguredSensitivity) {
  // Degrees per screen width: 320 normally, 50 in sniper mode.
  for (bool sniper : {false, true}) {
    // A fresh match for each pass. `moveOffset.x` is compared with the whole expected turn below,
    // which works only if it starts at zero, and the sniper toggle has to start from off.
    Phone p;
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    if (sniper) CarOrPlayerSwitcher::instance(p.ctx())->ToggleSniperMode();
    const float before = p.yaw();
    const float dx = p.screen().x * 0.25f;
    const vec2 from(p.screen().x * 0.6f, p.screen().y * 0.5f);
    // The finger stays down for 30 more frames, which gives the character's yaw time to arrive at
    // the requested angle.
    p.Drag(from, from + vec2(dx, 0), 30);
    // A quarter of the width gives 320 * 0.25 = 80 degrees normally and 50 * 0.25 = 12.5 in sniper
    // mode.
    const float expected = (sniper ? 50.0f : 320.0f) * 0.25f;
    EXPECT_NEAR(DeltaYaw(before, p.yaw()), expected, 1.0f) << (sniper ? "sniper" : "normal");
    // `moveOffset.x` holds the requested turn and must match almost exactly, while the yaw of the
    // body above is allowed a whole degree.
    EXPECT_NEAR(p.controls()->moveOffset.x, expected, 0.01f);
  }
}

TEST(Controls, DraggingPastThePitchLimitThenBackActsAtOnce) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  // Starts low on the right side, so that the move of 0.7 screen heights still ends on the screen,
  // at 0.9.
  const vec2 from(p.screen().x * 0.7f, p.screen().y * 0.2f);
  p.input().BeginTouch(4, from);
  p.g.Frames(1);
  p.input().MoveTouch(4, from + vec2(0, p.screen().y * 0.7f));  // far past +60
  p.g.Frames(2);
  EXPECT_FLOAT_EQ(p.controls()->moveOffset.y, 60.0f);
  p.g.Frames(20);
  // A forward vector pitched up 60 degrees has y of about 0.87, and 0.7 is reached at about 44
  // degrees. The 20 frames before this let the view catch up with the offset.
  EXPECT_GT(Camera::main(p.ctx())->transform().forward().y, 0.7f) << "the view looks up with the upper body";
  // Only 20 units back from the far end. If the surplus beyond 60 were stored, this small move
  // would be eaten by it and the pitch would still read 60.
  p.input().MoveTouch(4, from + vec2(0, p.screen().y * 0.7f - 20.0f));
  p.g.Frames(1);
  EXPECT_LT(p.controls()->moveOffset.y, 60.0f) << "no dead zone after the limit";
  p.input().EndTouch(4);
  p.g.Frames(1);
}

TEST(Controls, AJumpPressJumpsOnce) {
  // The button needs a touch device and the key is tried on a desktop, hence the inverted flag
  // given to `Phone`.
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
    // Watches 150 frames, long enough for a second jump to show. A landing is counted on the
    // change from air to ground, so standing still adds nothing and a repeated jump would make the
    // count 2.
    for (int i = 0; i < 150; ++i) {
      p.g.Frames(1);
      peak = std::max(peak, me->transform().position().y);
      if (!me->IsGrounded()) air = true;
      if (air && me->IsGrounded()) {
        ++landings;
        air = false;
      }
    }
    // Released only after the loop: the key is down during all 150 frames, which is what proves
    // that holding it does not jump again.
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
  // The character must really be moving here, or the zero checked after the event would prove
  // nothing.
  ASSERT_NE(me->moveNormalDir, vec2(0.0f));
  // No frame runs between raising the event and the two checks, so the handlers have to clear the
  // movement during the call itself.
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
  // The camera's offset from the character projected on its forward direction: a camera 2 units
  // behind gives -2, one in front gives a positive number.
  const float behind =
      glm::dot(cam->transform().position() - p.g.me()->transform().position(), p.g.me()->transform().forward());
  EXPECT_LT(behind, -0.5f) << "the camera sits behind the character";
  // The key goes the other way round from the button press above, so both inputs are shown to
  // drive the same switch.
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
  // Calls the toggle's handler directly. Both the hidden button and the stored setting are checked
  // without a frame in between.
  p.controls()->OnAutoshootToggle(true);
  EXPECT_FALSE(fire->activeSelf());
  EXPECT_TRUE(StorageController::AutoshootEnabled());
}

TEST(Controls, ADesktopClickCapturesThePointerAndEscFreesItIntoThePause) {
  Phone p(GameMode::PvP, false);
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  BaseWeaponScript* gun = p.g.me()->gameObject().GetComponent<PlayerWeaponManager>()->CurrentWeapon;
  ASSERT_NE(gun, nullptr);
  // The baseline for both clicks: the first must leave it alone, the second must take exactly one
  // round.
  const int rounds = gun->ammo;
  // The button is down for a single frame, so one click can be told apart from held fire. The 30
  // frames afterwards let its effects finish before the ammo is read.
  auto click = [&] {
    p.input().PressMouse(0);
    p.g.Frames(1);
    p.input().ReleaseMouse(0);
    p.g.Frames(30);
  };
  p.input().MoveMouse(vec2(p.screen().x * 0.6f, p.screen().y * 0.4f));  // open view, no button
  click();
  ASSERT_TRUE(p.ctx().screen().cursorLocked);
  EXPECT_EQ(gun->ammo, rounds) << "the click that takes the pointer only takes it";
  click();
  EXPECT_EQ(gun->ammo, rounds - 1) << "the next one fires";
  const float before = p.yaw();
  p.input().MoveMouseBy(vec2(p.screen().x * 0.25f, 0));
  p.g.Frames(20);
  // The touch sensitivity of 320 degrees per screen width applies to the captured mouse too,
  // multiplied by `mouseLookScale`. The move is a quarter of the width, hence 0.25.
  EXPECT_NEAR(DeltaYaw(before, p.yaw()), 320.0f * 0.25f * p.controls()->mouseLookScale, 1.0f);
  p.input().TapKey(Key::Escape);
  p.g.Frames(3);
  EXPECT_FALSE(p.ctx().screen().cursorLocked);
  EXPECT_TRUE(GameWindow::instance()->IsPaused());
}

}  // namespace
}  // namespace roost::test

namespace roost::test {
namespace {

// Whether `t` sits somewhere below `root`.
bool Below(Transform* t, Transform& root) {
  // The walk starts at `t` itself, so `root` counts as below itself. A null `t`, or a chain that
  // ends without meeting `root`, gives false.
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

TEST(Controls, PlayAfterACycleGoesOnInFirstPersonWithoutTheSniperZoom) {
  for (bool sniper : {false, true}) {
    SCOPED_TRACE(sniper ? "sniper mode at the end" : "plain view");
    Phone p;
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    auto* sw = CarOrPlayerSwitcher::instance(p.ctx());
    // The same component is looked at before and after the cycle, so the checks below are about
    // its state and not about a replacement.
    auto* fps = p.ctx().FindObjectOfType<FPSCamera>(true);
    ASSERT_TRUE(sw && fps);
    // Sniper mode is deliberately left on when the cycle ends. The plain pass checks that the same
    // path works with nothing to undo.
    if (sniper) sw->ToggleSniperMode();
    EndCycle(p.g);
    p.g.Frames(5);
    EXPECT_FALSE(sw->inSniperMode());
    EXPECT_FALSE(GameWindow::instance()->sniperAimPanel->activeSelf());
    p.g.gc()->OnClickPlayAgain();
    p.g.Frames(20);
    EXPECT_TRUE(fps->enabled());
    EXPECT_FALSE(fps->isInSniperMode);
    Camera* cam = Camera::main(p.ctx());
    EXPECT_TRUE(Below(&cam->transform(), p.g.me()->transform())) << "the camera rides on the character again";
    // A zoom left over from sniper mode would show here as a narrower field of view.
    EXPECT_NEAR(cam->fieldOfView, fps->normalFieldOfView, 0.5f);
    // The view answers the look area again.
    const float before = p.yaw();
    const vec2 from(p.screen().x * 0.6f, p.screen().y * 0.5f);
    p.Drag(from, from + vec2(p.screen().x * 0.25f, 0), 30);
    // 320 * 0.25 = 80 degrees. If the sniper sensitivity had survived the restart, the same drag
    // would turn only 12.5.
    EXPECT_NEAR(DeltaYaw(before, p.yaw()), 80.0f, 1.0f);
  }
}

TEST(Controls, LeavingForTheMenuLetsTheCameraGoBeforeTheCharacter) {
  Phone p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  Camera* cam = Camera::main(p.ctx());
  ASSERT_TRUE(Below(&cam->transform(), p.g.me()->transform()));
  p.g.gc()->GoToMainMenu();
  // Checked right after the call, before another frame: the camera must already be detached, since
  // a child of the character would be destroyed together with it.
  EXPECT_EQ(cam->transform().parent(), nullptr);
  EXPECT_FALSE(p.ctx().FindObjectOfType<FPSCamera>(true)->enabled());
}

TEST(Controls, TheOwnHeadShowsInThirdPersonAndTheJetpackOnlyInTheSandbox) {
  for (GameMode mode : {GameMode::PvP, GameMode::Sandbox}) {
    SCOPED_TRACE(std::string(Name(mode)));
    Phone p(mode);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    CharacterMotor* me = p.g.me();
    // The pointer is kept through both switches, so hiding and showing has to work on this one
    // object.
    GameObject* head = me->clothing()->HeadContainer;
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->activeSelf()) << "hidden in first person";
    CarOrPlayerSwitcher::instance(p.ctx())->TottleCameras();
    p.g.Frames(2);
    EXPECT_TRUE(head->activeInHierarchy()) << "shown in third person";
    // The jetpack object is there in both modes; its tank is what must be visible or not. So the
    // tank has to exist in PvP as well, just inactive.
    Transform* tank = me->myJetPack->transform().Find("Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->gameObject().activeInHierarchy(), mode == GameMode::Sandbox);
    CarOrPlayerSwitcher::instance(p.ctx())->TottleCameras();
    // No frame passes after the switch back, so the head must be hidden by the call itself.
    // Otherwise the first frame in first person would show it from inside.
    EXPECT_FALSE(head->activeSelf());
  }
}

TEST(Controls, OnADesktopTheTouchButtonsHideUntilTheFirstTouch) {
  Phone p(GameMode::PvP, false);
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  // Visible means found, active with all its parents, and under no canvas group with an alpha of
  // exactly 0. A missing object reads as hidden, but a wrong path still fails in the last loop,
  // where every entry must be shown.
  auto shown = [&](const char* path) {
    GameObject* g = ui::Find(p.ctx(), path);
    if (!g || !g->activeInHierarchy()) return false;
    for (Transform* t = &g->transform(); t; t = t->parent())
      if (auto* cg = t->gameObject().GetComponent<CanvasGroup>(); cg && cg->alpha == 0.0f) return false;
    return true;
  };
  const struct {
    const char* path;
    bool onDesktop;
  } cases[] = {{"MainUI/PlayerControls/Fire", false},
               {"MainUI/PlayerControls/Jump", false},
               {"MainUI/PlayerControls/Reload", false},
               {"MainUI/PlayerControls/Grenade", false},
               {"MainUI/PlayerControls/CameraMode", false},
               {"MainUI/PlayerControls/NextWeapon", false},
               {"MainUI/Aim/Crosshair", true},
               {"MainUI/Clock/Time", true},
               {"HudOverlays/HipPoints/Value", true},
               {"MainUI/PlayerControls/AmmoRow", true},
               {"MainUI/ChatButton", true},
               {"MainUI/MatchHud/PlayersButton", true}};
  for (const auto& c : cases) EXPECT_EQ(shown(c.path), c.onDesktop) << c.path << " on a desktop";
  // A click where the fire button would be captures the mouse instead.
  p.input().MoveMouse(ui::ScreenCenter(p.ctx(), ui::Find(p.ctx(), "MainUI/PlayerControls/Fire")));
  // The hidden button must not take the click, which has to reach the game view behind it.
  p.input().PressMouse(0);
  p.g.Frames(1);
  p.input().ReleaseMouse(0);
  p.g.Frames(2);
  EXPECT_TRUE(p.ctx().screen().cursorLocked);
  p.input().TapKey(Key::Escape);
  p.g.Frames(3);
  // Esc freed the mouse and opened the pause, so it has to be closed before the controls are
  // looked at again.
  ASSERT_TRUE(ui::Press(p.ctx(), "PausePanel/Box/Resume"));
  // The first finger brings them back.
  p.input().SetTouchSupported(true);
  // Only the touch support flag changes here; no finger is put down. That is enough to bring the
  // buttons back.
  p.g.Frames(2);
  for (const auto& c : cases) EXPECT_TRUE(shown(c.path)) << c.path << " on a touch screen";
}

TEST(Controls, TheCapturedMouseFollowsTheSensitivityAndInvertSettings) {
  const struct {
    float sensitivity;
    int invertY;
  } cases[] = {{1.0f, 0}, {2.0f, 0}, {0.5f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sensitivity << " invert " << c.invertY);
    Phone p(GameMode::PvP, false);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    PreferenceStore& prefs = p.ctx().Get<PreferenceStore>();
    // Written while the match is already running, so the settings must be picked up without a
    // restart.
    prefs.SetFloat("MouseSensitivity", c.sensitivity);
    prefs.SetInt("InvertY", c.invertY);
    p.input().MoveMouse(vec2(p.screen().x * 0.6f, p.screen().y * 0.4f));
    p.input().PressMouse(0);
    p.g.Frames(1);
    p.input().ReleaseMouse(0);
    p.g.Frames(2);
    ASSERT_TRUE(p.ctx().screen().cursorLocked);
    const float before = p.yaw();
    p.input().MoveMouseBy(vec2(p.screen().x * 0.1f, p.screen().y * 0.05f));
    p.g.Frames(20);
    // With a sensitivity of 2 the tenth of a screen asks for 320 * 0.1 * 2 = 64 degrees, times
    // `mouseLookScale`.
    const float scale = p.controls()->mouseLookScale * c.sensitivity;
    EXPECT_NEAR(DeltaYaw(before, p.yaw()), 320.0f * 0.1f * scale, 1.0f);
    const float pitch = p.controls()->moveOffset.y;
    // The sign is turned for the inverted case, so one threshold serves both. A positive offset
    // looks up.
    EXPECT_GT(c.invertY ? -pitch : pitch, 0.5f) << "mouse up looks " << (c.invertY ? "down" : "up");
  }
}

TEST(Controls, TabClosesThePlayersListAndAPanelStopsTheKeys) {
  Phone p(GameMode::PvP, false);
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  GameWindow* w = GameWindow::instance();
  p.input().TapKey(Key::Tab);
  p.g.Frames(2);
  EXPECT_TRUE(w->IsPlayersListShown());
  p.input().TapKey(Key::Tab);
  p.g.Frames(2);
  EXPECT_FALSE(w->IsPlayersListShown()) << "Tab again closes it";

  CharacterMotor* me = p.g.me();
  p.g.Frames(20);
  const struct {
    const char* panel;
    // One match serves both panels, so each pass has to close its panel and stop the character
    // before the next begins.
    std::function<void()> open, close;
  } cases[] = {{"pause", [&] { w->OnPause(); }, [&] { w->OnPauseExit(); }},
               {"players list", [&] { w->ShowPlayersList(); }, [&] { w->ClosePlayersList(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    c.open();
    const vec3 at = me->transform().position();
    p.input().PressKey(Key::W);
    p.g.Frames(30);
    EXPECT_LT(glm::length(me->transform().position() - at), 0.05f) << "W held behind the panel";
    c.close();
    // W is still down from before the panel closed: walking must start without a new press. The
    // distance is measured from the same point as above.
    p.g.Frames(30);
    EXPECT_GT(glm::length(me->transform().position() - at), 1.0f) << "W walks once it is gone";
    p.input().ReleaseKey(Key::W);
    p.g.Frames(3);
  }
}

TEST(Controls, TheChatLineOpensWithTAndTheChatButtonAndSendsOnReturn) {
  const struct {
    const char* how;
    Key open;  // Key::None: the CHAT button
    Key end;
    bool sent;
  } cases[] = {{"T then Return", Key::T, Key::Return, true},
               {"CHAT then keypad Enter", Key::None, Key::KeypadEnter, true},
               {"T then Esc", Key::T, Key::Escape, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Phone p(GameMode::PvP, false);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    GameWindow* w = GameWindow::instance();
    if (c.open == Key::None) {
      ASSERT_TRUE(ui::Press(p.ctx(), "MainUI/ChatButton"));
    } else {
      p.input().TapKey(c.open);
      // A real key press also delivers its character. Sending it here checks that the opening "t"
      // is dropped and does not end up in the line.
      p.input().TypeText("t");
    }
    p.g.Frames(3);
    ASSERT_TRUE(w->IsChatInputOpen());
    EXPECT_TRUE(w->IsTyping());
    EXPECT_EQ(w->chatInput->text, "") << "the key that opened it is not typed";
    p.input().TypeText("hello");
    p.g.Frames(2);
    p.input().TapKey(c.end);
    // Return and the keypad Enter also deliver a newline character, while Esc delivers none.
    if (c.end != Key::Escape) p.input().TypeText("\n");
    p.g.Frames(3);
    EXPECT_FALSE(w->IsChatInputOpen());
    EXPECT_FALSE(w->IsPaused()) << "Esc closes the line, not into the pause";
    bool found = false;
    // Matches the text after a colon and a space, because a sent line is shown behind its sender.
    // All rows are searched, so the position does not matter.
    for (Text* t : w->chatLines) found = found || t->text.find(": hello") != std::string::npos;
    EXPECT_EQ(found, c.sent);
  }
}

TEST(Controls, TheTextPromptTakesReturnOkAndCancelAndCutsByCharacters) {
  enum class End { Return, KeypadEnter, OkButton, CancelButton, Escape };
  const struct {
    End end;
    // An empty optional means the callback must not run at all, which is different from running
    // with an empty text.
    std::optional<std::string> result;
  } cases[] = {{End::Return, "Приве"},
               {End::KeypadEnter, "Приве"},
               {End::OkButton, "Приве"},
               {End::CancelButton, std::nullopt},
               {End::Escape, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    Phone p(GameMode::Sandbox, false);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    GameWindow* w = GameWindow::instance();
    std::optional<std::string> got;
    // Six Cyrillic letters take 12 bytes in UTF-8, so a limit of 5 counted in bytes would cut
    // through the middle of the third letter.
    w->OpenUseTextUI("Sign", "Привет", 5, [&](const std::string& text) { got = text; });
    p.g.Frames(2);
    GameObject* prompt = ui::Find(p.ctx(), "RuntimeUseTextUI");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->activeSelf());
    EXPECT_EQ(ui::Find(p.ctx(), "RuntimeUseTextUI/Panel/Box")->GetComponent<RectTransform>()->sizeDelta,
              vec2(720, 240));
    EXPECT_EQ(ui::TextOf(p.ctx(), "RuntimeUseTextUI/Panel/Box/Title"), "Sign");
    EXPECT_EQ(w->useTextInput->text, "Приве") << "cut to five letters, not five bytes";
    EXPECT_TRUE(w->BlocksPlay());
    switch (c.end) {
      case End::Return:
      // Both keys are followed by the newline they type, which must neither reach the result nor
      // answer the prompt twice.
      case End::KeypadEnter:
        p.input().TapKey(c.end == End::Return ? Key::Return : Key::KeypadEnter);
        p.input().TypeText("\n");
        break;
      case End::Escape: p.input().TapKey(Key::Escape); break;
      case End::OkButton: ASSERT_TRUE(ui::Press(p.ctx(), "RuntimeUseTextUI/Panel/Box/OKButton")); break;
      case End::CancelButton: ASSERT_TRUE(ui::Press(p.ctx(), "RuntimeUseTextUI/Panel/Box/CancelButton")); break;
    }
    p.g.Frames(3);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(got, c.result);
    // The Esc that cancels the prompt is used up by it and must not open the pause as well.
    EXPECT_FALSE(w->IsPaused());
  }
}

TEST(Controls, LeavingTheMatchWithTheTextPromptOpenTakesItAlong) {
  Phone p(GameMode::Sandbox, false);
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  bool called = false;
  GameWindow::instance()->OpenUseTextUI("Sign", "", 10, [&](const std::string&) { called = true; });
  p.g.Frames(2);
  ASSERT_NE(ui::Find(p.ctx(), "RuntimeUseTextUI"), nullptr);
  // Leaves through the menu with the prompt unanswered. Window and prompt must both be gone ten
  // frames later, and dropping the prompt does not count as an answer.
  GameWindow::instance()->OnMenuButtonClick();
  p.g.Frames(10);
  EXPECT_EQ(GameWindow::instance(), nullptr);
  EXPECT_EQ(ui::Find(p.ctx(), "RuntimeUseTextUI"), nullptr);
  EXPECT_FALSE(called);
}

TEST(Controls, OnAPhoneTheTextPromptTypesIntoTheOnScreenKeyboard) {
  const struct {
    // The start text is cut before the keyboard sees it: 6 two-byte letters to 3, and 30
    // characters to the first 24, which end at x. A limit of 0 means no limit, so "ok" stays
    // whole.
    const char* start;
    int limit;
    const char* offered;
  } cases[] = {
      {"ЖжЖжЖж", 3, "ЖжЖ"}, {"abcdefghijklmnopqrstuvwxyz1234", 24, "abcdefghijklmnopqrstuvwx"}, {"ok", 0, "ok"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Phone p(GameMode::Sandbox, true);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    std::optional<std::string> got;
    GameWindow::instance()->OpenUseTextUI("Sign", c.start, c.limit, [&](const std::string& t) { got = t; });
    p.g.Frames(1);
    ScreenKeyboard& kb = p.ctx().Get<UiSystem>().keyboard();
    ASSERT_TRUE(kb.visible());
    EXPECT_EQ(kb.text(), c.offered);
    EXPECT_EQ(kb.placeholder(), "Sign");
    // Submits without typing, so the callback must get exactly the text that was offered.
    kb.Submit();
    p.g.Frames(2);
    EXPECT_EQ(got, std::optional<std::string>(c.offered));
  }
}

}  // namespace
}  // namespace roost::test
