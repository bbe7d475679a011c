#pragma once
// Touches, mouse, keys, named axes and the accelerometer of one context.
//
// Back ends (the SDL translation) and scripts (tests, bots) feed events
// through the same calls; they are queued and take effect at the start of the
// next frame, so "down" and "up" last exactly one frame and every reader in a
// frame sees the same state. A release that arrives in the same frame as its
// press is held back one frame, so a quick tap is never lost.
//
// Screen points are pixels with the origin at the bottom-left corner, y up.
// Unless the device has a real touch screen, the left mouse button stands in
// for finger kMouseFingerId.

#include <array>
#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/mathf.h"
#include "platform/input/keys.h"
#include "platform/input/touch.h"

namespace roost {

class Context;

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

class Input : public EngineSystem {
 public:
  static constexpr int kPriority = -100;  // before every other system reads it
  static constexpr int kMouseFingerId = 0;
  static constexpr int kMouseButtons = 3;

  explicit Input(Context& ctx);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  Context& context() const { return ctx_; }

  // ---- reading --------------------------------------------------------
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  bool anyKey() const { return held_.any() || mouseHeld_.any(); }
  bool anyKeyDown() const { return down_.any() || mouseDown_.any(); }
  // Text typed this frame in UTF-8, in order; each Backspace is '\b' and each
  // Return '\n', so a text box can replay it as it came.
  const std::string& inputString() const { return text_; }

  vec2 mousePosition() const { return mousePosition_; }
  vec2 mouseDelta() const { return mouseDelta_; }
  vec2 mouseScrollDelta() const { return scroll_; }
  bool GetMouseButton(int b) const { return Valid(b) && mouseHeld_[b]; }
  bool GetMouseButtonDown(int b) const { return Valid(b) && mouseDown_[b]; }
  bool GetMouseButtonUp(int b) const { return Valid(b) && mouseUp_[b]; }
  bool GetMouseButton(MouseButton b) const { return GetMouseButton(static_cast<int>(b)); }
  bool GetMouseButtonDown(MouseButton b) const { return GetMouseButtonDown(static_cast<int>(b)); }
  bool GetMouseButtonUp(MouseButton b) const { return GetMouseButtonUp(static_cast<int>(b)); }

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const Touch* FindTouch(int fingerId) const;

  // A real touch screen (a phone). Off on desktop, where the mouse drives a
  // touch instead; the SDL translation switches it on at the first finger.
  bool touchSupported() const { return touchSupported_; }
  void SetTouchSupported(bool on) { touchSupported_ = on; }
  bool mouseEmulatesTouch() const;
  void SetMouseEmulatesTouch(bool on) { mouseEmulatesTouch_ = on; }
  bool mousePresent() const { return !touchSupported_; }

  // "Horizontal", "Vertical" (keys, smoothed), "Mouse X", "Mouse Y",
  // "Mouse ScrollWheel". Unknown names read 0.
  float GetAxis(std::string_view name) const;
  // The same without smoothing (-1, 0 or 1 for the key axes).
  float GetAxisRaw(std::string_view name) const;
  // "Jump", "Fire1", "Fire2", "Fire3", "Submit", "Cancel".
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // Gravity in units of g, device axes (x right, y up the screen, z out of
  // it); (0, 0, -1) lying flat face up.
  vec3 acceleration() const { return acceleration_; }

  // ---- feeding (back ends and scripts) --------------------------------
  void PressKey(Key k);
  void ReleaseKey(Key k);
  // Pressed at the next frame, released at the one after.
  void TapKey(Key k);
  void TypeText(std::string_view utf8);
  void MoveMouse(vec2 position);
  // Movement of a captured pointer: adds to the delta, the position stays.
  void MoveMouseBy(vec2 delta);
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  void Scroll(vec2 delta);
  void BeginTouch(int fingerId, vec2 position);
  void MoveTouch(int fingerId, vec2 position);
  void EndTouch(int fingerId);
  void CancelTouch(int fingerId);
  void Tilt(vec3 acceleration);
  // A value the axis reads instead of its keys until cleared (bots steer
  // with it).
  void SetAxis(std::string_view name, float value);
  void ClearAxis(std::string_view name);
  // Lets go of every key, button and finger (the window lost focus).
  void ReleaseAll();
  // Events waiting for the next frame.
  size_t pendingEvents() const { return queue_.size(); }

  void OnFrameStart() override;

 private:
  enum class Ev {
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseMoveBy,
    MouseDown,
    MouseUp,
    Scroll,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    Tilt
  };
  struct Event {
    Event(Ev t, int c = 0, vec3 value = vec3(0.0f), std::string s = {})
        : type(t), code(c), v(value), text(std::move(s)) {}
    Ev type;
    int code;  // key, button or finger
    vec3 v;
    std::string text;
  };
  struct KeyAxis {
    Key plus1, plus2, minus1, minus2;
    float value = 0.0f;
  };

  static int Index(Key k) { return static_cast<int>(k) >= 0 && k < Key::Count ? static_cast<int>(k) : 0; }
  static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
  void Queue(Event e) { queue_.push_back(std::move(e)); }
  void BeginFrame();
  // False when the event must wait for the next frame.
  bool Apply(const Event& e);
  bool ApplyTouch(const Event& e, bool fromMouse);
  void UpdateKeyAxes(float dt);
  float RawKeyAxis(const KeyAxis& a) const;
  const KeyAxis* FindKeyAxis(std::string_view name) const;
  bool ButtonState(std::string_view name, int which) const;

  Context& ctx_;
  std::bitset<kKeyCount> held_, down_, up_;
  std::bitset<kMouseButtons> mouseHeld_, mouseDown_, mouseUp_;
  std::string text_;
  vec2 mousePosition_{0.0f}, mouseDelta_{0.0f}, scroll_{0.0f};
  std::vector<Touch> touches_;
  vec3 acceleration_{0.0f, 0.0f, -1.0f};
  bool touchSupported_ = false;
  bool mouseEmulatesTouch_ = true;
  KeyAxis horizontal_{Key::D, Key::RightArrow, Key::A, Key::LeftArrow};
  KeyAxis vertical_{Key::W, Key::UpArrow, Key::S, Key::DownArrow};
  std::map<std::string, float, std::less<>> overrides_;
  std::vector<Event> queue_;
  // Where and when the last finger lifted, for tap counts.
  vec2 lastTapPosition_{0.0f};
  double lastTapTime_ = -1.0;
  int lastTapCount_ = 0;
};

}  // namespace roost
