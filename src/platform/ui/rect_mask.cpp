/*
 * Holds just the component registration; RectMask has no settings of its own.
 */
#include "platform/ui/rect_mask.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(RectMask)

}  // namespace roost
