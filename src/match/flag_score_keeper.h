#pragma once
// The flag scores of a capture-the-flag match as the result table reads
// them. The mode's score keeper registers itself for its game; without one
// both teams have 0.

#include "core/identifiers.h"

namespace roost {

class FlagScoreKeeper {
 public:
  virtual ~FlagScoreKeeper() = default;
  // The team's captures; -1 for no team.
  virtual int MyTeamScore(TeamID team) const = 0;
  virtual void ResetScores() = 0;

  // The keeper of the current game, or null.
  static FlagScoreKeeper* Current();
  // It stays registered until it unregisters itself (before it goes).
  static void Register(FlagScoreKeeper* keeper);
  static void Unregister(FlagScoreKeeper* keeper);
};

}  // namespace roost
