/*
 * Scrolls by changing the content's anchoredPosition, with drags, the wheel and
 * SetNormalizedPosition all ending in Move. A position is tried before it is used: ContentBounds
 * works out where the content would lie, and Offset how far that must shift to cover the view.
 * LateUpdate measures the speed during a drag and afterwards lets the content glide or springs it
 * back. The helpers dereference view and content, so callers check Ready first.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(ScrollRect)

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::View() const { return viewport ? viewport : gameObject().GetComponent<RectTransform>(); }

bool ScrollRect::Ready() const {
  // The content must be a direct child of the view, because ContentBounds reads its anchors
  // against the view's rectangle.
  RectTransform* v = View();
  return content && v && content->transform().parent() == &v->transform() && content->isActiveAndEnabled();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = View();
  return {v->rectMin(), v->rectMin() + v->rectSize()};
}

// Uses the anchors and not the last layout, so pos can be one not yet applied. On y, a view from
// -200 to 200 and content anchored to its top, with pivot 1 and sizeDelta 1000, give -800 to 200
// at pos 0.
ScrollRect::Bounds ScrollRect::ContentBounds(vec2 pos) const {
  RectTransform* v = View();
  vec2 aMin = v->rectMin() + content->anchorMin * v->rectSize();
  vec2 aMax = v->rectMin() + content->anchorMax * v->rectSize();
  vec2 size = aMax - aMin + content->sizeDelta;
  vec2 pivotAt = aMin + (aMax - aMin) * content->pivot + pos;
  Bounds b{pivotAt - content->pivot * size, pivotAt + (vec2(1.0f) - content->pivot) * size};
  // Content smaller than the view counts as filling it, around its pivot.
  Bounds view = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    float excess = (view.max[a] - view.min[a]) - (b.max[a] - b.min[a]);
    // Content 300 high in a view of 400 with pivot 1 gains the missing 100 at the bottom, so it
    // rests against the top.
    if (excess > 0.0f) {
      b.min[a] -= excess * content->pivot[a];
      b.max[a] += excess * (1.0f - content->pivot[a]);
    }
  }
  return b;
}

vec2 ScrollRect::Offset(vec2 pos) const {
  vec2 off(0.0f);
  if (movementType == MovementType::Unrestricted) return off;
  Bounds view = ViewBounds(), c = ContentBounds(pos);
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    // The bounds are at least as large as the view, so only one side can show a gap. A content top
    // at 150 under a view top at 200 gives 50.
    if (c.min[a] > view.min[a])
      off[a] = view.min[a] - c.min[a];
    else if (c.max[a] < view.max[a])
      off[a] = view.max[a] - c.max[a];
  }
  return off;
}

void ScrollRect::Move(vec2 pos) {
  if (!horizontal) pos.x = content->anchoredPosition.x;
  if (!vertical) pos.y = content->anchoredPosition.y;
  if (pos == content->anchoredPosition) return;
  content->anchoredPosition = pos;
  onValueChanged.Raise(normalizedPosition());
}

vec2 ScrollRect::normalizedPosition() const {
  if (!Ready()) return vec2(0.0f);
  Bounds view = ViewBounds(), c = ContentBounds(content->anchoredPosition);
  vec2 n(0.0f);
  for (int a = 0; a < 2; ++a) {
    // Content from -500 to 500 in a view from -200 to 200 hides 600 and gives 0.5. 0 is the left
    // or bottom end, 1 the right or top.
    float hidden = (c.max[a] - c.min[a]) - (view.max[a] - view.min[a]);
    n[a] = hidden > 0.0f ? (view.min[a] - c.min[a]) / hidden : 0.0f;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(vec2 n) {
  if (!Ready()) return;
  Bounds view = ViewBounds(), c = ContentBounds(content->anchoredPosition);
  vec2 pos = content->anchoredPosition;
  for (int a = 0; a < 2; ++a) {
    float hidden = (c.max[a] - c.min[a]) - (view.max[a] - view.min[a]);
    float want = view.min[a] - n[a] * std::max(hidden, 0.0f);
    pos[a] += want - c.min[a];
  }
  Move(pos);
  velocity_ = vec2(0.0f);
}

// A press stops a glide even when no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!Ready()) return;
  // From the press, so the content stays under the finger.
  pointerStart_ = View()->ScreenToLocal(e.pressPosition);
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !Ready()) return;
  // Worked out from the start of the drag rather than added up per event, so edge corrections do
  // not accumulate.
  vec2 pos = contentStart_ + (View()->ScreenToLocal(e.position) - pointerStart_);
  vec2 off = Offset(pos);
  if (movementType == MovementType::Clamped) {
    pos += off;
  } else if (movementType == MovementType::Elastic) {
    // Beyond the edge the content follows the finger less and less.
    Bounds view = ViewBounds();
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0.0f) {
        float size = view.max[a] - view.min[a];
        // Pulled 100 past the edge of a view of 400, the content goes only about 48 past it.
        // However far the pull, the result stays within the view size.
        float rubber = (1.0f - 1.0f / (std::fabs(off[a]) * 0.55f / std::max(size, 1.0f) + 1.0f)) * size;
        pos[a] += off[a] - std::copysign(rubber, off[a]);
      }
  }
  Move(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!Ready()) return;
  vec2 d = e.scrollDelta;
  // Wheel up shows what is above: the content moves down.
  d.y = -d.y;
  if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
  if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
  vec2 pos = content->anchoredPosition + d * scrollSensitivity;
  if (movementType == MovementType::Clamped) pos += Offset(pos);
  Move(pos);
}

void ScrollRect::LateUpdate() {
  if (!Ready()) return;
  float dt = context().time().unscaledDeltaTime;
  if (dt <= 0.0f) return;
  vec2 pos = content->anchoredPosition;
  vec2 off = Offset(pos);
  if (!dragging_ && (off != vec2(0.0f) || velocity_ != vec2(0.0f))) {
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0.0f) {
        float v = springVelocity_[a];
        pos[a] = mathf::SmoothDamp(pos[a], pos[a] + off[a], v, elasticity, INFINITY, dt);
        springVelocity_[a] = v;
        if (std::fabs(v) < 1.0f) springVelocity_[a] = 0.0f;
        velocity_[a] = 0.0f;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of the frame rate: with a rate of 0.135,
        // a speed of 1000 falls to 135 after one second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) pos += Offset(pos);
    Move(pos);
  }
  if (dragging_ && inertia) {
    vec2 v = (content->anchoredPosition - prevPosition_) / dt;
    // Blended over frames so that one jerky frame does not decide the glide. A finger held still
    // before release brings the speed towards 0.
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
  }
  // Updated without a drag as well, so the first speed of the next drag does not include older
  // movement.
  prevPosition_ = content->anchoredPosition;
}

}  // namespace roost
