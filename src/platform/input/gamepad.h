#pragma once
// Game controllers of one context, in the standard layout: two sticks, two
// triggers, four face buttons named by where they sit (south is the bottom
// one), bumpers, stick clicks, d-pad, back and start.
//
// Like the keys, back ends (the SDL translation) and scripts (tests, bots)
// feed events that take effect at the start of the next frame, so "down" and
// "up" last one frame and a press released in the same frame is held back
// one frame. Several pads read as one: a button is held while any pad holds
// it, an axis reads the pad that pushes it furthest.
//
// Sticks read -1..1 with y up (pushed forward is +1) after a radial dead
// zone; triggers read 0..1.

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/mathf.h"

namespace roost {

class Context;

enum class PadButton : int {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

std::string_view PadButtonName(PadButton b);

class Gamepad : public EngineSystem {
 public:
  static constexpr int kPriority = -99;  // right after the keys and the mouse
  static constexpr int kMaxPads = 4;
  static constexpr float kStickDeadZone = 0.2f;
  static constexpr float kTriggerDeadZone = 0.05f;
  // A trigger past this counts as pressed for press-and-release readers.
  static constexpr float kTriggerPressed = 0.5f;

  explicit Gamepad(Context& ctx);
  ~Gamepad() override;
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  Context& context() const { return ctx_; }

  // ---- reading --------------------------------------------------------
  bool connected() const { return padCount_ > 0; }
  int padCount() const { return padCount_; }
  // Connections and disconnections since the game started (hot-plug).
  int connectCount() const { return connects_; }
  bool GetButton(PadButton b) const { return held_[Index(b)]; }
  bool GetButtonDown(PadButton b) const { return down_[Index(b)]; }
  bool GetButtonUp(PadButton b) const { return up_[Index(b)]; }
  float GetAxis(PadAxis a) const { return axes_[AxisIndex(a)]; }
  vec2 leftStick() const { return {GetAxis(PadAxis::LeftX), GetAxis(PadAxis::LeftY)}; }
  vec2 rightStick() const { return {GetAxis(PadAxis::RightX), GetAxis(PadAxis::RightY)}; }
  // A trigger crossing kTriggerPressed this frame, either way.
  bool TriggerDown(PadAxis trigger) const;
  bool TriggerUp(PadAxis trigger) const;
  // Anything pushed or pressed this frame.
  bool activeThisFrame() const { return active_; }
  // The frame the pad was last touched; -1 when never.
  int64_t lastActiveFrame() const { return lastActiveFrame_; }

  // ---- feeding (back ends and scripts) --------------------------------
  // `pad` is the back end's number for the device; any int.
  void Connect(int pad);
  // Lets go of everything the pad held.
  void Disconnect(int pad);
  // Raw device value: sticks -1..1 with y up, triggers 0..1.
  void SetAxis(int pad, PadAxis a, float value);
  void PressButton(int pad, PadButton b);
  void ReleaseButton(int pad, PadButton b);
  // Lets go of every pad's buttons and sticks (the window lost focus).
  void ReleaseAll();

  void OnFrameStart() override;

 private:
  enum class Ev { Connect, Disconnect, Axis, Down, Up };
  struct Event {
    Ev type;
    int pad;
    int code;
    float value;
  };
  struct Pad {
    int id = 0;
    bool used = false;
    std::bitset<kPadButtonCount> held;
    std::array<float, kPadAxisCount> raw{};
  };

  static int Index(PadButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtonCount ? i : 0;
  }
  static int AxisIndex(PadAxis a) {
    int i = static_cast<int>(a);
    return i >= 0 && i < kPadAxisCount ? i : 0;
  }
  Pad* Find(int id);
  bool Apply(const Event& e);
  void Merge();

  Context& ctx_;
  std::array<Pad, kMaxPads> pads_{};
  int padCount_ = 0;
  int connects_ = 0;
  std::bitset<kPadButtonCount> held_, down_, up_;
  std::array<float, kPadAxisCount> axes_{}, lastAxes_{};
  std::vector<Event> queue_, waiting_;
  bool active_ = false;
  int64_t lastActiveFrame_ = -1;
};

// Applies a radial dead zone to a stick and rescales the rest to 0..1.
vec2 ApplyStickDeadZone(vec2 raw, float deadZone);

}  // namespace roost
