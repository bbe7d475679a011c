/*
 * Adds five component classes, from the wave manager to the end panel, to the engine's type
 * registry in one call.
 */
#include "npc/zombie_types.h"

#include "npc/zombie_bot.h"
#include "npc/zombie_final_table.h"
#include "npc/zombie_manager.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterZombieTypes() {
  Types().Add<ZombieManager>();
  Types().Add<BotController>();
  Types().Add<InvZombie>();
  Types().Add<BotAnimEvents>();
  Types().Add<ZombieSurvivalFinalTable>();
}

}  // namespace roost
