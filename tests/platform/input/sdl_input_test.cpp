// Real SDL events, built by hand (no display needed), through the same
// translation the window uses.

#include "platform/input/sdl_input.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/input/input.h"

using namespace roost;

namespace {

// Window size in SDL's top-left coordinates. Expected positions use y = 720 - SDL y, so 30 becomes
// 690.
constexpr int kWidth = 1280, kHeight = 720;

// Holds a fresh Context for each test and builders for SDL events. An event goes through Feed into
// the input queue, and Frame makes its effect readable, so a test has to call Frame between
// feeding and checking.
struct SdlEvents : ::testing::Test {
  Context ctx{[] {
    ContextOptions o;
    o.echoLog = false;
    return o;
  }()};
  // Declared after ctx because members are initialized in order and this refers to an object that
  // ctx provides.
  Input& in = ctx.Get<Input>();

  void SetUp() override {
    ctx.screen().width = kWidth;
    ctx.screen().height = kHeight;
  }
  // Window size in points comes first, then the drawable size in pixels; they are equal here, so
  // one point is one pixel. The result tells whether the event was recognized as input, even if it
  // was then dropped.
  bool Feed(const SDL_Event& e) { return FeedSdlEvent(in, e, {kWidth, kHeight, kWidth, kHeight}); }
  void Frame() { ctx.Step(1.0f / 60.0f); }

  static SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e;
    // SDL_Event is a union, so it is cleared before the fields of one event kind are filled in.
    SDL_zero(e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
  }
  static SDL_Event Text(const char* utf8) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; the zeroed event supplies the terminator
    // for text that fills it.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
  }
  // A which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks motion that SDL derived
  // from a finger.
  static SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // x, y are SDL's 0..1 fractions of the window from its top-left corner.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    // The touch device is the same for all fingers built here, so the finger id alone tells them
    // apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    return e;
  }
};

}  // namespace

TEST_F(SdlEvents, KeysDownHeldUpAndRepeatsAreNotNewPresses) {
  ASSERT_TRUE(Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_W)));
  Frame();
  EXPECT_TRUE(in.GetKeyDown(Key::W));
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Vertical"), 1.0f);

  // W has not been released, so this repeat arrives while the key is held, as it does from a real
  // keyboard.
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_W, /*repeat=*/true));
  Frame();
  EXPECT_TRUE(in.GetKey(Key::W));
  EXPECT_FALSE(in.GetKeyDown(Key::W)) << "a key repeat is not a new press";

  Feed(Key(SDL_KEYUP, SDL_SCANCODE_W));
  Frame();
  EXPECT_TRUE(in.GetKeyUp(Key::W));
  EXPECT_FALSE(in.GetKey(Key::W));

  // Scancodes name keys by place, whatever the layout prints on them.
  struct Case {
    SDL_Scancode code;
    // Needs the namespace: inside the fixture a plain Key names the event builder. Key::W still
    // works, because a lookup before :: skips functions.
    roost::Key key;
  };
  // Escape and the Android back key lead to the same Key. Each key is released and stepped before
  // the next, so the second press counts as new.
  for (Case c : {Case{SDL_SCANCODE_SPACE, Key::Space}, Case{SDL_SCANCODE_ESCAPE, Key::Escape},
                 Case{SDL_SCANCODE_AC_BACK, Key::Escape}, Case{SDL_SCANCODE_1, Key::Alpha1},
                 Case{SDL_SCANCODE_0, Key::Alpha0}, Case{SDL_SCANCODE_F11, Key::F11},
                 Case{SDL_SCANCODE_KP_ENTER, Key::KeypadEnter}, Case{SDL_SCANCODE_LSHIFT, Key::LeftShift}}) {
    Feed(Key(SDL_KEYDOWN, c.code));
    Frame();
    EXPECT_TRUE(in.GetKeyDown(c.key)) << SDL_GetScancodeName(c.code);
    Feed(Key(SDL_KEYUP, c.code));
    Frame();
    EXPECT_TRUE(in.GetKeyUp(c.key)) << SDL_GetScancodeName(c.code);
  }
}

