/*
 * Registers the padding and alignment shared by layout groups and turns the alignment into
 * fractions of the spare room.
 */
#include "platform/ui/layout_group.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(LayoutGroup)

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) {
  t.Field("paddingLeft", &LayoutGroup::paddingLeft)
      .Field("paddingRight", &LayoutGroup::paddingRight)
      .Field("paddingTop", &LayoutGroup::paddingTop)
      .Field("paddingBottom", &LayoutGroup::paddingBottom)
      .Field("childAlignment", &LayoutGroup::childAlignment);
}

float LayoutGroup::AlignFraction(int axis) const {
  // The nine anchors run row by row, three to a row: value 5 gives 1 across and 0.5 down.
  int i = static_cast<int>(childAlignment);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

}  // namespace roost
