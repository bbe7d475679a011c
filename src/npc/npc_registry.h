#pragma once
// The fighting bots and bodyguards of one game, kept as they come and go so
// the zombies and guards looking for someone to hit walk a short list
// instead of searching the scene.

#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/event.h"

namespace roost {

class Bodyguard;
class BotController;

struct NpcRegistry {
  std::vector<BotController*> bots;
  std::vector<Bodyguard*> guards;
  // Raised on every peer once per bot, when its hit points reach zero.
  Event<BotController*> botDied;

  static NpcRegistry& Of(Context& ctx) { return ctx.Get<NpcRegistry>(); }
};

}  // namespace roost
