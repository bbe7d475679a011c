/*
 * Keeps a battle royale waiting and decides when it starts. Two paths lead to StartCrt: a join
 * that fills the room, or the countdown in Update that a second player sets off; starting_ lets
 * just one of them through. OnBattleStarted is a third way out and closes the panel at once,
 * without the sound or the delay. Join and leave events feed the count label and the countdown
 * until Unsubscribe cuts them off.
 */
#include "match/battle_royale_waiting_panel.h"

#include <algorithm>
#include <vector>

#include "core/game_config.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(BattleRoyaleLobbyWaitingPanel)

void BattleRoyaleLobbyWaitingPanel::Describe(TypeBuilder<BattleRoyaleLobbyWaitingPanel>& t) {
  t.Field("maxPlayersLabel", &BattleRoyaleLobbyWaitingPanel::maxPlayersLabel)
      .Field("currentPlayersLabel", &BattleRoyaleLobbyWaitingPanel::currentPlayersLabel)
      .Field("startSound", &BattleRoyaleLobbyWaitingPanel::startSound)
      .Field("innerPanel", &BattleRoyaleLobbyWaitingPanel::innerPanel)
      .Field("startAfterSecondPlayer", &BattleRoyaleLobbyWaitingPanel::startAfterSecondPlayer);
}

BattleRoyaleLobbyWaitingPanel* BattleRoyaleLobbyWaitingPanel::instance() {
  return Instance<BattleRoyaleLobbyWaitingPanel>::Get();
}

bool BattleRoyaleLobbyWaitingPanel::IsHoldingDamage() {
  BattleRoyaleLobbyWaitingPanel* p = instance();
  // isWaiting starts out true, so the flag alone would hold damage off even while the panel is
  // inactive; both must agree. No instance means no holding.
  return p && p->isWaiting && p->gameObject().activeInHierarchy();
}

void BattleRoyaleLobbyWaitingPanel::Awake() {
  const GameMode mode = CurrentGameMode();
  if (mode != GameMode::BattleRoyalePvP && mode != GameMode::BattleRoyaleTeams) {
    // With this false, OnEnable and Update do nothing should the object be switched on again.
    // Nothing has been subscribed yet, so a later Unsubscribe finds zero ids.
    isWaiting = false;
    gameObject().SetActive(false);
    return;
  }
  Instance<BattleRoyaleLobbyWaitingPanel>::Set(this);
  GameController::Events& ev = GameController::events();
  joinedSub_ = ev.PlayerJoined.Add([this](MatchCharacter* p) { OnPlayerJoined(p); });
  leftSub_ = ev.PlayerDisconnected.Add([this](MatchCharacter* p) { OnPlayerDisconnected(p); });
}

void BattleRoyaleLobbyWaitingPanel::OnEnable() {
  // The room's maximum is written once, on the first enable that finds the panel waiting.
  if (shownMax_ || !isWaiting) return;
  shownMax_ = true;
  if (maxPlayersLabel)
    maxPlayersLabel->text = std::to_string(net::NetworkService::For(context()).session().roomMaxPlayers());
}

void BattleRoyaleLobbyWaitingPanel::ShowCount() {
  GameController* gc = GameController::instance();
  const int count = gc ? static_cast<int>(gc->AllPlayers().size()) : 0;
  if (currentPlayersLabel) currentPlayersLabel->text = std::to_string(count);
}

int BattleRoyaleLobbyWaitingPanel::PlayersIn() const {
  GameController* gc = GameController::instance();
  if (!gc) return 0;
  // The raw list can hold one character twice, so each pointer is counted once: A, A, B gives 2.
  std::vector<MatchCharacter*> distinct;
  for (MatchCharacter* c : gc->AllPlayers())
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  return static_cast<int>(distinct.size());
}

void BattleRoyaleLobbyWaitingPanel::OnPlayerJoined(MatchCharacter* player) {
  context().log().Info("OnNewPlayerConnected " + (player ? player->playerInfo.name : std::string()));
  ShowCount();
  GameController* gc = GameController::instance();
  // The raw list holds the local character twice and the newcomer not yet:
  // its size is the number of distinct characters with the newcomer.
  const int count = gc ? static_cast<int>(gc->AllPlayers().size()) : 0;
  const int max = net::NetworkService::For(context()).session().roomMaxPlayers();
  // In a room of 4, the fourth arrival finds the local character twice and two others listed: 4
  // entries, equal to max, so the battle starts.
  if (isWaiting && !starting_ && count == max) {
    starting_ = true;
    StartSequence(StartCrt());
    return;
  }
  // A value below 0 means no countdown is running, so a third arrival does not set a running one
  // back to the full wait.
  if (count >= 2 && secondPlayerTimer_ < 0.0f) secondPlayerTimer_ = startAfterSecondPlayer;
}

// The leaver is taken off the distinct count: with 2 listed, 1 remains and the countdown is
// cancelled; with 3 listed, 2 remain and it runs on.
void BattleRoyaleLobbyWaitingPanel::OnPlayerDisconnected(MatchCharacter* player) {
  ShowCount();
  // The leaving character is still listed now.
  if (PlayersIn() - (player ? 1 : 0) < 2) secondPlayerTimer_ = -1.0f;
}

void BattleRoyaleLobbyWaitingPanel::Update() {
  if (!isWaiting || starting_ || secondPlayerTimer_ < 0.0f) return;
  secondPlayerTimer_ -= context().time().deltaTime;
  if (secondPlayerTimer_ > 0.0f) return;
  // Every client closes its lobby; only the master client's start drops
  // the characters (StartBattleRoyaleGame sends nothing elsewhere).
  secondPlayerTimer_ = -1.0f;
  starting_ = true;
  StartSequence(StartCrt());
}

void BattleRoyaleLobbyWaitingPanel::OnBattleStarted() {
  if (!isWaiting) return;
  Unsubscribe();
  secondPlayerTimer_ = -1.0f;
  starting_ = true;
  // A StartCrt that resumes after this finds the flag false and leaves the panel alone.
  isWaiting = false;
  if (innerPanel) innerPanel->SetActive(false);
  gameObject().SetActive(false);
}

void BattleRoyaleLobbyWaitingPanel::Unsubscribe() {
  GameController::Events& ev = GameController::events();
  if (joinedSub_) ev.PlayerJoined.Remove(joinedSub_);
  if (leftSub_) ev.PlayerDisconnected.Remove(leftSub_);
  // Zeroed ids make a repeated call do nothing, which is needed because StartCrt, OnBattleStarted
  // and OnDestroy can each get here in turn.
  joinedSub_ = leftSub_ = 0;
}

Sequence BattleRoyaleLobbyWaitingPanel::StartCrt() {
  if (startSound) startSound->Play();
  Unsubscribe();
  // Only the inner part is hidden here. The object stays active and isWaiting stays true through
  // the 0.6 seconds, so IsHoldingDamage can still answer true until the battle starts.
  if (innerPanel) innerPanel->SetActive(false);
  co_await WaitSeconds{0.6f};
  if (GameController* gc = GameController::instance()) gc->StartBattleRoyaleGame();
  if (!isWaiting) co_return;  // the master's start already closed it
  isWaiting = false;
  gameObject().SetActive(false);
}

void BattleRoyaleLobbyWaitingPanel::OnDestroy() {
  Unsubscribe();
  Instance<BattleRoyaleLobbyWaitingPanel>::Clear(this);
}

}  // namespace roost
