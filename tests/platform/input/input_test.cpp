/*
 * Drives Input directly with keys, touches, mouse, axes, text and tilt, and checks what a game
 * reads back. Presses and moves are queued and show up once the Context steps, so the tests follow
 * a pattern of queue, step, read. States such as "down", "up" and Began hold for one step, which
 * makes the number of steps between two checks part of each test. Each test builds its own
 * Context, so no held key or touch carries over.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/engine/context.h"

using namespace roost;

namespace {

ContextOptions Quiet() {
  ContextOptions o;
  o.echoLog = false;
  return o;
}

struct KeyFrame {
  bool held, down, up;
};

}  // namespace

TEST(Input, KeyStatesLastOneFrameAndQuickTapsAreNotLost) {
  Context ctx(Quiet());
  Input& in = ctx.Get<Input>();
  // Steps once and then reads all three states from that same frame. Each call moves time on, so
  // the order of the checks below matters.
  auto frame = [&] {
    ctx.Step(1.0f / 60.0f);
    return KeyFrame{in.GetKey(Key::Space), in.GetKeyDown(Key::Space), in.GetKeyUp(Key::Space)};
  };
  auto same = [](KeyFrame a, KeyFrame b) { return a.held == b.held && a.down == b.down && a.up == b.up; };

  in.PressKey(Key::Space);
  EXPECT_FALSE(in.GetKey(Key::Space)) << "events wait for the next frame";
  EXPECT_TRUE(same(frame(), {true, true, false}));
  EXPECT_TRUE(same(frame(), {true, false, false}));
  in.ReleaseKey(Key::Space);
  EXPECT_TRUE(same(frame(), {false, false, true}));
  EXPECT_TRUE(same(frame(), {false, false, false}));

  // Press and release between two frames: down one frame, up the next.
  in.TapKey(Key::Space);
  EXPECT_TRUE(same(frame(), {true, true, false}));
  EXPECT_TRUE(same(frame(), {false, false, true}));
  EXPECT_EQ(in.pendingEvents(), 0u);
  // Still the frame in which Space went up, so this shows the named button following that key.
  EXPECT_TRUE(in.GetButtonUp("Jump"));
}

TEST(Input, TouchPhasesFollowTheFinger) {
  Context ctx(Quiet());
  Input& in = ctx.Get<Input>();
  in.BeginTouch(3, {100, 200});
  ctx.Step(0.02f);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);

  in.MoveTouch(3, {110, 190});
  in.MoveTouch(3, {130, 180});
  ctx.Step(0.02f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The delta spans both moves since the last step: from (100, 200) to (130, 180) is (30, -20),
  // not just the last hop of (20, -10).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, vec2(30, -20));
  EXPECT_EQ(in.GetTouch(0).position, vec2(130, 180));

  ctx.Step(0.02f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, vec2(0, 0));

  // A second finger, then both lift: each reports Ended once, then is gone.
  in.BeginTouch(4, {500, 500});
  ctx.Step(0.02f);
  EXPECT_EQ(in.touchCount(), 2);
  in.EndTouch(3);
  in.CancelTouch(4);
  ctx.Step(0.02f);
  // Looked up by finger id, so the check does not depend on the order in which the two touches are
  // stored.
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Ended);
  EXPECT_EQ(in.FindTouch(4)->phase, TouchPhase::Canceled);
  ctx.Step(0.02f);
  EXPECT_EQ(in.touchCount(), 0);

  // Down and up before one frame: Began, then Ended, never lost.
  in.BeginTouch(7, {1, 1});
  in.EndTouch(7);
  ctx.Step(0.02f);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  ctx.Step(0.02f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, LeftMouseDrivesATouchOnlyWithoutATouchScreen) {
  struct Case {
    bool touchScreen;
    int touchesWhileHeld;
  };
  for (Case c : {Case{false, 1}, Case{true, 0}}) {
    Context ctx(Quiet());
    Input& in = ctx.Get<Input>();
    in.SetTouchSupported(c.touchScreen);
    in.MoveMouse({40, 50});
    in.PressMouse(0);
    ctx.Step(0.02f);
    EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::Left));
    ASSERT_EQ(in.touchCount(), c.touchesWhileHeld) << "touch screen " << c.touchScreen;
    // With a touch screen there is no touch at index 0 for the checks below to read.
    if (!c.touchesWhileHeld) continue;
    EXPECT_EQ(in.GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_TRUE(in.GetTouch(0).fromMouse);
    in.MoveMouse({60, 50});
    ctx.Step(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.mouseDelta(), vec2(20, 0));
    in.ReleaseMouse(0);
    ctx.Step(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
  }
}

TEST(Input, AxesSmoothRawSnapAndOverride) {
  Context ctx(Quiet());
  Input& in = ctx.Get<Input>();
  in.PressKey(Key::D);
  ctx.Step(0.1f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
  // The smoothed value climbs by 3 per second, so 0.1 s gives 0.3. Three more such steps would
  // reach 1.2, but the value stops at 1.
  EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-4f);
  ctx.StepFrames(3, 0.1f);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1.0f);
  // Reversing goes through zero at once instead of gliding back.
  in.ReleaseKey(Key::D);
  in.PressKey(Key::LeftArrow);
  ctx.Step(0.1f);
  // The value drops from 1 to 0 and moves 0.3 the other way within the same step. A plain glide
  // would still read 0.7.
  EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-4f);
  // Both directions at once cancel out.
  in.PressKey(Key::RightArrow);
  ctx.Step(0.1f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);

  // An override is visible at once, without a step, and replaces the raw value too. Clearing it
  // returns the axis to its keys, which are not pressed.
  in.SetAxis("Vertical", 0.25f);
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.25f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Vertical"), 0.25f);
  in.ClearAxis("Vertical");
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.0f);

  // The move is relative to the current pointer, so the delta is (50, -20) wherever it was. Mouse
  // and wheel axes are scaled by 0.1, giving 5, -2 and, for a scroll of 2, 0.2.
  in.MoveMouse(in.mousePosition() + vec2(50, -20));
  in.Scroll({0, 2});
  ctx.Step(0.02f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 5.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -2.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_FLOAT_EQ(in.GetAxis("No Such Axis"), 0.0f);
}

TEST(Input, TextTiltAndTwoContextsApart) {
  Context a(Quiet()), b(Quiet());
  Input& ia = a.Get<Input>();
  Input& ib = b.Get<Input>();
  ia.TypeText("Пр");
  ia.TypeText("\b");
  ia.TypeText("ok");
  ia.Tilt({0.5f, 0, -0.8f});
  ia.PressKey(Key::W);
  a.Step(0.02f);
  b.Step(0.02f);
  // Backspace stays in the string as a character; it does not erase the letter before it, so the
  // reader has to apply it.
  EXPECT_EQ(ia.inputString(), "Пр\bok");
  EXPECT_EQ(ia.acceleration(), vec3(0.5f, 0, -0.8f));
  EXPECT_TRUE(ia.GetKey(Key::W));
  EXPECT_EQ(ib.inputString(), "");
  EXPECT_FALSE(ib.GetKey(Key::W));
  // The context that was given no tilt reports its resting value, not zero.
  EXPECT_EQ(ib.acceleration(), vec3(0, 0, -1));
  a.Step(0.02f);
  EXPECT_EQ(ia.inputString(), "") << "text lasts one frame";

  // Losing focus lets go of everything held.
  ia.ReleaseAll();
  a.Step(0.02f);
  EXPECT_FALSE(ia.GetKey(Key::W));
  EXPECT_TRUE(ia.GetKeyUp(Key::W));
}

TEST(Input, KeyNamesRoundTrip) {
  for (int i = 1; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    // A key without a name of its own fails here: if two keys shared one, the name could lead back
    // to just one of them.
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
  EXPECT_EQ(KeyFromName("nope"), Key::None);
}
