#pragma once
// The automatic layout contracts. Each layout, an element may first size
// itself (a content size fitter), then, once its rectangle is known, place
// its children (layout groups, sliders). Sizes that elements ask for come
// from a LayoutElement when it sets them, else from a layout group or the
// graphics on the object.

#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

class GameObject;
class RectTransform;

class ILayoutSelfController {
 public:
  virtual ~ILayoutSelfController() = default;
  virtual void LayoutSelf(RectTransform& self, vec2 parentSize) = 0;
};

class ILayoutChildController {
 public:
  virtual ~ILayoutChildController() = default;
  virtual void LayoutChildren(RectTransform& self) = 0;
};

// Axis 0 is width, 1 height; `cross` is the size on the other axis when
// known (a wrapped text's height depends on its width), else negative.
class ILayoutSource {
 public:
  virtual ~ILayoutSource() = default;
  virtual float LayoutMin(int /*axis*/) { return 0.0f; }
  virtual float LayoutPreferred(int axis, float cross) = 0;
  virtual float LayoutFlexible(int /*axis*/) { return 0.0f; }
};

namespace layout {

float MinSize(GameObject& g, int axis);
// Never below the minimum.
float PreferredSize(GameObject& g, int axis, float cross = -1.0f);
float FlexibleSize(GameObject& g, int axis);
// The children a group lays out: active, with a rect transform, not ignoring layout.
std::vector<RectTransform*> Children(RectTransform& parent);
// Places a child `pos` from its parent's left (axis 0) or top (axis 1) edge
// with `size`, anchoring it to that corner.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
// The size a child has now on an axis, before a group places it.
float CurrentSize(const RectTransform& child, int axis);

}  // namespace layout
}  // namespace roost
