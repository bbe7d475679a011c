#pragma once
// The live counters at the top of the match screen: the own kills in a
// deathmatch, both team scores in a team fight (flag scores in capture the
// flag) with a marker on the own team, the wave in zombie survival and the
// players still alive in a battle royale. Each character alive counts once.

#include <vector>

#include "platform/engine/component.h"

namespace roost {

class Image;
class MatchCharacter;
class Text;

class FragsWidget : public Component {
  ROOST_COMPONENT(FragsWidget)

 public:
  GameObject* deathmatchPanel = nullptr;
  GameObject* teamFightPanel = nullptr;
  GameObject* zombiePanel = nullptr;
  GameObject* battleRoyaleSoloPanel = nullptr;
  GameObject* battleRoyaleTeamsPanel = nullptr;
  Text* myFragsLabel = nullptr;
  Text* teamACountLabel = nullptr;
  Text* teamBCountLabel = nullptr;
  Image* teamAIcon = nullptr;
  Image* teamBIcon = nullptr;
  GameObject* teamAMarker = nullptr;
  GameObject* teamBMarker = nullptr;
  Text* waveLabel = nullptr;
  Text* aliveLabel = nullptr;
  GameObject* playersListButton = nullptr;
  static void Describe(TypeBuilder<FragsWidget>& t);

  // Team scores in a team fight, otherwise the own kills.
  void UpdateFragsCount();
  // Flag scores, the local team's first.
  void UpdateCaptuedFlagsCount(int score1, int score2);
  // Characters with hit points left, each once; `joining` is a character
  // announcing itself that the match has not listed yet.
  static int AliveCount(const MatchCharacter* joining = nullptr);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ShowAliveCount(const MatchCharacter* joining = nullptr);
  void MarkOwnTeam();
  int createdSub_ = 0, killedSub_ = 0, joinedSub_ = 0;
  bool firstEnable_ = true;
  int shownFrags_ = 0;
  int framesToMark_ = -1;  // frames until the own-team marker shows
};

}  // namespace roost
