/*
 * Adds the online services' components to the type registry, which has to happen before anything
 * looks one of them up there by name.
 */
#include "services/services_types.h"

#include "platform/engine/type_registry.h"
#include "services/network_manager.h"
#include "services/player_meta_directory.h"
#include "services/store_prompts.h"

namespace roost {

void RegisterServicesTypes() {
  Types().Add<NetworkManager>();
  Types().Add<PlayerMetaDirectory>();
  Types().Add<NewVersionChecker>();
  Types().Add<NewGameBanner>();
  Types().Add<AdsWidget>();
  Types().Add<ReviewGameWidget>();
}

}  // namespace roost
