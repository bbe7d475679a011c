#pragma once
// Children in a row or a column: spacing between them, optional control of
// their sizes from what they ask for, and optional expansion to share the
// spare room. Horizontal and vertical groups are this with a direction.

#include "platform/ui/layout_group.h"

namespace roost {

class BoxLayoutGroup : public LayoutGroup {
  ROOST_COMPONENT(BoxLayoutGroup)

 public:
  float spacing = 0.0f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;
  static void Describe(TypeBuilder<BoxLayoutGroup>& t);

  void LayoutChildren(RectTransform& self) override;
  float LayoutMin(int axis) override;
  float LayoutPreferred(int axis, float cross) override;

 protected:
  // 0: a row, 1: a column.
  virtual int along() const { return 0; }

 private:
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  float Total(int axis, float cross, bool preferred);
};

}  // namespace roost
