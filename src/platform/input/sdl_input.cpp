/*
 * Turns one SDL event at a time into calls on Input, choosing the case by event type. Keys and
 * mouse buttons go through fixed lookups, while mouse and finger positions are flipped to y up and
 * scaled to drawable pixels. The one state kept between events is the finger table, which lives in
 * the input's context: finger events fill it, and a lift or a loss of focus empties it.
 * Accelerometer readings are rescaled to units of g on the way through.
 */
#include "platform/input/sdl_input.h"

#include <map>

#include <SDL.h>

#include "platform/engine/context.h"
#include "platform/input/input.h"

namespace roost {

namespace {

// Scancodes name the physical key, so the result does not follow the keyboard layout. Keys without
// a match give Key::None, which the callers pass on like any other key.
Key FromScancode(SDL_Scancode s) {
  // The range tests need Key to list these keys in the same unbroken order as SDL: SDL_SCANCODE_C
  // is two past A, so it becomes Key::A + 2.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (s - SDL_SCANCODE_KP_1));
  switch (s) {
    // SDL places 0 after 9, on the main row and the keypad alike, so neither zero fits the ranges
    // above.
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back key
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_GRAVE: return Key::BackQuote;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    default: return Key::None;
  }
}

// SDL counts left, middle, right as 1, 2, 3, but the game has right as 1 and middle as 2, so
// subtracting one would swap them. Other buttons give -1.
int FromSdlButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// SDL finger ids are large and device-made; the game wants small numbers.
// One table per context, so two games never share fingers and a new game
// never inherits fingers left down in an old one.
struct SdlFingerIds {
  std::map<SDL_FingerID, int> ids;
  // Returns the finger's number, or gives it the smallest one not in use. With 0 and 2 taken, the
  // loop rejects 0, finds 1 free and breaks before next is advanced again. A finger keeps its
  // number until Drop or until the table is cleared.
  int Get(SDL_FingerID f) {
    auto it = ids.find(f);
    if (it != ids.end()) return it->second;
    int next = 0;
    for (bool taken = true; taken; ++next) {
      taken = false;
      for (auto& [k, v] : ids) taken |= v == next;
      if (!taken) break;
    }
    ids[f] = next;
    return next;
  }
  void Drop(SDL_FingerID f) { ids.erase(f); }
};

// True means the event belongs to input, even when nothing was passed on, as with an extra mouse
// button.
bool FeedSdlEvent(Input& input, const SDL_Event& e, const SdlWindowSize& window) {
  static_assert(sizeof(SDL_FingerID) == 8);
  // Points to pixels; an unknown size (no window yet) maps one to one.
  const float sx = window.width > 0 ? static_cast<float>(window.pixelWidth) / static_cast<float>(window.width) : 1.0f;
  const float sy =
      window.height > 0 ? static_cast<float>(window.pixelHeight) / static_cast<float>(window.height) : 1.0f;
  const float pixelHeight = static_cast<float>(window.pixelHeight);
  // In a window of 800x600 points and 1600x1200 pixels, the point (100, 50) becomes (200, 1100).
  auto fromPoints = [&](float x, float y) { return vec2(x * sx, pixelHeight - y * sy); };
  switch (e.type) {
    case SDL_KEYDOWN: {
      Key k = FromScancode(e.key.keysym.scancode);
      // Repeats edit text but are not new presses.
      if (k == Key::Backspace) input.TypeText("\b");
      // SDL sends no text event for Return or Backspace, so their characters are typed from the
      // key press itself.
      if (k == Key::Return || k == Key::KeypadEnter) input.TypeText("\n");
      if (!e.key.repeat) input.PressKey(k);
      return true;
    }
    case SDL_KEYUP: input.ReleaseKey(FromScancode(e.key.keysym.scancode)); return true;
    case SDL_TEXTINPUT: input.TypeText(e.text.text); return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the fingers come on their own
      // In relative mode only the movement counts. It is a difference, so y is negated without
      // adding the height: yrel -5 at a scale of 2 moves up by 10.
      if (SDL_GetRelativeMouseMode()) {
        input.MoveMouseBy(vec2(static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy));
        return true;
      }
      input.MoveMouse(fromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes mouse clicks out of touches; taking them here would count each tap twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int b = FromSdlButton(e.button.button);
      if (b < 0) return true;
      // Moving first makes the press or release land where the event happened, even if no motion
      // event came before it.
      if (!SDL_GetRelativeMouseMode())
        input.MoveMouse(fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PressMouse(b);
      else
        input.ReleaseMouse(b);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its values with the opposite sign; multiplying by -1 restores the
      // usual direction.
      float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.Scroll(vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * dir);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      input.SetTouchSupported(true);
      SdlFingerIds& ids = input.context().Get<SdlFingerIds>();
      int id = ids.Get(e.tfinger.fingerId);
      // Finger coordinates are fractions of the window, so they scale by the pixel size directly,
      // without sx or sy: y 0.25 in a height of 1200 pixels gives 900.
      const vec2 p(e.tfinger.x * static_cast<float>(window.pixelWidth), pixelHeight * (1.0f - e.tfinger.y));
      if (e.type == SDL_FINGERDOWN) {
        input.BeginTouch(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        input.MoveTouch(id, p);
      } else {
        // The lift carries a last position, which has to arrive before the touch ends. The number
        // is dropped last, free for the next finger.
        input.MoveTouch(id, p);
        input.EndTouch(id);
        ids.Drop(e.tfinger.fingerId);
      }
      return true;
    }
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      // Other sensors, and ones that are not open, are left unhandled.
      if (!s || SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) return false;
      // SDL reports m/s^2 with gravity reading +y when upright; we use units of
      // g with the device lying flat reading z = -1.
      const float g = SDL_STANDARD_GRAVITY;
      // Lying flat and face up, SDL reads about +9.8 on z, which becomes -1 here.
      input.Tilt(vec3(-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g));
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Fingers cancelled here may never send their lift; free their ids.
        input.context().Get<SdlFingerIds>().ids.clear();
        input.ReleaseAll();
        return true;
      }
      // Other window events, such as a resize, are not input and stay with the caller.
      return false;
    default: return false;
  }
}

}  // namespace roost
