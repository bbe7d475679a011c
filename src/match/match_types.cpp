/*
 * Registers the component types of a match, from the arena and its triggers to the flags, the
 * result tables and the maze, after the core types they are used with. One call does it all, and
 * it has to come before a scene or template that names one of these components is loaded.
 */
#include "match/match_types.h"

#include "core/core_types.h"
#include "match/arena_script.h"
#include "match/arena_volumes.h"
#include "match/battle_royale_pvp_final_table.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/capture_flag_final_table.h"
#include "match/capture_flag_mode_manager.h"
#include "match/death_match_panel.h"
#include "match/final_table.h"
#include "match/flag.h"
#include "match/flag_point.h"
#include "match/frags_widget.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "match/maze_generator.h"
#include "match/my_killer_window.h"
#include "match/player_row.h"
#include "match/players_list_widget.h"
#include "match/respawn_fade_panel.h"
#include "match/team_fight_final_table.h"
#include "match/team_selection_panel.h"
#include "platform/engine/type_registry.h"

namespace roost {

// A new match component needs its header included above and its own Add line here, or scenes and
// templates cannot find it by name.
void RegisterMatchTypes() {
  RegisterCoreTypes();
  Types().Add<ArenaScript>();
  Types().Add<BattleRoyaleLobbyWaitingPanel>();
  Types().Add<DamageZome>();
  Types().Add<FloorTrigger>();
  Types().Add<ScreamerTrigger>();
  Types().Add<GameController>();
  // This is the base character, whose pause, respawn and reset calls do nothing.
  Types().Add<MatchCharacter>();
  // Capture the flag.
  Types().Add<Flag>();
  Types().Add<FlagPoint>();
  Types().Add<TeamColorSetter>();
  Types().Add<CaptureFlagModeManager>();
  // The match's interface.
  Types().Add<BattleRoyalePvPFinalTable>();
  Types().Add<CaptureFlagFinalTable>();
  Types().Add<DeathMatchPanel>();
  Types().Add<FinalTable>();
  Types().Add<FragsWidget>();
  Types().Add<MatchWindow>();
  Types().Add<MyKillerWindow>();
  Types().Add<PlayerRow>();
  Types().Add<PlayersListWidget>();
  Types().Add<RespawnFadePanel>();
  Types().Add<TeamFightFinalTable>();
  Types().Add<TeamSelectionPanel>();
  Types().Add<MazeGenerator>();
}

}  // namespace roost
