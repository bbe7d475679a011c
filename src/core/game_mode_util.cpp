/*
 * Keeps the per-mode rules in one constant table and hands out its rows by mode number. The
 * GameModeUtil tests do not read that table but compare enumerators directly, so changing what a
 * mode allows can mean editing both.
 */
#include "core/game_mode_util.h"

namespace roost {

namespace {

using TC = TeamChoiceStep;
using FS = FirstSpawn;
using MC = MatchClock;
using ME = MatchEnd;
using PL = Placement;

// In GameMode order.
const ModeRules kRules[kGameModeCount] = {
    /* PvP */ {TC::JoinNone, FS::ArenaPoint, MC::TimedCycles, ME::Timer, PL::RoomFlag, false, false, 10, true},
    /* TeamFight */ {TC::ChoicePanel, FS::TeamPoint, MC::TimedCycles, ME::Timer, PL::RoomFlag, false, false, 10, true},
    /* Sandbox */ {TC::JoinNone, FS::ArenaPoint, MC::RunsNeverEnds, ME::Never, PL::Always, true, false, 10, false},
    /* ZombieSurvival: the player joins with no team at a random arena point */
    {TC::JoinNone, FS::ArenaPoint, MC::None, ME::ZombieWaves, PL::RoomFlag, false, false, 10, false},
    /* CaptureFlag */
    {TC::ChoicePanel, FS::TeamPoint, MC::TimedCycles, ME::Timer, PL::RoomFlag, false, false, 10, true},
    /* BattleRoyalePvP */
    {TC::WaitingPanel, FS::BattleRoyaleLobby, MC::None, ME::LastAlive, PL::RoomFlag, false, false, 1, false},
    /* BattleRoyaleTeams */
    {TC::WaitingAndChoicePanel, FS::BattleRoyaleTeamLobby, MC::None, ME::NoEndCondition, PL::RoomFlag, false, false, 14,
     false},
    /* Gathering */ {TC::JoinNone, FS::ArenaPoint, MC::RunsNeverEnds, ME::Never, PL::Always, false, false, 10, false},
    /* Maze */ {TC::JoinNone, FS::ArenaPoint, MC::RunsNeverEnds, ME::Never, PL::Always, false, true, 10, false},
};

// Guards the table index, since an enum class can hold a number that has no enumerator: 8 passes,
// 9 and -1 do not.
bool InRange(GameMode m) { return static_cast<int>(m) >= 0 && static_cast<int>(m) < kGameModeCount; }

}  // namespace

// The mode's number is the row index: CaptureFlag is 4 and reads the fifth row. The reference is
// to constant data that lasts for the whole run.
const ModeRules& RulesOf(GameMode mode) { return kRules[InRange(mode) ? static_cast<int>(mode) : 0]; }

// The same three modes carry PL::Always in the table; keep the two in step.
bool GameModeUtil::IsCreativeMode(GameMode mode) {
  return mode == GameMode::Sandbox || mode == GameMode::Gathering || mode == GameMode::Maze;
}
bool GameModeUtil::IsBattleRoyale(GameMode mode) {
  return mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams;
}

bool GameModeUtil::IsMazeMode(GameMode mode) { return mode == GameMode::Maze; }
// Matches the one row whose noclip entry is true.
bool GameModeUtil::AllowsNoclip(GameMode mode) { return mode == GameMode::Sandbox; }
bool GameModeUtil::AllowsFoodCategory(GameMode mode) { return mode != GameMode::Gathering; }

}  // namespace roost