TEST_F(SdlEvents, TextInputKeepsOrderWithBackspaceAndReturn) {
  Feed(Text("Пр"));
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
  Feed(Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE));
  // A held Backspace repeats as editing, though it is no new press.
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, /*repeat=*/true));
  Feed(Text("ok"));
  Feed(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  Frame();
  // In order: the text, one \b for the press, none for the release, one \b for the repeat, then
  // "ok" and \n for Return. Editing keys come as key events yet have to keep their place among the
  // text events.
  EXPECT_EQ(in.inputString(), "Пр\b\bok\n");
  EXPECT_TRUE(in.GetKeyDown(Key::Return));
  Frame();
  EXPECT_EQ(in.inputString(), "");
}

TEST_F(SdlEvents, MouseMotionAndButtonsFlipToABottomLeftOrigin) {
  struct Case {
    int x, y;
    vec2 expected;
  };
  for (Case c :
       {Case{0, 0, {0, kHeight}}, Case{100, 30, {100, 690}}, Case{640, 360, {640, 360}}, Case{1279, 720, {1279, 0}}}) {
    Feed(Motion(c.x, c.y));
    Frame();
    // x is kept and y is taken from the height: y 0 becomes 720, 30 becomes 690, and 720 becomes
    // 0.
    EXPECT_EQ(in.mousePosition(), c.expected) << c.x << "," << c.y;
  }

  // A press moves the pointer to where it happened and drives the first touch.
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
  Frame();
  EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(in.mousePosition(), vec2(200, 620));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).position, vec2(200, 620));
  EXPECT_TRUE(in.GetTouch(0).fromMouse);

  Feed(Motion(230, 90));
  Frame();
  // SDL's y went from 100 to 90, which is 620 to 630 after the flip, so the delta is +10.
  EXPECT_EQ(in.mouseDelta(), vec2(30, 10)) << "down the window is down the screen";
  EXPECT_EQ(in.GetTouch(0).deltaPosition, vec2(30, 10));

  Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 230, 90));
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 230, 90));
  Frame();
  EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::Left));
  EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::Right));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);

  // Mouse events SDL makes up from fingers are dropped: the fingers come on
  // their own.
  vec2 before = in.mousePosition();
  // Answers true although nothing moves: the event is recognized and dropped, not left for someone
  // else to handle.
  EXPECT_TRUE(Feed(Motion(5, 5, SDL_TOUCH_MOUSEID)));
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_EQ(in.mousePosition(), before);
  EXPECT_FALSE(in.GetMouseButtonDown(MouseButton::Left));
}

// The window hands its own size with every event: it translates them before
// the frame steps, when no context is current (and another game's may be).
TEST_F(SdlEvents, PointsBecomeDrawablePixelsWhateverContextIsCurrent) {
  struct Case {
    const char* what;
    SdlWindowSize window;
    SDL_Event event;
    vec2 expected;
  };
  // In hiDpi, 640 by 360 points cover 1280 by 720 pixels, so mouse coordinates are doubled before
  // the flip: (100, 30) becomes (200, 720 - 60).
  const SdlWindowSize plain{kWidth, kHeight, kWidth, kHeight}, hiDpi{640, 360, kWidth, kHeight};
  // Finger positions are fractions, so they scale by the drawable size: 0.25 * 1280 = 320 and (1 -
  // 0.1) * 720 = 648. The wider window differs from the context's 1280 by 720 screen, so its row
  // passes only with the size handed in.
  const Case cases[] = {
      {"mouse, one pixel a point", plain, Motion(100, 30), {100, 690}},
      {"mouse, two pixels a point", hiDpi, Motion(100, 30), {200, 660}},
      {"press, two pixels a point", hiDpi, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 180), {640, 360}},
      {"finger, two pixels a point", hiDpi, Finger(SDL_FINGERDOWN, 3, 0.25f, 0.1f), {320, 648}},
      {"a wider window", {1000, 500, 1000, 500}, Motion(1000, 0), {1000, 500}},
  };
  Context other{[] {
    ContextOptions o;
    o.echoLog = false;
    return o;
  }()};
  // A tiny screen, so a translation that took its size from the current context would miss the
  // expected points by far.
  other.screen().width = other.screen().height = 10;
  for (const Case& c : cases) {
    {
      ContextScope elsewhere(other);
      ASSERT_TRUE(FeedSdlEvent(in, c.event, c.window)) << c.what;
    }
    Frame();
    const vec2 at = c.event.type == SDL_FINGERDOWN ? in.GetTouch(0).position : in.mousePosition();
    EXPECT_EQ(at, c.expected) << c.what;
    // Lifts what this case pressed, so the next one starts with nothing held. Of the two frames
    // below, the first reports the touch as ended and the second removes it.
    if (c.event.type == SDL_FINGERDOWN) FeedSdlEvent(in, Finger(SDL_FINGERUP, 3, 0.25f, 0.1f), c.window);
    if (c.event.type == SDL_MOUSEBUTTONDOWN)
      FeedSdlEvent(in, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 180), c.window);
    Frame();
    Frame();
  }
}

