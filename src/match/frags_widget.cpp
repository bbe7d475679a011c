/*
 * Shows the match counters that fit the current game mode and keeps them up to date. The first
 * enabling picks one panel. After that, GameController events refresh the alive count, while
 * LateUpdate polls the own kill count and counts down to the own-team marker. Team scores change
 * only when UpdateFragsCount or UpdateCaptuedFlagsCount is called from outside. A label, icon or
 * panel that is not set is skipped.
 */
#include "match/frags_widget.h"

#include <algorithm>

#include "core/data_model.h"
#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(FragsWidget)

void FragsWidget::Describe(TypeBuilder<FragsWidget>& t) {
  t.Field("deathmatchPanel", &FragsWidget::deathmatchPanel)
      .Field("teamFightPanel", &FragsWidget::teamFightPanel)
      .Field("zombiePanel", &FragsWidget::zombiePanel)
      .Field("battleRoyaleSoloPanel", &FragsWidget::battleRoyaleSoloPanel)
      .Field("battleRoyaleTeamsPanel", &FragsWidget::battleRoyaleTeamsPanel)
      .Field("myFragsLabel", &FragsWidget::myFragsLabel)
      .Field("teamACountLabel", &FragsWidget::teamACountLabel)
      .Field("teamBCountLabel", &FragsWidget::teamBCountLabel)
      .Field("teamAIcon", &FragsWidget::teamAIcon)
      .Field("teamBIcon", &FragsWidget::teamBIcon)
      .Field("teamAMarker", &FragsWidget::teamAMarker)
      .Field("teamBMarker", &FragsWidget::teamBMarker)
      .Field("waveLabel", &FragsWidget::waveLabel)
      .Field("aliveLabel", &FragsWidget::aliveLabel)
      .Field("playersListButton", &FragsWidget::playersListButton)
      .Method("UpdateFragsCount", &FragsWidget::UpdateFragsCount);
}

void FragsWidget::Awake() {
  if (myFragsLabel) myFragsLabel->text = "0";
  GameController::Events& ev = GameController::events();
  // Two frames on, the character knows its team from its creation data.
  createdSub_ = ev.OurPlayerCreated.Add([this](MatchCharacter*) { framesToMark_ = 2; });
  killedSub_ = ev.PlayerKilled.Add([this](MatchCharacter*) { ShowAliveCount(); });
  // PlayerJoined is raised before the newcomer enters the controller's list, so it is passed on to
  // be counted.
  joinedSub_ = ev.PlayerJoined.Add([this](MatchCharacter* c) { ShowAliveCount(c); });
}

void FragsWidget::OnDestroy() {
  // The handlers capture this widget, and the events can outlive it, so each one has to be removed
  // here.
  GameController::Events& ev = GameController::events();
  ev.OurPlayerCreated.Remove(createdSub_);
  ev.PlayerKilled.Remove(killedSub_);
  ev.PlayerJoined.Remove(joinedSub_);
}

void FragsWidget::OnEnable() {
  // The set-up runs once: a second run would hide the marker that MarkOwnTeam has shown by then.
  if (!firstEnable_) return;
  firstEnable_ = false;
  for (GameObject* m : {teamAMarker, teamBMarker})
    if (m) m->SetActive(false);
  // Each mode shows its own panel only.
  const GameMode mode = CurrentGameMode();
  // Stays null for a mode not named below, which turns every panel off.
  GameObject* shown = nullptr;
  switch (mode) {
    case GameMode::PvP: shown = deathmatchPanel; break;
    case GameMode::TeamFight:
    case GameMode::CaptureFlag: shown = teamFightPanel; break;
    case GameMode::ZombieSurvival: shown = zombiePanel; break;
    case GameMode::BattleRoyalePvP: shown = battleRoyaleSoloPanel; break;
    case GameMode::BattleRoyaleTeams: shown = battleRoyaleTeamsPanel; break;
    default: break;
  }
  for (GameObject* p : {deathmatchPanel, teamFightPanel, zombiePanel, battleRoyaleSoloPanel, battleRoyaleTeamsPanel})
    if (p) p->SetActive(p == shown);
  const bool battleRoyale = GameModeUtil::IsBattleRoyale(mode);
  if (aliveLabel) aliveLabel->gameObject().SetActive(battleRoyale);
  if (DataModel* dm = DataModel::instance()) {
    if (teamAIcon) teamAIcon->color = dm->TeamColor(TeamID::TeamA);
    if (teamBIcon) teamBIcon->color = dm->TeamColor(TeamID::TeamB);
  }
}

void FragsWidget::MarkOwnTeam() {
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  if (!me) return;
  const bool a = me->myTeam == TeamID::TeamA;
  if (teamAMarker) teamAMarker->SetActive(a);
  if (teamBMarker) teamBMarker->SetActive(!a);
  ShowAliveCount();
}

// AllPlayers can hold the local character twice, and joining may already be listed, so each
// pointer is counted once. A living local character listed twice, one living rival and one rival
// at 0 HP give 2. Without a controller only joining can count.
int FragsWidget::AliveCount(const MatchCharacter* joining) {
  GameController* gc = GameController::instance();
  std::vector<const MatchCharacter*> seen;
  if (gc)
    for (MatchCharacter* c : gc->AllPlayers()) seen.push_back(c);
  if (joining) seen.push_back(joining);
  std::vector<const MatchCharacter*> alive;
  for (const MatchCharacter* c : seen)
    if (c->HP() > 0 && std::find(alive.begin(), alive.end(), c) == alive.end()) alive.push_back(c);
  return static_cast<int>(alive.size());
}

void FragsWidget::ShowAliveCount(const MatchCharacter* joining) {
  if (aliveLabel) aliveLabel->text = std::to_string(AliveCount(joining));
}

void FragsWidget::UpdateFragsCount() {
  GameController* gc = GameController::instance();
  if (!gc) return;
  if (CurrentGameMode() == GameMode::TeamFight) {
    if (teamACountLabel) teamACountLabel->text = std::to_string(gc->teamScores.TeamAScore);
    if (teamBCountLabel) teamBCountLabel->text = std::to_string(gc->teamScores.TeamBScore);
  } else if (MatchCharacter* me = gc->ourPlayer()) {
    // Remembering the shown value keeps LateUpdate from rewriting the label each frame.
    shownFrags_ = me->fragsCount;
    if (myFragsLabel) myFragsLabel->text = std::to_string(shownFrags_);
  }
}

void FragsWidget::LateUpdate() {
  // -1 means no countdown. From 2, three passes see 2, 1 and 0; the third marks the team and
  // leaves -1, so the marker is set once per created character.
  if (framesToMark_ >= 0 && framesToMark_-- == 0) MarkOwnTeam();
  // The own kills change on this peer without a message arriving.
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  // In a team fight UpdateFragsCount leaves shownFrags_ alone, so without the mode check a
  // difference would stay and cause a call every frame.
  if (me && me->fragsCount != shownFrags_ && CurrentGameMode() != GameMode::TeamFight) UpdateFragsCount();
}

// Writes the same two labels as a team fight, since both modes share teamFightPanel.
void FragsWidget::UpdateCaptuedFlagsCount(int score1, int score2) {
  if (teamACountLabel) teamACountLabel->text = std::to_string(score1);
  if (teamBCountLabel) teamBCountLabel->text = std::to_string(score2);
}

}  // namespace roost
