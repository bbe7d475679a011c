/*
 * Registers the row layout group, which adds no fields to its base's.
 */
#include "platform/ui/horizontal_layout_group.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(HorizontalLayoutGroup)

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) { t.Inherit<BoxLayoutGroup>(); }

}  // namespace roost
