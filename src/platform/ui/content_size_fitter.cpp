/*
 * Writes sizeDelta so that the rectangle gets its content's minimum or preferred size, handling
 * width before height because wrapped content needs the width.
 */
#include "platform/ui/content_size_fitter.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(ContentSizeFitter)

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::LayoutSelf(RectTransform& self, vec2 parentSize) {
  float width = -1.0f;
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    float span = (self.anchorMax[axis] - self.anchorMin[axis]) * parentSize[axis];
    if (mode == FitMode::Unconstrained) {
      // An unconstrained width is left alone but still recorded for the height query.
      if (axis == 0) width = span + self.sizeDelta.x;
      continue;
    }
    float size = mode == FitMode::MinSize ? layout::MinSize(gameObject(), axis)
                                          : layout::PreferredSize(gameObject(), axis, axis == 1 ? width : -1.0f);
    size = std::max(size, 0.0f);
    // sizeDelta is relative to the anchor span: stretched over a 400 parent, a size of 250 is
    // stored as -150.
    self.sizeDelta[axis] = size - span;
    if (axis == 0) width = size;
  }
}

}  // namespace roost
