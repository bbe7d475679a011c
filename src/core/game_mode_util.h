#pragma once
// What each match mode allows: the rule functions the game asks and the one
// table of per-mode rules that the match flow, the menus and the service
// link read.

#include "core/identifiers.h"

namespace roost {

// What the team-choice step does when a match scene opens.
enum class TeamChoiceStep { JoinNone, ChoicePanel, NoAction, WaitingPanel, WaitingAndChoicePanel };
// Where the first spawn point comes from.
enum class FirstSpawn { ArenaPoint, TeamPoint, BattleRoyaleLobby, BattleRoyaleTeamLobby };
// How the 220-second cycles behave.
enum class MatchClock { TimedCycles, RunsNeverEnds, None };
enum class MatchEnd { Timer, Never, ZombieWaves, LastAlive, NoEndCondition };
enum class Placement { RoomFlag, Always };

struct ModeRules {
  TeamChoiceStep teamChoice;
  FirstSpawn firstSpawn;
  MatchClock clock;
  MatchEnd end;
  Placement placement;
  bool noclip;
  bool killsNever;           // true only where kills are always off
  int quickPlayRoomSize;     // for quick play and automatic room creation
  bool offersSandboxChoice;  // the sandbox-compatibility choice is offered
};

// The rules of a mode; modes outside the enumeration get the PvP row.
const ModeRules& RulesOf(GameMode mode);

struct GameModeUtil {
  static bool IsCreativeMode(GameMode mode);
  static bool IsMazeMode(GameMode mode);
  // Both battle royale modes: last alive wins, loot instead of a loadout.
  static bool IsBattleRoyale(GameMode mode);
  static bool AllowsNoclip(GameMode mode);
  static bool AllowsFoodCategory(GameMode mode);
};

}  // namespace roost
