/*
 * Adds the Animator component to the type registry when called.
 */
#include "platform/anim/register_anim_types.h"

#include "platform/anim/animator.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterAnimTypes() { Types().Add<Animator>(); }

}  // namespace roost
