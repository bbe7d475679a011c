// A gamepad in a real offline match and in the menus, fed through the same
// gamepad the SDL translation feeds: sticks walk and look, triggers fire and
// aim, the buttons act, and the d-pad with south and east finds its way from
// the main menu into a match.

#include <gtest/gtest.h>

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/game_input_controller.h"
#include "core/prefs.h"
#include "hud/game_window.h"
#include "match/match_fixture.h"
#include "platform/input/gamepad.h"
#include "platform/ui/ui_system.h"
#include "support/menu_game.h"

namespace roost::test {
namespace {

// Plays a gamepad by hand, axis by axis and button by button, and checks what a running game does
// in answer. PadMatch starts an offline match with the pad connected, while NavigateTo and Press
// drive the same pad through the menus of a MenuGame. In both, input is set first and frames are
// stepped before anything is read. A stick or trigger is held by setting its axis once, so the
// test has to set it back to zero itself. This id ties the calls together and must match the one
// given to Connect.
constexpr int kPad = 11;

// The settings are written and the pad connected before PlayOffline, so the match begins with them
// in place. The tests assert ok before they touch the character. Although ok is declared below the
// constructor, its false is set before the constructor body runs and does not overwrite the
// result.
struct PadMatch {
  Game g;
  explicit PadMatch(float sensitivity = 1.0f, bool invertY = false) {
    {
      ContextScope s(*g.ctx);
      GameWindowLink::Set(nullptr);
      Prefs().SetFloat("MouseSensitivity", sensitivity);
      Prefs().SetInt("InvertY", invertY ? 1 : 0);
      pad().Connect(kPad);
    }
    ok = g.PlayOffline(GameMode::PvP, "Dust");
    g.Frames(30);  // settle on the ground
  }
  bool ok = false;
  Context& ctx() { return *g.ctx; }
  Gamepad& pad() { return g.ctx->Get<Gamepad>(); }
  GameInputController* controls() { return Instance<GameInputController>::Get(*g.ctx); }
  // A raw angle that wraps, so two readings are compared through DeltaAngle and not by plain
  // subtraction.
  float yaw() { return g.me()->transform().eulerAngles().y; }
  // Press and release both arrive before a frame runs, so this also relies on a tap shorter than
  // one frame being noticed. The three frames give the action time to show.
  void Tap(PadButton b) {
    pad().PressButton(kPad, b);
    pad().ReleaseButton(kPad, b);
    g.Frames(3);
  }
};

TEST(GamepadControls, TheLeftStickWalksAndLettingGoStops) {
  PadMatch p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  CharacterMotor* me = p.g.me();
  // Both are taken before the stick moves, so the walk is measured along the facing it began with.
  const vec3 start = me->transform().position(), forward = me->transform().forward();
  p.pad().SetAxis(kPad, PadAxis::LeftY, 1.0f);
  p.g.Frames(40);
  const vec3 moved = me->transform().position() - start;
  // The dot product is the distance covered along that facing; the one with the right vector below
  // is the sideways drift.
  EXPECT_GT(glm::dot(moved, forward), 1.0f);
  EXPECT_LT(std::fabs(glm::dot(moved, me->transform().right())), 0.3f);
  p.pad().SetAxis(kPad, PadAxis::LeftY, 0.0f);
  p.g.Frames(2);
  // Compared exactly: two frames after release no remainder of the movement may be left.
  EXPECT_EQ(me->moveNormalDir, vec2(0.0f));
}

TEST(GamepadControls, TheRightStickTurnsByTheSensitivitySettingAndInvertYFlipsPitch) {
  struct Case {
    float sensitivity;
    bool invertY;
  } cases[] = {{1.0f, false}, {2.0f, false}, {1.0f, true}};
  for (const Case& c : cases) {
    // A new match for each case, because the settings go in through the constructor. The scope
    // declared after it is destroyed first, while the context still exists.
    PadMatch p(c.sensitivity, c.invertY);
    ASSERT_TRUE(p.ok);
    ContextScope s(p.ctx());
    const float before = p.yaw();
    p.pad().SetAxis(kPad, PadAxis::RightX, 1.0f);
    const int frames = 15;
    p.g.Frames(frames);
    p.pad().SetAxis(kPad, PadAxis::RightX, 0.0f);
    // The yaw is read only after ten frames with the stick centred, so any turning that arrives
    // late is still counted.
    p.g.Frames(10);
    // Speed times time: 15 frames at 60 a second is a quarter of a second, so sensitivity 1
    // expects a quarter of kPadTurnSpeed and sensitivity 2 expects half of it.
    const float expected = GameInputController::kPadTurnSpeed * c.sensitivity * frames / 60.0f;
    EXPECT_NEAR(mathf::DeltaAngle(before, p.yaw()), expected, expected * 0.15f) << c.sensitivity;
    // Up on the stick looks up, unless inverted.
    const float pitch = p.controls()->moveOffset.y;
    // Only the direction of the pitch is checked, against the value read just before; a larger
    // moveOffset.y means looking further up.
    p.pad().SetAxis(kPad, PadAxis::RightY, 1.0f);
    p.g.Frames(10);
    p.pad().SetAxis(kPad, PadAxis::RightY, 0.0f);
    p.g.Frames(2);
    if (c.invertY)
      EXPECT_LT(p.controls()->moveOffset.y, pitch);
    else
      EXPECT_GT(p.controls()->moveOffset.y, pitch);
  }
}

// The checks share one match and run in order, so each held trigger is let go before the next
// control is tried.
TEST(GamepadControls, TriggersFireAndAimAndTheButtonsAct) {
  PadMatch p;
  ASSERT_TRUE(p.ok);
  ContextScope s(p.ctx());
  CharacterMotor* me = p.g.me();
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(p.ctx());
  // Right trigger: shooting while held.
  p.pad().SetAxis(kPad, PadAxis::RightTrigger, 1.0f);
  p.g.Frames(2);
  EXPECT_TRUE(me->isNowShooting);
  p.pad().SetAxis(kPad, PadAxis::RightTrigger, 0.0f);
  p.g.Frames(2);
  EXPECT_FALSE(me->isNowShooting);
  // Left trigger: aims while held.
  p.pad().SetAxis(kPad, PadAxis::LeftTrigger, 1.0f);
  p.g.Frames(2);
  EXPECT_TRUE(sw->inSniperMode());
  p.pad().SetAxis(kPad, PadAxis::LeftTrigger, 0.0f);
  p.g.Frames(2);
  EXPECT_FALSE(sw->inSniperMode());
  // North switches the camera.
  const CameraMode camera = GameController::instance()->cameraMode;
  p.Tap(PadButton::North);
  EXPECT_NE(GameController::instance()->cameraMode, camera);
  // South jumps.
  const float ground = me->transform().position().y;
  p.pad().PressButton(kPad, PadButton::South);
  p.pad().ReleaseButton(kPad, PadButton::South);
  float peak = ground;
  // The height is sampled on every frame because the character may be back on the ground when the
  // loop ends; the peak is what proves the jump.
  for (int i = 0; i < 40; ++i) {
    p.g.Frames(1);
    peak = std::max(peak, me->transform().position().y);
  }
  EXPECT_GT(peak - ground, 1.0f);
  // Start pauses (the pad then moves through the pause window) and resumes.
  p.Tap(PadButton::Start);
  EXPECT_TRUE(GameWindow::instance()->IsPaused());
  EXPECT_TRUE(p.ctx().Get<UiSystem>().navigator().enabled);
  p.Tap(PadButton::Start);
  EXPECT_FALSE(GameWindow::instance()->IsPaused());
  EXPECT_FALSE(p.ctx().Get<UiSystem>().navigator().enabled) << "in play the d-pad throws, it does not navigate";
}

// Presses a d-pad direction until `target` is selected; false after `tries`.
bool NavigateTo(MenuGame& g, const std::string& target, PadButton direction, int tries = 20) {
  // An unknown path also gives false, the same answer as a control that cannot be reached.
  GameObject* want = g.Find(target);
  if (!want) return false;
  Gamepad& pad = g.ctx->Get<Gamepad>();
  for (int i = 0; i < tries; ++i) {
    if (g.ctx->Get<UiSystem>().selected() == want) return true;
    pad.PressButton(kPad, direction);
    pad.ReleaseButton(kPad, direction);
    g.Frames(2);
  }
  // The loop looks before it presses, so the effect of the last press is seen only here.
  return g.ctx->Get<UiSystem>().selected() == want;
}

// The result is true whatever the press did; the tests judge it by the screens shown afterwards.
bool Press(MenuGame& g, PadButton b) {
  Gamepad& pad = g.ctx->Get<Gamepad>();
  pad.PressButton(kPad, b);
  pad.ReleaseButton(kPad, b);
  g.Frames(3);
  return true;
}

TEST(GamepadMenus, TheDpadSouthAndEastFindTheWayIntoAnOfflineMatch) {
  MenuGame g;
  g.ctx->Get<Gamepad>().Connect(kPad);
  g.Frames(2);
  // Ends in a slash so that control names can be appended; the check of the screen itself cuts the
  // slash off again.
  const std::string main = "MenuCanvas/Screens/MainMenu/";
  // The first press selects the first control; then down the left column.
  Press(g, PadButton::DpadDown);
  ASSERT_NE(g.ctx->Get<UiSystem>().selected(), nullptr);
  // A further direction is tried only when the one before has failed, and it starts from wherever
  // that one left the selection.
  ASSERT_TRUE(NavigateTo(g, main + "OfflineBtn", PadButton::DpadDown) ||
              NavigateTo(g, main + "OfflineBtn", PadButton::DpadUp) ||
              NavigateTo(g, main + "OfflineBtn", PadButton::DpadLeft))
      << "the offline button cannot be reached with the d-pad";
  Press(g, PadButton::South);
  ASSERT_TRUE(g.Shown("MenuCanvas/Screens/GameCreation"));
  // East goes back, south again goes forward.
  Press(g, PadButton::East);
  EXPECT_TRUE(g.Shown(main.substr(0, main.size() - 1)));
  EXPECT_FALSE(g.Shown("MenuCanvas/Screens/GameCreation"));
  ASSERT_TRUE(NavigateTo(g, main + "OfflineBtn", PadButton::DpadDown) ||
              NavigateTo(g, main + "OfflineBtn", PadButton::DpadUp));
  Press(g, PadButton::South);
  ASSERT_TRUE(g.Shown("MenuCanvas/Screens/GameCreation"));
  bool reached = false;
  // The legs form one route: each starts where the last one stopped, with up to 12 presses, and
  // the rest are skipped once the button is selected.
  for (PadButton d : {PadButton::DpadDown, PadButton::DpadRight, PadButton::DpadDown, PadButton::DpadRight})
    if (!reached) reached = NavigateTo(g, "GameCreation/CreateBtn", d, 12);
  ASSERT_TRUE(reached) << "the create button cannot be reached with the d-pad";
  EXPECT_TRUE(g.ctx->Get<UiSystem>().navigator().current() != nullptr);
  Press(g, PadButton::South);
  g.Frames(10);
  ContextScope s(*g.ctx);
  EXPECT_TRUE(g.session().inRoom());
  EXPECT_EQ(g.scene(), std::string(Name(g.link()->selectedMapID)));
}

}  // namespace
}  // namespace roost::test
