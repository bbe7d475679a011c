#pragma once
// The live deathmatch list: a row per character with its name and score,
// the own row highlighted, kept sorted by score as the match goes.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class MatchCharacter;
class PlayerRow;

class DeathMatchPanel : public Component {
  ROOST_COMPONENT(DeathMatchPanel)

 public:
  GameObject* rowsContainer = nullptr;
  std::string rowTemplate = "PlayerDeathmatchListItem";
  static void Describe(TypeBuilder<DeathMatchPanel>& t);

  struct Entry {
    Weak<MatchCharacter> character;
    Weak<PlayerRow> row;
  };
  const std::vector<Entry>& entries() const { return entries_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnJoined(MatchCharacter* c);
  void OnScoreChanged(MatchCharacter* c);
  void OnLeft(MatchCharacter* c);
  void Sort();
  std::vector<Entry> entries_;
  int joinedSub_ = 0, leftSub_ = 0, scoreSub_ = 0;
};

}  // namespace roost
