/*
 * Adds NavMeshAgent to the type registry, using its Describe fields.
 */
#include "platform/nav/register_nav_types.h"

#include "platform/engine/type_registry.h"
#include "platform/nav/nav_mesh_agent.h"

namespace roost {

void RegisterNavTypes() { Types().Add<NavMeshAgent>(); }

}  // namespace roost
