#pragma once
// The base of the layout groups: padding inside the rectangle and where the
// children sit when they do not fill it.

#include "platform/engine/component.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_layout.h"

namespace roost {

class LayoutGroup : public Component, public ILayoutChildController, public ILayoutSource {
  ROOST_COMPONENT(LayoutGroup)

 public:
  // Left, right, top, bottom.
  float paddingLeft = 0.0f, paddingRight = 0.0f, paddingTop = 0.0f, paddingBottom = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  static void Describe(TypeBuilder<LayoutGroup>& t);

  void LayoutChildren(RectTransform&) override {}
  float LayoutPreferred(int, float) override { return 0.0f; }

 protected:
  float Padding(int axis) const { return axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom; }
  float PaddingStart(int axis) const { return axis == 0 ? paddingLeft : paddingTop; }
  // 0, 0.5 or 1: left to right on axis 0, top to bottom on axis 1.
  float AlignFraction(int axis) const;
};

}  // namespace roost
