#include "match/match_rules.h"

namespace roost {

bool CycleClock::Advance(double serverTime, double startTime, double levelDuration) {
  const double elapsed = serverTime - startTime;
  matchIndex = static_cast<int32_t>(elapsed / levelDuration);  // truncation toward zero
  if (prevMatchIndex < 0) prevMatchIndex = matchIndex;
  const double e = static_cast<float>(elapsed);  // the clock is shown at single precision
  timeUntilTheEndOfLevel = levelDuration - (e - levelDuration * matchIndex);
  bool ended = false;
  // A stall may skip a whole cycle: the index has then moved on by more than
  // one, and that still ends the cycle, once.
  if (matchIndex > prevMatchIndex) {
    prevMatchIndex = matchIndex;
    ended = true;
  }
  if (timeUntilTheEndOfLevel < 0) timeUntilTheEndOfLevel = 0;
  return ended;
}

int KillShareReward(int ownKills, const std::vector<int>& killsOfEveryEntry) {
  int64_t sum = 0;
  for (int k : killsOfEveryEntry) sum += k;
  if (sum == 0) sum = 1;
  // In integers: floating point would turn 2/5 x 3 x 5 into 6.0000001 and
  // round it up to 7.
  const int64_t num = static_cast<int64_t>(ownKills) * static_cast<int64_t>(killsOfEveryEntry.size()) * 5;
  int64_t r = num / sum + (num % sum > 0 ? 1 : 0);
  return r == 0 ? 1 : static_cast<int>(r);
}

std::optional<TeamID> TeamWinner(int teamAScore, int teamBScore) {
  if (teamAScore <= 0 && teamBScore <= 0) return std::nullopt;
  return teamAScore > teamBScore ? TeamID::TeamA : TeamID::TeamB;
}

}  // namespace roost
