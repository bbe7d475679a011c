#pragma once
// Holds the players of a battle royale in the lobby until the room is full,
// then starts the battle: the master client's start drops every character
// into the arena. In other modes it switches itself off.

#include "platform/engine/component.h"

namespace roost {

class AudioSource;
class MatchCharacter;
class Text;

class BattleRoyaleLobbyWaitingPanel : public Component {
  ROOST_COMPONENT(BattleRoyaleLobbyWaitingPanel)

 public:
  Text* maxPlayersLabel = nullptr;
  Text* currentPlayersLabel = nullptr;
  AudioSource* startSound = nullptr;
  GameObject* innerPanel = nullptr;
  bool isWaiting = true;
  static void Describe(TypeBuilder<BattleRoyaleLobbyWaitingPanel>& t);

  static BattleRoyaleLobbyWaitingPanel* instance();
  // Damage to characters is held off while the lobby waits.
  static bool IsHoldingDamage();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnPlayerJoined(MatchCharacter* player);
  void OnPlayerDisconnected(MatchCharacter* player);
  void ShowCount();
  void Unsubscribe();
  Sequence StartCrt();
  int joinedSub_ = 0;
  int leftSub_ = 0;
  bool shownMax_ = false;
};

}  // namespace roost
