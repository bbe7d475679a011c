#pragma once
// Placement of an interface element inside its parent's rectangle: anchors
// (fractions of the parent), a pivot (fraction of itself), a size that adds
// to the anchored span and a position of the pivot from the anchor point. The
// object's transform adds its local scale and its rotation about z. Units are
// canvas units; the canvas maps them to screen pixels (y up).

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/ui/affine2.h"

namespace roost {

class Canvas;

class RectTransform : public Component {
  ROOST_COMPONENT(RectTransform)

 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 anchoredPosition{0.0f, 0.0f};
  vec2 sizeDelta{100.0f, 100.0f};
  vec2 pivot{0.5f, 0.5f};
  static void Describe(TypeBuilder<RectTransform>& t);

  // Stretches over the whole parent.
  void Stretch();
  // Fixed size at a point of the parent (anchor = pivot = `at`).
  void Place(vec2 at, vec2 size, vec2 position = vec2(0.0f));
  // Sets the size along one axis (0 x, 1 y) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // ---- results of the last layout ----------------------------------------
  // The rectangle in its own space: the pivot is at the origin.
  vec2 rectMin() const { return rectMin_; }
  vec2 rectSize() const { return rectSize_; }
  const Affine2& toScreen() const { return toScreen_; }
  // Bounding box of the four corners in screen pixels.
  ScreenRect screenRect() const;
  // The pivot and the centre in screen pixels.
  vec2 screenPivot() const { return toScreen_.Apply(vec2(0.0f)); }
  vec2 screenCenter() const { return toScreen_.Apply(rectMin_ + rectSize_ * 0.5f); }
  bool ContainsScreenPoint(vec2 p) const;
  // A screen point in this element's own space.
  vec2 ScreenToLocal(vec2 p) const { return toScreen_.Inverse().Apply(p); }
  Canvas* canvas() const { return canvas_; }
  int64_t layoutFrame() const { return layoutFrame_; }

  // Layout use.
  void SetComputed(vec2 rectMin, vec2 rectSize, const Affine2& toScreen, Canvas* canvas, int64_t frame);

 private:
  vec2 rectMin_{0.0f};
  vec2 rectSize_{0.0f};
  Affine2 toScreen_;
  Canvas* canvas_ = nullptr;
  int64_t layoutFrame_ = -1;
};

}  // namespace roost
