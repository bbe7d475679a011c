/*
 * Counts captured flags for two teams and keeps the peers' copies in step. OnFlagCaptured raises a
 * score on the peer that runs it, SendScores passes both totals on, and SyncCFScore stores and
 * draws them. Whole totals travel rather than single points, so a newcomer catches up through the
 * same call. Awake also registers the object as the flag score keeper, through which the result
 * table reads and resets the scores.
 */
#include "match/capture_flag_mode_manager.h"

#include "core/game_config.h"
#include "match/frags_widget.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/remote_method.h"

namespace roost {

ROOST_COMPONENT_IMPL(CaptureFlagModeManager)

void CaptureFlagModeManager::Describe(TypeBuilder<CaptureFlagModeManager>& t) {
  t.Field("teamAScore", &CaptureFlagModeManager::teamAScore)
      .Field("teamBScore", &CaptureFlagModeManager::teamBScore)
      .Rpc("SyncCFScore", &CaptureFlagModeManager::SyncCFScore);
}

CaptureFlagModeManager* CaptureFlagModeManager::instance() { return Instance<CaptureFlagModeManager>::Get(); }

void CaptureFlagModeManager::Awake() {
  if (CurrentGameMode() != GameMode::CaptureFlag) {
    // This leaves before any registration, so in other modes the object becomes neither the
    // instance nor the score keeper.
    context().Destroy(this);
    return;
  }
  Instance<CaptureFlagModeManager>::Set(this);
  FlagScoreKeeper::Register(this);
  // A newcomer hears the scores so far from the owner.
  joinedSub_ = Subscription(GameController::events().PlayerJoined, [this](MatchCharacter* c) {
    net::NetView* v = view();
    // Only the owner of the view answers, and not for a character of its own, which needs no
    // catching up.
    if (c && !c->isMine() && v && v->isMine()) SendScores();
  });
}

void CaptureFlagModeManager::Start() { ShowScores(); }

void CaptureFlagModeManager::OnDestroy() {
  joinedSub_.Reset();
  FlagScoreKeeper::Unregister(this);
  Instance<CaptureFlagModeManager>::Clear(this);
}

net::NetView* CaptureFlagModeManager::view() const { return gameObject().GetComponent<net::NetView>(); }

void CaptureFlagModeManager::OnFlagCaptured(TeamID team, MatchCharacter* owner) {
  // A team other than A or B changes no score and sends nothing.
  if (team == TeamID::TeamA)
    ++teamAScore;
  else if (team == TeamID::TeamB)
    ++teamBScore;
  else
    return;
  if (owner && owner->isMine())
    if (IGameWindow* w = GameWindowLink::Get()) w->ShowMessage(kCapturedMessage);
  // Nothing is drawn here; the labels follow when SyncCFScore arrives.
  SendScores();
}

void CaptureFlagModeManager::SendScores() {
  if (net::NetView* v = view()) v->RPC(this, "SyncCFScore", net::Target::All, teamAScore, teamBScore);
}

void CaptureFlagModeManager::SyncCFScore(int32_t a, int32_t b, const net::CallInfo& info) {
  // Scores come from the master client only: a guest cannot set them.
  if (!info.fromMaster()) return;
  teamAScore = a;
  teamBScore = b;
  ShowScores();
}

int CaptureFlagModeManager::MyTeamScore(TeamID team) const {
  switch (team) {
    case TeamID::TeamA: return teamAScore;
    case TeamID::TeamB: return teamBScore;
    // The -1 tells a team that has no score here from one that stands at 0.
    default: return -1;
  }
}

// Nothing is sent: this zeroes and redraws the local copy alone.
void CaptureFlagModeManager::ResetScores() {
  teamAScore = teamBScore = 0;
  ShowScores();
}

void CaptureFlagModeManager::ShowScores() {
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  MatchWindow* w = MatchWindow::instance();
  // The local player's team decides the order, so without that player nothing is drawn. TeamB gets
  // its own score first; any other team gets A, then B.
  if (!me || !w || !w->fragsWidget) return;
  if (me->myTeam == TeamID::TeamB)
    w->fragsWidget->UpdateCaptuedFlagsCount(teamBScore, teamAScore);
  else
    w->fragsWidget->UpdateCaptuedFlagsCount(teamAScore, teamBScore);
}

}  // namespace roost
