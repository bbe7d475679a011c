/*
 * Moves the interface's selection by gamepad and presses what is selected. Process turns the d-pad
 * or stick into one direction, Move scores the controls of the last layout and selects the best,
 * and Submit acts on the result. Both go through current(), which ignores a selection that has
 * since been covered, disabled or removed.
 */
#include "platform/ui/ui_navigation.h"

#include <cmath>
#include <limits>

#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/input/gamepad.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_system.h"

namespace roost {

namespace {

constexpr float kFlick = 0.6f;    // a stick pushed this far moves once
constexpr float kRelease = 0.3f;  // and must come back inside this to move again
// Sideways distance counts this much more than distance along the direction,
// so the next control in a column wins over a nearer one beside it.
constexpr float kSidewaysWeight = 2.5f;

}  // namespace

// Hit-tests the control's centre and climbs from whatever was hit. A label inside a button thus
// counts as the button, while a panel lying over it makes the control unreachable.
bool UiNavigator::Reachable(const Selectable& s) const {
  if (!s.IsInteractable()) return false;
  auto* rt = s.gameObject().GetComponent<RectTransform>();
  if (!rt || rt->rectSize().x <= 0.0f || rt->rectSize().y <= 0.0f) return false;
  GameObject* hit = ui_.Raycast(rt->screenCenter());
  if (!hit) return false;
  for (Transform* t = &hit->transform(); t; t = t->parent())
    if (&t->gameObject() == &s.gameObject()) return true;
  return false;
}

Selectable* UiNavigator::current() const {
  GameObject* g = ui_.selected();
  auto* s = g ? g->GetComponent<Selectable>() : nullptr;
  return s && Reachable(*s) ? s : nullptr;
}

bool UiNavigator::Move(vec2 direction) {
  Selectable* from = current();
  vec2 origin(0.0f);
  // No null check is needed: current() returns only controls that passed Reachable, which requires
  // a RectTransform.
  if (from) origin = from->gameObject().GetComponent<RectTransform>()->screenCenter();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const UiElement& e : ui_.elements()) {
    Graphic* g = e.graphic.get();
    if (!g || e.alpha <= 0.0f || !e.raycast) continue;
    auto* s = g->gameObject().GetComponent<Selectable>();
    if (!s || s == from || !Reachable(*s)) continue;
    vec2 c = s->gameObject().GetComponent<RectTransform>()->screenCenter();
    float score;
    if (from) {
      vec2 d = c - origin;
      float along = glm::dot(d, direction);
      // Skips controls behind the origin or level with it.
      if (along <= 1.0f) continue;
      float sideways = std::fabs(d.x * direction.y - d.y * direction.x);
      // Going up, a control 100 straight above scores 100, while one 40 above and 30 aside scores
      // 40 + 2.5 * 30 = 115, so the straight one wins though it is farther.
      score = along + kSidewaysWeight * sideways;
    } else {
      // Reading order: top rows first, then left to right.
      score = -c.y * 10000.0f + c.x;
    }
    // On equal scores the one earlier in draw order stays.
    if (score < bestScore) bestScore = score, best = s;
  }
  if (!best) return false;
  ui_.SetSelected(&best->gameObject());
  navigated_ = &best->gameObject();
  return true;
}

bool UiNavigator::Submit() {
  Selectable* s = current();
  if (!s) return false;
  // current() has already checked that the control is interactable, so the toggle can be set
  // directly.
  if (auto* b = s->gameObject().GetComponent<Button>()) {
    b->Press();
    return true;
  }
  if (auto* t = s->gameObject().GetComponent<Toggle>()) {
    t->SetIsOn(!t->isOn);
    return true;
  }
  return false;
}

void UiNavigator::Process() {
  Gamepad* gp = ui_.context().TryGet<Gamepad>();
  if (!gp || !gp->connected() || !enabled) return;
  const Gamepad& pad = *gp;
  vec2 dir(0.0f);
  // Later tests win: with down and left in one frame the move goes left, and a fresh stick flick
  // replaces both.
  if (pad.GetButtonDown(PadButton::DpadUp)) dir = vec2(0.0f, 1.0f);
  if (pad.GetButtonDown(PadButton::DpadDown)) dir = vec2(0.0f, -1.0f);
  if (pad.GetButtonDown(PadButton::DpadLeft)) dir = vec2(-1.0f, 0.0f);
  if (pad.GetButtonDown(PadButton::DpadRight)) dir = vec2(1.0f, 0.0f);
  vec2 stick = pad.leftStick();
  float push = glm::length(stick);
  // Between the two thresholds nothing changes. A push of 0.7 moves once, easing to 0.4 keeps the
  // stick held, 0.2 releases it, and the next 0.65 moves again.
  if (!stickHeld_ && push >= kFlick) {
    stickHeld_ = true;
    dir = std::fabs(stick.x) > std::fabs(stick.y) ? vec2(stick.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                  : vec2(0.0f, stick.y > 0 ? 1.0f : -1.0f);
  } else if (push < kRelease) {
    stickHeld_ = false;
  }
  if (dir != vec2(0.0f)) {
    // Without a current control Move ignores the direction and goes by reading order.
    if (!current()) dir = vec2(0.0f);  // the first move picks the first control
    Move(dir);
  }
  // Comes after the move, so a press in the same frame acts on the newly selected control.
  if (pad.GetButtonDown(PadButton::South)) Submit();
}

void UiNavigator::Draw(const UiDrawContext& dc) const {
  GameObject* g = navigated_.get();
  // The outline goes away once something other than the pad's last choice is selected.
  if (!g || g != ui_.selected()) return;
  auto* rt = g->GetComponent<RectTransform>();
  if (!rt) return;
  ScreenRect r = rt->screenRect();
  const float pad = 4.0f;
  // ImGui's y runs down from the top.
  ImVec2 a(r.min.x - pad, dc.screenHeight - r.max.y - pad), b(r.max.x + pad, dc.screenHeight - r.min.y + pad);
  dc.list->AddRect(a, b, IM_COL32(255, 214, 40, 255), 6.0f, 0, 4.0f);
}

}  // namespace roost
