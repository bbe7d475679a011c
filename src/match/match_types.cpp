#include "match/match_types.h"

#include "core/core_types.h"
#include "match/arena_script.h"
#include "match/arena_volumes.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterMatchTypes() {
  RegisterCoreTypes();
  Types().Add<ArenaScript>();
  Types().Add<BattleRoyaleLobbyWaitingPanel>();
  Types().Add<DamageZome>();
  Types().Add<FloorTrigger>();
  Types().Add<ScreamerTrigger>();
  Types().Add<GameController>();
  Types().Add<MatchCharacter>();
}

}  // namespace roost
