#include "match/team_selection_panel.h"

#include <algorithm>
#include <cstdio>

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "match/player_row.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(TeamSelectionPanel)

void TeamSelectionPanel::Describe(TypeBuilder<TeamSelectionPanel>& t) {
  t.Field("panel", &TeamSelectionPanel::panel)
      .Field("teamAList", &TeamSelectionPanel::teamAList)
      .Field("teamBList", &TeamSelectionPanel::teamBList)
      .Field("rowTemplate", &TeamSelectionPanel::rowTemplate)
      .Field("teamASelectButton", &TeamSelectionPanel::teamASelectButton)
      .Field("teamBSelectButton", &TeamSelectionPanel::teamBSelectButton)
      .Field("teamAFullMarker", &TeamSelectionPanel::teamAFullMarker)
      .Field("teamBFullMarker", &TeamSelectionPanel::teamBFullMarker)
      .Field("countdownLabel", &TeamSelectionPanel::countdownLabel)
      .Field("loadingMarker", &TeamSelectionPanel::loadingMarker)
      .Field("battleRoyaleWaitingPanel", &TeamSelectionPanel::battleRoyaleWaitingPanel)
      .Field("timeCounter", &TeamSelectionPanel::timeCounter)
      .Method("JoinToTeam_A", &TeamSelectionPanel::JoinToTeam_A)
      .Method("JoinToTeam_B", &TeamSelectionPanel::JoinToTeam_B)
      .Method("JoinRandomTeam", &TeamSelectionPanel::JoinRandomTeam);
}

TeamSelectionPanel* TeamSelectionPanel::instance() { return Instance<TeamSelectionPanel>::Get(); }

void TeamSelectionPanel::Awake() {
  Instance<TeamSelectionPanel>::Set(this);
  if (panel) panel->SetActive(false);
}

void TeamSelectionPanel::OnDestroy() { Instance<TeamSelectionPanel>::Clear(this); }

bool TeamSelectionPanel::isOpen() const { return panel && panel->activeSelf(); }

int TeamSelectionPanel::MaxPerTeam() const {
  // A room of one (offline) would otherwise have no place in either team.
  return std::max(1, net::NetworkService::For(context()).session().roomMaxPlayers() / 2);
}

std::string TeamSelectionPanel::CountdownText(float secondsLeft) {
  if (secondsLeft <= 0.0f) return "Joining random...";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(secondsLeft) % 60);
  return buf;
}

void TeamSelectionPanel::Show() {
  auto showWaiting = [this] {
    if (battleRoyaleWaitingPanel) battleRoyaleWaitingPanel->SetActive(true);
  };
  switch (RulesOf(CurrentGameMode()).teamChoice) {
    case TeamChoiceStep::NoAction: return;
    case TeamChoiceStep::JoinNone: JoinToTeam(TeamID::None); return;
    case TeamChoiceStep::WaitingPanel:
      showWaiting();
      JoinToTeam(TeamID::None);
      return;
    case TeamChoiceStep::ChoicePanel: Open(); return;
    case TeamChoiceStep::WaitingAndChoicePanel:
      showWaiting();
      Open();
      return;
  }
}

void TeamSelectionPanel::Open() {
  if (panel) panel->SetActive(true);
  for (GameObject* g : {teamAFullMarker, teamBFullMarker, loadingMarker})
    if (g) g->SetActive(false);
  if (countdownLabel) countdownLabel->text = CountdownText(timeCounter);
  StartSequence(FillLists());
}

