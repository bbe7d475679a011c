// The gamepad: its one-frame presses, dead zones and several pads read as
// one; then SDL's own virtual controller through the translation the window
// uses, plugged in and out while the game runs.

#include "platform/input/gamepad.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/input/sdl_gamepad.h"

using namespace roost;

namespace {

struct Pads : ::testing::Test {
  Context ctx{[] {
    ContextOptions o;
    o.echoLog = false;
    return o;
  }()};
  Gamepad& pad = ctx.Get<Gamepad>();
  void Frame() { ctx.Step(1.0f / 60.0f); }
};

TEST_F(Pads, PressesLastOneFrameAndAQuickTapIsNotLost) {
  pad.Connect(7);
  pad.PressButton(7, PadButton::South);
  pad.ReleaseButton(7, PadButton::South);  // in the same frame
  Frame();
  EXPECT_TRUE(pad.connected());
  EXPECT_TRUE(pad.GetButtonDown(PadButton::South));
  EXPECT_TRUE(pad.GetButton(PadButton::South));
  Frame();
  EXPECT_FALSE(pad.GetButtonDown(PadButton::South));
  EXPECT_TRUE(pad.GetButtonUp(PadButton::South));
  EXPECT_FALSE(pad.GetButton(PadButton::South));
  Frame();
  EXPECT_FALSE(pad.GetButtonUp(PadButton::South));
  // A pad that was never connected presses nothing.
  pad.PressButton(99, PadButton::North);
  Frame();
  EXPECT_FALSE(pad.GetButton(PadButton::North));
}

TEST_F(Pads, SticksHaveARadialDeadZoneAndTriggersCrossAtHalf) {
  pad.Connect(1);
  struct Case {
    vec2 raw;
    vec2 expect;
  } cases[] = {
      {{0.1f, 0.1f}, {0.0f, 0.0f}},                                      // inside the dead zone
      {{1.0f, 0.0f}, {1.0f, 0.0f}},                                      // full push stays full
      {{0.0f, -1.0f}, {0.0f, -1.0f}},     {{0.6f, 0.0f}, {0.5f, 0.0f}},  // (0.6 - 0.2) / 0.8
      {{0.8f, 0.8f}, {0.7071f, 0.7071f}},                                // past the rim: length 1, direction kept
  };
  for (const Case& c : cases) {
    pad.SetAxis(1, PadAxis::LeftX, c.raw.x);
    pad.SetAxis(1, PadAxis::LeftY, c.raw.y);
    Frame();
    EXPECT_NEAR(pad.leftStick().x, c.expect.x, 1e-3f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(pad.leftStick().y, c.expect.y, 1e-3f) << c.raw.x << "," << c.raw.y;
  }
  pad.SetAxis(1, PadAxis::RightTrigger, 0.9f);
  Frame();
  EXPECT_TRUE(pad.TriggerDown(PadAxis::RightTrigger));
  EXPECT_GT(pad.GetAxis(PadAxis::RightTrigger), 0.85f);
  Frame();
  EXPECT_FALSE(pad.TriggerDown(PadAxis::RightTrigger));
  pad.SetAxis(1, PadAxis::RightTrigger, 0.2f);
  Frame();
  EXPECT_TRUE(pad.TriggerUp(PadAxis::RightTrigger));
  // A stick is no trigger, and a broken value is ignored.
  EXPECT_FALSE(pad.TriggerDown(PadAxis::LeftX));
  pad.SetAxis(1, PadAxis::LeftX, std::numeric_limits<float>::quiet_NaN());
  Frame();
  EXPECT_TRUE(std::isfinite(pad.GetAxis(PadAxis::LeftX)));
}

TEST_F(Pads, TwoPadsReadAsOneAndAnUnpluggedPadLetsGo) {
  pad.Connect(1);
  pad.Connect(2);
  pad.PressButton(1, PadButton::West);
  pad.PressButton(2, PadButton::West);
  pad.SetAxis(1, PadAxis::RightX, 0.5f);
  pad.SetAxis(2, PadAxis::RightX, -1.0f);
  Frame();
  EXPECT_EQ(pad.padCount(), 2);
  EXPECT_FLOAT_EQ(pad.GetAxis(PadAxis::RightX), -1.0f);  // the pad that pushes furthest
  pad.ReleaseButton(1, PadButton::West);
  Frame();
  EXPECT_TRUE(pad.GetButton(PadButton::West));  // still held on pad 2
  EXPECT_FALSE(pad.GetButtonUp(PadButton::West));
  pad.Disconnect(2);
  Frame();
  EXPECT_EQ(pad.padCount(), 1);
  EXPECT_FALSE(pad.GetButton(PadButton::West));
  EXPECT_TRUE(pad.GetButtonUp(PadButton::West));
  EXPECT_NEAR(pad.GetAxis(PadAxis::RightX), 0.375f, 1e-3f);  // pad 1's 0.5 after the dead zone
  EXPECT_EQ(pad.connectCount(), 2);
}

// SDL's virtual controller needs no device and no display.
struct SdlPads : Pads {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(StartSdlGamepads()) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    Pump();
  }
  void Attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  // Delivers SDL's queued events to the game, as the window does each frame.
  void Pump() {
    SDL_JoystickUpdate();
    SDL_Event e;
    ContextScope scope(ctx);
    while (SDL_PollEvent(&e)) FeedSdlGamepadEvent(pad, e);
  }
  void FramePumped() {
    Pump();
    Frame();
  }
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlPads, AVirtualControllerIsPickedUpReadAndLetGo) {
  Attach();
  FramePumped();
  ASSERT_TRUE(pad.connected()) << "the hot-plugged pad was not opened";
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed forward
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  FramePumped();
  EXPECT_NEAR(pad.leftStick().y, 1.0f, 1e-3f);
  EXPECT_NEAR(pad.GetAxis(PadAxis::RightTrigger), 1.0f, 1e-3f);
  EXPECT_TRUE(pad.GetButtonDown(PadButton::South));
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
  FramePumped();
  EXPECT_TRUE(pad.GetButtonUp(PadButton::South));
  EXPECT_TRUE(pad.GetButtonDown(PadButton::North));
  // Unplugged while held: everything lets go.
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(device);
  device = -1;
  FramePumped();
  EXPECT_FALSE(pad.connected());
  EXPECT_FALSE(pad.GetButton(PadButton::North));
  // Plugged in again: picked up again.
  Attach();
  FramePumped();
  EXPECT_TRUE(pad.connected());
  EXPECT_EQ(pad.connectCount(), 2);
}

}  // namespace
