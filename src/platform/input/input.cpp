/*
 * Turns queued device events into one state per frame that game code can poll. The feeding calls
 * append to queue_; OnFrameStart clears the last frame's edges and deltas, replays the queue in
 * order through Apply and ApplyTouch, then moves the smoothed key axes by the new held state. An
 * event that can't take effect yet goes back into queue_ for the next frame. Without a real touch
 * screen, the left mouse button also drives a touch through the same ApplyTouch. Axis overrides
 * skip the queue and show at the next read.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/engine/context.h"

namespace roost {

namespace {

// How fast the key axes move toward their target and back to rest, per
// second; reversing direction snaps through zero first.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;
// Mouse axes are pixels scaled the way look code expects.
constexpr float kMouseAxisScale = 0.1f;
constexpr float kScrollAxisScale = 0.1f;
// Both limits are exclusive. The time runs from the last lift to the new touch, not from touch to
// touch.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 30.0f;

}  // namespace

Input::Input(Context& ctx) : ctx_(ctx) {
  priority = kPriority;
  // Starts at the screen centre, (400, 300) on an 800 by 600 screen, so the first MoveMouse counts
  // its delta from there.
  mousePosition_ = vec2(ctx.screen().width, ctx.screen().height) * 0.5f;
  ctx_.AddSystem(this);
}

Input::~Input() { ctx_.RemoveSystem(this); }

// Also finds a finger lifted this frame, as it stays listed until the next BeginFrame. The pointer
// goes into touches_, so don't keep it past the frame.
const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// ---- feeding ---------------------------------------------------------------

void Input::PressKey(Key k) {
  // None is dropped so that bit 0 stays clear: Index sends out-of-range keys there, and they must
  // read as not held.
  if (k != Key::None) Queue({Ev::KeyDown, static_cast<int>(k)});
}
void Input::ReleaseKey(Key k) {
  if (k != Key::None) Queue({Ev::KeyUp, static_cast<int>(k)});
}
void Input::TapKey(Key k) {
  PressKey(k);
  ReleaseKey(k);  // held back one frame by the same-frame rule
}
void Input::TypeText(std::string_view utf8) {
  if (!utf8.empty()) Queue({Ev::Text, 0, vec3(0.0f), std::string(utf8)});
}
void Input::MoveMouse(vec2 p) { Queue({Ev::MouseMove, 0, vec3(p, 0.0f)}); }
void Input::MoveMouseBy(vec2 d) { Queue({Ev::MouseMoveBy, 0, vec3(d, 0.0f)}); }

bool Input::mouseEmulatesTouch() const {
  // A locked cursor stops the emulation, as MoveMouseBy leaves the position where it is and a
  // touch would have no path to follow.
  return mouseEmulatesTouch_ && !touchSupported_ && !ctx_.screen().cursorLocked;
}
void Input::PressMouse(int b) {
  if (Valid(b)) Queue({Ev::MouseDown, b});
}
void Input::ReleaseMouse(int b) {
  if (Valid(b)) Queue({Ev::MouseUp, b});
}
void Input::Scroll(vec2 d) { Queue({Ev::Scroll, 0, vec3(d, 0.0f)}); }
void Input::BeginTouch(int id, vec2 p) { Queue({Ev::TouchBegin, id, vec3(p, 0.0f)}); }
void Input::MoveTouch(int id, vec2 p) { Queue({Ev::TouchMove, id, vec3(p, 0.0f)}); }
void Input::EndTouch(int id) { Queue({Ev::TouchEnd, id}); }
void Input::CancelTouch(int id) { Queue({Ev::TouchCancel, id}); }
void Input::Tilt(vec3 a) { Queue({Ev::Tilt, 0, a}); }

// Takes effect at once and stays until ClearAxis; GetAxis and GetAxisRaw both look here first,
// whatever the name.
void Input::SetAxis(std::string_view name, float value) { overrides_[std::string(name)] = value; }
void Input::ClearAxis(std::string_view name) {
  // The map compares with std::less<>, so a string_view is looked up without building a string.
  if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
}

void Input::ReleaseAll() {
  // The releases are queued like any others, so readers still see the keys held until the next
  // frame starts.
  for (int k = 1; k < kKeyCount; ++k)
    if (held_[k]) Queue({Ev::KeyUp, k});
  for (int b = 0; b < kMouseButtons; ++b)
    if (mouseHeld_[b]) Queue({Ev::MouseUp, b});
  // Mouse-driven touches are left out because the queued MouseUp ends them; fingers already lifted
  // need no cancel.
  for (const Touch& t : touches_)
    if (!t.fromMouse && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      Queue({Ev::TouchCancel, t.fingerId});
}

// ---- the frame -------------------------------------------------------------

void Input::OnFrameStart() {
  BeginFrame();
  // Empties queue_ before the replay, so events held back below can be pushed into it without
  // being replayed in this same frame.
  std::vector<Event> events = std::exchange(queue_, {});
  // Once one event of a key, button or finger waits, the later ones of that
  // same source wait behind it so their order holds.
  std::set<std::pair<int, int>> waiting;
  // Names the source of an event as a kind and a number, so key 1, mouse button 1 and finger 1
  // don't block each other. Kind 3 is for events that don't wait.
  auto channel = [](const Event& e) -> std::pair<int, int> {
    switch (e.type) {
      case Ev::KeyDown:
      case Ev::KeyUp: return {0, e.code};
      case Ev::MouseDown:
      case Ev::MouseUp: return {1, e.code};
      case Ev::TouchBegin:
      case Ev::TouchMove:
      case Ev::TouchEnd:
      case Ev::TouchCancel: return {2, e.code};
      default: return {3, 0};
    }
  };
  // With Space pressed, released and pressed again in one frame, the first press applies now, the
  // release waits and the second press waits behind it. The next frame applies both, so Space then
  // reads up, down and held.
  for (Event& e : events) {
    auto ch = channel(e);
    if ((ch.first < 3 && waiting.count(ch)) || !Apply(e)) {
      waiting.insert(ch);
      queue_.push_back(std::move(e));
    }
  }
  // Runs after the replay so that a key pressed this frame already moves its axis.
  UpdateKeyAxes(ctx_.time().unscaledDeltaTime);
}

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  mouseDown_.reset();
  mouseUp_.reset();
  text_.clear();
  mouseDelta_ = vec2(0.0f);
  scroll_ = vec2(0.0f);
  // A lifted finger stays listed for one frame so readers can see its last phase; it goes here,
  // before new events can reuse its id.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  float dt = ctx_.time().unscaledDeltaTime;
  // Each remaining finger counts as resting until a move arrives. deltaTime grows over the resting
  // frames, and a move sets it back to 0.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = vec2(0.0f);
    t.deltaTime += dt;
  }
}

bool Input::Apply(const Event& e) {
  switch (e.type) {
    case Ev::KeyDown:
      // Only a change from up to down sets the edge, so key repeats from a back end don't read as
      // new presses.
      if (!held_[e.code]) down_[e.code] = true;
      held_[e.code] = true;
      return true;
    case Ev::KeyUp:
      // The press was applied this frame; releasing now would clear held_ before anyone could read
      // it.
      if (down_[e.code]) return false;
      if (held_[e.code]) up_[e.code] = true;
      held_[e.code] = false;
      return true;
    case Ev::Text: text_ += e.text; return true;
    case Ev::MouseMove: {
      vec2 p(e.v.x, e.v.y);
      // Several moves in a frame add up: from x 100 to 110 and then 130 gives a delta of 30.
      mouseDelta_ += p - mousePosition_;
      mousePosition_ = p;
      if (mouseEmulatesTouch() && mouseHeld_[0] && FindTouch(kMouseFingerId))
        ApplyTouch({Ev::TouchMove, kMouseFingerId, e.v}, true);
      return true;
    }
    case Ev::MouseMoveBy: mouseDelta_ += vec2(e.v.x, e.v.y); return true;
    case Ev::MouseDown:
      if (!mouseHeld_[e.code]) mouseDown_[e.code] = true;
      mouseHeld_[e.code] = true;
      if (e.code == 0 && mouseEmulatesTouch())
        ApplyTouch({Ev::TouchBegin, kMouseFingerId, vec3(mousePosition_, 0.0f)}, true);
      return true;
    case Ev::MouseUp:
      if (mouseDown_[e.code]) return false;
      if (mouseHeld_[e.code]) mouseUp_[e.code] = true;
      mouseHeld_[e.code] = false;
      if (e.code == 0) {
        const Touch* t = FindTouch(kMouseFingerId);
        // Asks who began the touch, not whether emulation is on, so a touch still ends if the
        // cursor was locked during the press. A real finger with the same id is left alone.
        if (t && t->fromMouse) ApplyTouch({Ev::TouchEnd, kMouseFingerId}, true);
      }
      return true;
    case Ev::Scroll: scroll_ += vec2(e.v.x, e.v.y); return true;
    case Ev::TouchBegin:
    case Ev::TouchMove:
    case Ev::TouchEnd:
    case Ev::TouchCancel: return ApplyTouch(e, false);
    case Ev::Tilt: acceleration_ = e.v; return true;
  }
  return true;
}

bool Input::ApplyTouch(const Event& e, bool fromMouse) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
  vec2 p(e.v.x, e.v.y);
  switch (e.type) {
    case Ev::TouchBegin: {
      if (it != touches_.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) {
        // A second begin of a live finger is a move.
        it->deltaPosition += p - it->position;
        it->position = p;
        return true;
      }
      if (it != touches_.end()) return false;  // lifted this frame: begin again next frame
      Touch t;
      t.fingerId = e.code;
      t.position = t.rawPosition = p;
      t.phase = TouchPhase::Began;
      t.fromMouse = fromMouse;
      double now = ctx_.time().unscaledTime;
      // A lift at 10.0 s and a new touch at 10.3 s within 30 pixels raise the count from 1 to 2; a
      // touch at 10.5 s starts again at 1. The negative start value of lastTapTime_ means no
      // finger has lifted yet.
      bool repeat = lastTapTime_ >= 0.0 && now - lastTapTime_ < kMultiTapSeconds &&
                    glm::length(p - lastTapPosition_) < kMultiTapPixels;
      t.tapCount = repeat ? lastTapCount_ + 1 : 1;
      touches_.push_back(t);
      return true;
    }
    case Ev::TouchMove:
      if (it == touches_.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return true;
      // A move to the same point leaves the finger Stationary and its deltaTime running.
      if (p == it->position) return true;
      it->deltaPosition += p - it->position;
      it->position = p;
      it->deltaTime = 0.0f;
      // Began outlasts a move in the same frame, or readers would miss the start of the touch.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      return true;
    case Ev::TouchEnd:
    case Ev::TouchCancel:
      if (it == touches_.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return true;
      // Like a key release, the lift waits a frame so that Began is seen first.
      if (it->phase == TouchPhase::Began) return false;
      it->phase = e.type == Ev::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      lastTapPosition_ = it->position;
      lastTapTime_ = ctx_.time().unscaledTime;
      lastTapCount_ = it->tapCount;
      return true;
    default: return true;
  }
}

// ---- axes and buttons ------------------------------------------------------

float Input::RawKeyAxis(const KeyAxis& a) const {
  // Opposite keys cancel and doubled keys don't add up: D with A gives 0, D with RightArrow gives
  // 1.
  float v = 0.0f;
  if (GetKey(a.plus1) || GetKey(a.plus2)) v += 1.0f;
  if (GetKey(a.minus1) || GetKey(a.minus2)) v -= 1.0f;
  return v;
}

void Input::UpdateKeyAxes(float dt) {
  for (KeyAxis* a : {&horizontal_, &vertical_}) {
    float target = RawKeyAxis(*a);
    if (target != 0.0f) {
      // At 0.6 with the target now -1 and dt 0.1, the value drops to 0 and then moves to -0.3 in
      // the same frame, so a turn has no lag from the old direction.
      if (a->value != 0.0f && mathf::Sign(a->value) != mathf::Sign(target)) a->value = 0.0f;
      a->value = mathf::MoveTowards(a->value, target, kAxisSensitivity * dt);
    } else {
      a->value = mathf::MoveTowards(a->value, 0.0f, kAxisGravity * dt);
    }
  }
}

const Input::KeyAxis* Input::FindKeyAxis(std::string_view name) const {
  if (name == "Horizontal") return &horizontal_;
  if (name == "Vertical") return &vertical_;
  return nullptr;
}

float Input::GetAxis(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  if (const KeyAxis* a = FindKeyAxis(name)) return a->value;
  // Only the key axes are smoothed; the mouse axes and unknown names read the same either way.
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  if (const KeyAxis* a = FindKeyAxis(name)) return RawKeyAxis(*a);
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
  if (name == "Mouse ScrollWheel") return scroll_.y * kScrollAxisScale;
  return 0.0f;
}

// which: 0 held, 1 down, 2 up.
bool Input::ButtonState(std::string_view name, int which) const {
  // Both helpers follow the same selector, so each name below lists its keys and buttons once for
  // held, down and up.
  auto key = [&](Key k) { return which == 0 ? GetKey(k) : which == 1 ? GetKeyDown(k) : GetKeyUp(k); };
  auto mouse = [&](int b) {
    return which == 0 ? GetMouseButton(b) : which == 1 ? GetMouseButtonDown(b) : GetMouseButtonUp(b);
  };
  if (name == "Jump") return key(Key::Space);
  if (name == "Fire1") return key(Key::LeftControl) || mouse(0);
  if (name == "Fire2") return key(Key::LeftAlt) || mouse(1);
  if (name == "Fire3") return key(Key::LeftShift) || mouse(2);
  if (name == "Submit") return key(Key::Return) || key(Key::KeypadEnter) || key(Key::Space);
  if (name == "Cancel") return key(Key::Escape);
  return false;
}

bool Input::GetButton(std::string_view name) const { return ButtonState(name, 0); }
bool Input::GetButtonDown(std::string_view name) const { return ButtonState(name, 1); }
bool Input::GetButtonUp(std::string_view name) const { return ButtonState(name, 2); }

}  // namespace roost
