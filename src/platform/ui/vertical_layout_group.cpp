/*
 * Adds no properties of its own; the inherited ones come from BoxLayoutGroup.
 */
#include "platform/ui/vertical_layout_group.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(VerticalLayoutGroup)

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& t) { t.Inherit<BoxLayoutGroup>(); }

}  // namespace roost