Sequence TeamSelectionPanel::FillLists() {
  if (MatchWindow* w = MatchWindow::instance()) w->ShowMainUI(false);
  co_await WaitSeconds{0.9f};
  if (joined_) co_return;  // a select button was quicker
  PlayerRow::ClearRows(teamAList);
  PlayerRow::ClearRows(teamBList);
  teamA_count = teamB_count = 0;
  if (GameController* gc = GameController::instance()) {
    for (auto& w : gc->Players) {
      MatchCharacter* c = w.get();
      if (!c) continue;
      GameObject* list = c->myTeam == TeamID::TeamA ? teamAList : c->myTeam == TeamID::TeamB ? teamBList : nullptr;
      if (!list) continue;  // no team yet: in neither list
      (c->myTeam == TeamID::TeamA ? teamA_count : teamB_count)++;
      if (PlayerRow* row = PlayerRow::Create(context(), rowTemplate, list)) {
        row->Fill(*c);
        row->SetHighlighted(c->isLocalPlayer());
      }
    }
  }
  const int max = MaxPerTeam();
  auto mark = [max](int count, GameObject* full, GameObject* select) {
    if (full) full->SetActive(count >= max);
    if (select) select->SetActive(count < max);
  };
  mark(teamA_count, teamAFullMarker, teamASelectButton);
  mark(teamB_count, teamBFullMarker, teamBSelectButton);

  if (CurrentGameMode() == GameMode::BattleRoyaleTeams) {
    // The lobby fills the teams evenly; a tie waits for the countdown.
    if (teamA_count < teamB_count)
      JoinToTeam(TeamID::TeamA);
    else if (teamB_count < teamA_count)
      JoinToTeam(TeamID::TeamB);
  } else if (net::NetworkService::For(context()).session().roomMaxPlayers() == 1) {
    JoinToTeam(TeamID::TeamA);
  }
}

void TeamSelectionPanel::Update() {
  if (!isOpen() || joined_) return;
  timeCounter -= context().time().deltaTime;
  if (countdownLabel) countdownLabel->text = CountdownText(timeCounter);
  if (timeCounter < -0.7f && loadingMarker) loadingMarker->SetActive(true);
  if (timeCounter < -1.3f) JoinRandomTeam();
}

TeamID TeamSelectionPanel::TeamOf(const MatchCharacter& c) {
  if (c.myTeam != TeamID::None) return c.myTeam;
  // A character that has not announced itself yet carries its team in its
  // creation payload.
  if (net::NetView* v = c.view(); v && v->instantiationData().size() > 1)
    if (auto* n = v->instantiationData()[1].get<int32_t>()) return static_cast<TeamID>(*n);
  return TeamID::None;
}

void TeamSelectionPanel::JoinRandomTeam() {
  // Counted again now: the lists were filled seconds ago.
  teamA_count = teamB_count = 0;
  std::vector<int32_t> decided;
  for (MatchCharacter* c : context().FindObjectsOfType<MatchCharacter>()) {
    const TeamID t = TeamOf(*c);
    if (t == TeamID::TeamA) ++teamA_count;
    if (t == TeamID::TeamB) ++teamB_count;
    if (t != TeamID::None && c->ownerActor() != 0) decided.push_back(c->ownerActor());
  }
  if (teamA_count < teamB_count) return JoinToTeam(TeamID::TeamA);
  if (teamB_count < teamA_count) return JoinToTeam(TeamID::TeamB);
  // A tie. Players whose countdowns end together all see it, and a coin
  // toss would send them to one side as often as not: the players still
  // without a team alternate instead, in the room's order (the first to
  // TeamA, the second to TeamB, ...), which every one of them works out alike.
  const net::NetSession& s = net::NetworkService::For(context()).session();
  std::vector<int32_t> undecided;
  for (const wire::PlayerInfo& p : s.players())
    if (std::find(decided.begin(), decided.end(), p.actor) == decided.end()) undecided.push_back(p.actor);
  std::sort(undecided.begin(), undecided.end());
  auto me = std::find(undecided.begin(), undecided.end(), s.localActor());
  if (me == undecided.end()) {
    JoinToTeam(context().random().value() > 0.5f ? TeamID::TeamA : TeamID::TeamB);
    return;
  }
  JoinToTeam((me - undecided.begin()) % 2 == 0 ? TeamID::TeamA : TeamID::TeamB);
}

void TeamSelectionPanel::JoinToTeam(TeamID team) {
  if (joined_) return;  // a tap and the countdown in one frame join once
  joined_ = true;
  if (panel) panel->SetActive(false);
  // The main interface is back before the character exists, so the
  // counters see it arrive.
  if (MatchWindow* w = MatchWindow::instance()) w->ShowMainUI(true);
  if (GameObject* cam = context().FindWithTag("MainCamera"))
    if (Camera* c = cam->GetComponent<Camera>()) c->orthographic = false;
  GameController::ChooseTeam(team);
}

}  // namespace roost
