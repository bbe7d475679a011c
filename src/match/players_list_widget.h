#pragma once
// The full players list opened from the counters: every player by kills
// (both teams side by side in a team fight), "#" and the number of the order
// they joined in, the role the player directory vouches for with a crown
// for the game's makers, and the own row highlighted. Without the directory
// the rows show the numbers only. While open it follows the match: players
// and bots coming and going, kills, deaths and score.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace roost {

class MatchCharacter;
class PlayerDirectory;

class PlayersListWidget : public Component {
  ROOST_COMPONENT(PlayersListWidget)

 public:
  GameObject* window = nullptr;
  GameObject* allView = nullptr;    // shown outside a team fight
  GameObject* teamsView = nullptr;  // shown in a team fight
  GameObject* allContainer = nullptr;
  GameObject* teamAContainer = nullptr;
  GameObject* teamBContainer = nullptr;
  std::string rowTemplate = "PlayersRowItem";
  static void Describe(TypeBuilder<PlayersListWidget>& t);

  void ShowPlayersList();
  void Close();
  bool isShown() const;

  // 1-based place of `c` among `allInRoom` ordered by the owners' actor
  // numbers (the order of joining; unknown owners last); 1 for an empty
  // list, the list's length when `c` is not in it.
  static int JoinOrderDisplayId(const MatchCharacter* c, const std::vector<MatchCharacter*>& allInRoom);
  // Roles of the game's makers and keepers get the crown.
  static bool IsCrownRole(std::string_view role);

  void Update() override;
  void OnDestroy() override;

 private:
  // What the rows show, folded into one number: a change means a rebuild.
  uint64_t Fingerprint() const;
  void Rebuild();
  void Listen();
  void StopListening();
  PlayerDirectory* listened_ = nullptr;
  int metaSub_ = 0;
  uint64_t shownPrint_ = 0;
  float nextLook_ = 0.0f;
};

}  // namespace roost
