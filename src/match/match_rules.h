#pragma once
// The arithmetic of a match, kept apart from the objects that use it: the
// 220-second cycle clock, the deathmatch reward and the team winner.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/identifiers.h"

namespace roost {

struct CycleClock {
  int32_t matchIndex = -1;
  int32_t prevMatchIndex = -1;
  double timeUntilTheEndOfLevel = 0.0;

  // Advances to `serverTime` for a room started at `startTime`; true when a
  // cycle has just ended. A player who arrives mid-cycle starts counting
  // from the cycle they arrive in, so nothing ends on arrival.
  bool Advance(double serverTime, double startTime, double levelDuration);
};

// Experience and coins of a deathmatch or team-fight table: ceiling(own kills
// / all kills x entries x 5), the kill sum taken as 1 when it is 0, and 1 when
// the result is 0.
int KillShareReward(int ownKills, const std::vector<int>& killsOfEveryEntry);

// TeamA when its score is higher, TeamB when its score is higher or equal;
// nothing decided while both are 0.
std::optional<TeamID> TeamWinner(int teamAScore, int teamBScore);

}  // namespace roost
