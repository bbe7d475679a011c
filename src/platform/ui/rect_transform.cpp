/*
 * Sets an element's placement and answers questions about where it ended up. The answers use the
 * rectangle and mapping from the last SetComputed call, so a changed anchor or size shows in them
 * only after the next layout.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(RectTransform)

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
}

void RectTransform::Stretch() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  sizeDelta = vec2(0.0f);
  anchoredPosition = vec2(0.0f);
}

void RectTransform::Place(vec2 at, vec2 size, vec2 position) {
  anchorMin = anchorMax = pivot = at;
  sizeDelta = size;
  anchoredPosition = position;
}

// With a laid-out size of 380 and a sizeDelta of -20 the span is 400, so asking for 300 stores
// -100. Both values must belong to the same layout.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // The anchored span is what the parent contributed last layout.
  float span = rectSize_[axis] - sizeDelta[axis];
  sizeDelta[axis] = size - span;
}

ScreenRect RectTransform::screenRect() const {
  // All four corners count, since rotation can put the extremes at different ones.
  vec2 c[4] = {rectMin_, rectMin_ + vec2(rectSize_.x, 0), rectMin_ + rectSize_, rectMin_ + vec2(0, rectSize_.y)};
  ScreenRect r{toScreen_.Apply(c[0]), toScreen_.Apply(c[0])};
  for (vec2 p : c) {
    vec2 s = toScreen_.Apply(p);
    r.min = glm::min(r.min, s);
    r.max = glm::max(r.max, s);
  }
  return r;
}

// Tests the rectangle itself, rotated or not, rather than its bounding box; points on the edges
// are inside.
bool RectTransform::ContainsScreenPoint(vec2 p) const {
  vec2 l = ScreenToLocal(p) - rectMin_;
  return l.x >= 0.0f && l.y >= 0.0f && l.x <= rectSize_.x && l.y <= rectSize_.y;
}

void RectTransform::SetComputed(vec2 rectMin, vec2 rectSize, const Affine2& toScreen, Canvas* canvas, int64_t frame) {
  rectMin_ = rectMin;
  rectSize_ = rectSize;
  toScreen_ = toScreen;
  canvas_ = canvas;
  layoutFrame_ = frame;
}

}  // namespace roost
