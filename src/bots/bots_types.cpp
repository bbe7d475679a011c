/*
 * Adds the bot brain and the bot manager to the type registry.
 */
#include "bots/bots_types.h"

#include "bots/bot_brain.h"
#include "bots/bot_manager.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterBotsTypes() {
  Types().Add<BotBrain>();
  Types().Add<BotManager>();
}

}  // namespace roost
