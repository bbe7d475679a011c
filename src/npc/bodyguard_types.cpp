/*
 * Makes the guard component and its match panel known to the engine's type registry.
 */
#include "npc/bodyguard_types.h"

#include "npc/bodyguard_bot.h"
#include "npc/bodyguard_widget.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterBodyguardTypes() {
  Types().Add<Bodyguard>();
  Types().Add<BodyguardsWidget>();
}

}  // namespace roost
