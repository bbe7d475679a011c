/*
 * Reports how much room a grid of equal cells wants and places the children in it. Both jobs take
 * their counts from GridShape, except the preferred width of a flexible grid, which is worked out
 * from the number of children alone. LayoutChildren then measures the block of cells in use,
 * aligns it inside the padding and positions each child.
 */
#include "platform/ui/grid_layout_group.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(GridLayoutGroup)

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Inherit<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void GridLayoutGroup::GridShape(int n, vec2 size, int& columns, int& rows) const {
  int fixed = std::max(1, constraintCount);
  auto fit = [&](int axis) {
    // k cells have k - 1 gaps, so one spacing is added before dividing by cell plus gap: 320 wide
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from
    // rounding down.
    float room = size[axis] - Padding(axis) + spacing[axis] + 0.001f;
    return std::max(1, static_cast<int>(std::floor(room / std::max(cellSize[axis] + spacing[axis], 0.001f))));
  };
  if (constraint == GridConstraint::FixedColumnCount) {
    columns = fixed;
    rows = std::max(1, (n + columns - 1) / columns);
  } else if (constraint == GridConstraint::FixedRowCount) {
    rows = fixed;
    columns = std::max(1, (n + rows - 1) / rows);
  } else if (startAxis == GridAxis::Horizontal) {
    columns = std::min(fit(0), std::max(n, 1));
    rows = std::max(1, (n + columns - 1) / columns);
  } else {
    rows = std::min(fit(1), std::max(n, 1));
    columns = std::max(1, (n + rows - 1) / rows);
  }
}

void GridLayoutGroup::LayoutChildren(RectTransform& self) {
  std::vector<RectTransform*> kids = layout::Children(self);
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int columns = 1, rows = 1;
  GridShape(n, self.rectSize(), columns, rows);
  // Fill the first axis before moving on the other.
  int perLine = startAxis == GridAxis::Horizontal ? columns : rows;
  // The shape may have more columns than get filled: 4 children going down 3 fixed columns make 2
  // rows and fill 2 columns. Counting the used ones aligns the visible block, not empty cells.
  int usedCols = startAxis == GridAxis::Horizontal ? std::min(columns, n) : (n + perLine - 1) / perLine;
  int usedRows = startAxis == GridAxis::Horizontal ? (n + perLine - 1) / perLine : std::min(rows, n);
  vec2 required(usedCols * cellSize.x + (usedCols - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y);
  vec2 inner = self.rectSize() - vec2(Padding(0), Padding(1));
  vec2 start(PaddingStart(0) + (inner.x - required.x) * AlignFraction(0),
             PaddingStart(1) + (inner.y - required.y) * AlignFraction(1));
  int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int x = startAxis == GridAxis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis == GridAxis::Horizontal ? i / perLine : i % perLine;
    // The corner's low bit mirrors columns and its next bit mirrors rows, within the used block.
    if (corner % 2 == 1) x = usedCols - 1 - x;
    if (corner / 2 == 1) y = usedRows - 1 - y;
    layout::SetChildAlongAxis(*kids[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    layout::SetChildAlongAxis(*kids[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

float GridLayoutGroup::LayoutMin(int axis) { return LayoutPreferred(axis, -1.0f); }

float GridLayoutGroup::LayoutPreferred(int axis, float cross) {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  int n = self ? static_cast<int>(layout::Children(*self).size()) : 0;
  int columns = 1, rows = 1;
  if (constraint == GridConstraint::Flexible && axis == 0) {
    // Aims for a square: 5 children give ceil(2.24) = 3 columns.
    columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
  } else {
    vec2 size = self ? self->rectSize() : vec2(0.0f);
    // The width being offered replaces the current one, because it decides how many rows the
    // children wrap into.
    if (axis == 1 && cross >= 0.0f) size.x = cross;
    GridShape(n, size, columns, rows);
  }
  int count = axis == 0 ? columns : rows;
  return Padding(axis) + count * cellSize[axis] + std::max(0, count - 1) * spacing[axis];
}

}  // namespace roost
