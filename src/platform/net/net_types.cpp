/*
 * Adds the view and transform sync components to the type registry, views first.
 */
#include "platform/net/net_types.h"

#include "platform/engine/type_registry.h"
#include "platform/net/net_transform.h"
#include "platform/net/net_view.h"

namespace roost::net {

void RegisterNetTypes() {
  Types().Add<NetView>();
  Types().Add<NetTransform>();
}

}  // namespace roost::net
