#pragma once
// Holds the players of a battle royale in the lobby until the room is full,
// or until a second player has been in for `startAfterSecondPlayer` seconds,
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
  // A room that never fills still plays once two are in.
  float startAfterSecondPlayer = 30.0f;
  static void Describe(TypeBuilder<BattleRoyaleLobbyWaitingPanel>& t);

  static BattleRoyaleLobbyWaitingPanel* instance();
  // Damage to characters is held off while the lobby waits.
  static bool IsHoldingDamage();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  // Distinct characters in the lobby.
  int PlayersIn() const;
  // The master client started the battle: the lobby closes on this peer too,
  // whatever its own count and wait say (a guest that joined last never
  // heard a second player arrive).
  void OnBattleStarted();
  // Seconds until the battle starts without a full room; below 0 while
  // fewer than two are in.
  float secondsToStart() const { return secondPlayerTimer_; }

 private:
  void OnPlayerJoined(MatchCharacter* player);
  void OnPlayerDisconnected(MatchCharacter* player);
  void ShowCount();
  void Unsubscribe();
  Sequence StartCrt();
  int joinedSub_ = 0;
  int leftSub_ = 0;
  bool shownMax_ = false;
  bool starting_ = false;
  float secondPlayerTimer_ = -1.0f;
};

}  // namespace roost
