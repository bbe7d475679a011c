#pragma once
// Children in a grid of equal cells, filled row by row or column by column
// from a chosen corner; the column (or row) count follows the width unless
// fixed.

#include "platform/ui/layout_group.h"

namespace roost {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public LayoutGroup {
  ROOST_COMPONENT(GridLayoutGroup)

 public:
  vec2 cellSize{100.0f, 100.0f};
  vec2 spacing{0.0f, 0.0f};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  static void Describe(TypeBuilder<GridLayoutGroup>& t);

  void LayoutChildren(RectTransform& self) override;
  float LayoutMin(int axis) override;
  float LayoutPreferred(int axis, float cross) override;

  // Columns and rows for `count` children in a rectangle of `size`.
  void GridShape(int count, vec2 size, int& columns, int& rows) const;
};

}  // namespace roost