TEST_F(SdlEvents, FingersGetSmallIdsAndFlippedPixelPositions) {
  // The first id does not fit in 32 bits, so it could not serve as a small finger number as it is.
  const SDL_FingerID first = 0x7fff'0000'1234, second = 42;
  Feed(Finger(SDL_FINGERDOWN, first, 0.25f, 0.1f));
  Frame();
  EXPECT_TRUE(in.touchSupported()) << "a real finger means a touch screen";
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(0).position, vec2(320, 648));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);

  Feed(Finger(SDL_FINGERDOWN, second, 0.5f, 0.5f));
  Feed(Finger(SDL_FINGERMOTION, first, 0.25f, 0.2f));
  Frame();
  ASSERT_EQ(in.touchCount(), 2);
  const Touch* a = in.FindTouch(0);
  const Touch* b = in.FindTouch(1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->phase, TouchPhase::Moved);
  // The finger went from 0.1 to 0.2 of the height, 648 to 576 in pixels. The second finger landing
  // in the same frame must not disturb it.
  EXPECT_EQ(a->deltaPosition, vec2(0, -72));
  EXPECT_EQ(b->position, vec2(640, 360));

  // The lift lands where the finger last was, and frees its number.
  Feed(Finger(SDL_FINGERUP, first, 0.3f, 0.2f));
  Frame();
  EXPECT_EQ(in.FindTouch(0)->phase, TouchPhase::Ended);
  // The lift carries its own position: 0.3 * 1280 = 384, though the last motion was at 0.25.
  EXPECT_EQ(in.FindTouch(0)->position, vec2(384, 576));
  // Removes the ended touch, so that finger 0 found below can only be the new one.
  Frame();
  Feed(Finger(SDL_FINGERDOWN, 777, 0.0f, 1.0f));
  Frame();
  ASSERT_NE(in.FindTouch(0), nullptr) << "the freed number is used again";
  EXPECT_EQ(in.FindTouch(0)->position, vec2(0, 0));
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Stationary);

  // With a touch screen the left button no longer stands in for a finger.
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  Frame();
  // Fingers 0 and 1 are still down; the mouse press must not add a third touch.
  EXPECT_EQ(in.touchCount(), 2);

  // Losing focus cancels the fingers and forgets their SDL ids.
  SDL_Event focus;
  SDL_zero(focus);
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(Feed(focus));
  Frame();
  for (const Touch& t : in.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  Frame();
  Feed(Finger(SDL_FINGERDOWN, 9999, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(in.touchCount(), 1);
  // Two fingers were down at the focus loss and no lift was fed for them, yet the count starts at
  // 0 again because their numbers were given back.
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
}

TEST_F(SdlEvents, TwoContextsNumberFingersApart) {
  Context other{[] {
    ContextOptions o;
    o.echoLog = false;
    return o;
  }()};
  Input& in2 = other.Get<Input>();
  Feed(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  Feed(Finger(SDL_FINGERDOWN, 6, 0.2f, 0.1f));
  // Calls the translation directly, since Feed is tied to the fixture's own input.
  FeedSdlEvent(in2, Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), {kWidth, kHeight, kWidth, kHeight});
  Frame();
  other.Step(1.0f / 60.0f);
  ASSERT_EQ(in2.touchCount(), 1);
  EXPECT_EQ(in2.GetTouch(0).fingerId, 0) << "the other game's fingers take no numbers here";
}

TEST_F(SdlEvents, WheelAndUnrelatedEvents) {
  SDL_Event wheel;
  SDL_zero(wheel);
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  // A flipped wheel reports its direction reversed, so the 2 is negated to -2.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_TRUE(Feed(wheel));
  Frame();
  EXPECT_EQ(in.mouseScrollDelta(), vec2(0, -2));

  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  // False leaves the event to the caller. A window event is claimed for lost focus but not for a
  // resize, and a refused event queues nothing.
  EXPECT_FALSE(Feed(quit));
  SDL_Event resize;
  SDL_zero(resize);
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_RESIZED;
  EXPECT_FALSE(Feed(resize));
  EXPECT_EQ(in.pendingEvents(), 0u);
}
