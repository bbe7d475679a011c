/*
 * Merges several pads into one set of buttons and axes, read frame by frame. The feeding methods
 * only queue events; OnFrameStart applies them in order to the pad slots, then Merge combines the
 * slots and works out releases, dead zones and activity. State therefore changes only at the start
 * of a frame, and what one frame cannot take stays queued for the next.
 */
#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/context.h"

namespace roost {

namespace {

// Indexed by the value of PadButton, so the order must match the enum.
constexpr std::string_view kButtonNames[kPadButtonCount] = {
    "South",      "East",         "West",          "North",  "Back",     "Guide",    "Start",    "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

bool IsTrigger(int axis) {
  return axis == static_cast<int>(PadAxis::LeftTrigger) || axis == static_cast<int>(PadAxis::RightTrigger);
}

}  // namespace

std::string_view PadButtonName(PadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtonCount ? kButtonNames[i] : std::string_view("None");
}

// Rescales the length so that output grows from 0 at the edge of the dead zone, keeping the
// direction: with a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5. Lengths are capped
// at 1, which covers corners such as (1, 1).
vec2 ApplyStickDeadZone(vec2 raw, float deadZone) {
  float len = glm::length(raw);
  if (!std::isfinite(len) || len <= deadZone) return vec2(0.0f);
  float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
  return raw * (scaled / len);
}

Gamepad::Gamepad(Context& ctx) : ctx_(ctx) {
  priority = kPriority;
  queue_.reserve(64);
  waiting_.reserve(64);
  ctx_.AddSystem(this);
}

Gamepad::~Gamepad() { ctx_.RemoveSystem(this); }

// True only in the frame where the value crosses the threshold upwards; a stick axis always gives
// false.
bool Gamepad::TriggerDown(PadAxis t) const {
  int i = AxisIndex(t);
  return IsTrigger(i) && axes_[i] >= kTriggerPressed && lastAxes_[i] < kTriggerPressed;
}

bool Gamepad::TriggerUp(PadAxis t) const {
  int i = AxisIndex(t);
  return IsTrigger(i) && axes_[i] < kTriggerPressed && lastAxes_[i] >= kTriggerPressed;
}

// ---- feeding ---------------------------------------------------------------

void Gamepad::Connect(int pad) { queue_.push_back({Ev::Connect, pad, 0, 0.0f}); }
void Gamepad::Disconnect(int pad) { queue_.push_back({Ev::Disconnect, pad, 0, 0.0f}); }
void Gamepad::SetAxis(int pad, PadAxis a, float v) {
  int i = static_cast<int>(a);
  // NaN has to be dropped here because std::clamp would let it through.
  if (i < 0 || i >= kPadAxisCount || !std::isfinite(v)) return;
  queue_.push_back({Ev::Axis, pad, i, std::clamp(v, -1.0f, 1.0f)});
}
void Gamepad::PressButton(int pad, PadButton b) {
  int i = static_cast<int>(b);
  if (i >= 0 && i < kPadButtonCount) queue_.push_back({Ev::Down, pad, i, 0.0f});
}
void Gamepad::ReleaseButton(int pad, PadButton b) {
  int i = static_cast<int>(b);
  if (i >= 0 && i < kPadButtonCount) queue_.push_back({Ev::Up, pad, i, 0.0f});
}

// Queues the releases instead of clearing the state, so they pass through OnFrameStart and show up
// as ordinary button-up events.
void Gamepad::ReleaseAll() {
  for (Pad& p : pads_) {
    if (!p.used) continue;
    for (int b = 0; b < kPadButtonCount; ++b)
      if (p.held[b]) queue_.push_back({Ev::Up, p.id, b, 0.0f});
    for (int a = 0; a < kPadAxisCount; ++a) queue_.push_back({Ev::Axis, p.id, a, 0.0f});
  }
}

Gamepad::Pad* Gamepad::Find(int id) {
  for (Pad& p : pads_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

// ---- the frame -------------------------------------------------------------

void Gamepad::OnFrameStart() {
  down_.reset();
  up_.reset();
  // Must be copied before Merge overwrites axes_, or trigger edges and stick movement could not be
  // detected.
  lastAxes_ = axes_;
  active_ = false;
  // Events wait in order behind the first one of theirs that had to wait.
  std::swap(queue_, waiting_);
  queue_.clear();
  bool blocked = false;
  for (const Event& e : waiting_) {
    // Once one event waits, all later ones wait too, whichever pad they came from, which keeps
    // their order.
    if (blocked || !Apply(e)) {
      blocked = true;
      queue_.push_back(e);
    }
  }
  waiting_.clear();
  Merge();
  if (active_) lastActiveFrame_ = ctx_.time().frameCount;
}

bool Gamepad::Apply(const Event& e) {
  Pad* p = Find(e.pad);
  switch (e.type) {
    case Ev::Connect:
      // A repeated connect keeps the slot's state. Events for unknown pads also return true: they
      // are used up, so they cannot block the queue.
      if (p) return true;
      for (Pad& slot : pads_) {
        if (slot.used) continue;
        slot = Pad{};
        slot.id = e.pad;
        slot.used = true;
        ++padCount_;
        ++connects_;
        return true;
      }
      return true;  // more pads than we read: the extra one is ignored
    case Ev::Disconnect:
      if (!p) return true;
      *p = Pad{};  // what it held is let go when the pads merge
      --padCount_;
      return true;
    case Ev::Axis:
      if (!p) return true;
      p->raw[e.code] = e.value;
      return true;
    case Ev::Down:
      if (!p) return true;
      // A button already held on another pad does not count as pressed again.
      if (!held_[e.code]) down_[e.code] = true;
      held_[e.code] = true;  // a release of another pad this frame must not hide the press
      p->held[e.code] = true;
      active_ = true;
      return true;
    case Ev::Up:
      if (!p) return true;
      // A quick tap, down and up in the same frame, thus reads as pressed in this frame and
      // released in the next.
      if (down_[e.code]) return false;  // pressed this frame: release next frame
      p->held[e.code] = false;
      return true;
  }
  return true;
}

void Gamepad::Merge() {
  std::bitset<kPadButtonCount> held;
  std::array<float, kPadAxisCount> raw{};
  for (const Pad& p : pads_) {
    if (!p.used) continue;
    held |= p.held;
    // Each axis takes the strongest reading on its own, so x and y of one stick may come from
    // different pads.
    for (int a = 0; a < kPadAxisCount; ++a)
      if (std::fabs(p.raw[a]) > std::fabs(raw[a])) raw[a] = p.raw[a];
  }
  // Compares merged states: if two pads hold a button, the release is reported only when both have
  // let go.
  up_ |= held_ & ~held;
  held_ = held;
  vec2 left = ApplyStickDeadZone({raw[0], raw[1]}, kStickDeadZone);
  vec2 right = ApplyStickDeadZone({raw[2], raw[3]}, kStickDeadZone);
  axes_[0] = left.x;
  axes_[1] = left.y;
  axes_[2] = right.x;
  axes_[3] = right.y;
  for (int t : {4, 5}) {
    float v = std::clamp(raw[t], 0.0f, 1.0f);
    // With a dead zone of 0.1, a reading of 0.55 becomes 0.45 / 0.9 = 0.5.
    axes_[t] = v <= kTriggerDeadZone ? 0.0f : (v - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
  }
  // A stick held still is not activity, nor is one returning to 0; a held button is, in every
  // frame.
  for (int a = 0; a < kPadAxisCount; ++a)
    if (axes_[a] != 0.0f && std::fabs(axes_[a] - lastAxes_[a]) > 0.01f) active_ = true;
  active_ = active_ || held_.any();
}

}  // namespace roost
