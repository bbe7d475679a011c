/*
 * Colours a team's flag objects once, from the local player's point of view. Start turns the
 * object off outside capture the flag; otherwise it begins a sequence that waits until the local
 * character has a team and then paints the renderers with LocalTeamColor. TeamColorSetter inherits
 * this whole path, so it too is switched off in other modes.
 */
#include "match/flag_point.h"

#include "core/data_model.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(FlagPoint)
ROOST_COMPONENT_IMPL(TeamColorSetter)

Color LocalTeamColor(TeamID team) {
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  DataModel* dm = DataModel::instance();
  if (!me || me->myTeam == TeamID::None || !dm) return Color(0, 0, 0, 1);
  // Both colours are relative to the player: for a player in TeamB, TeamB gets teamA_Color and
  // TeamA gets teamB_Color.
  return team == me->myTeam ? dm->teamA_Color : dm->teamB_Color;
}

void FlagPoint::Describe(TypeBuilder<FlagPoint>& t) {
  t.Field("team", &FlagPoint::team)
      .Field("parentTeamBase", &FlagPoint::parentTeamBase)
      .Field("renderers", &FlagPoint::renderers);
}

void TeamColorSetter::Describe(TypeBuilder<TeamColorSetter>& t) { t.Inherit<FlagPoint>(); }

void FlagPoint::Start() {
  if (CurrentGameMode() != GameMode::CaptureFlag) {
    gameObject().SetActive(false);
    return;
  }
  StartSequence(ColourWhenReady());
}

Sequence FlagPoint::ColourWhenReady() {
  // The colour depends on the local player's team, known once its
  // character exists.
  co_await WaitUntil{[] {
    GameController* gc = GameController::instance();
    return gc && gc->ourPlayer() && gc->ourPlayer()->myTeam != TeamID::None;
  }};
  std::vector<MeshRenderer*> shown = renderers;
  if (shown.empty()) shown = gameObject().GetComponentsInChildren<MeshRenderer>(true);
  const Color c = LocalTeamColor(team);
  for (MeshRenderer* r : shown)
    if (r) r->color = c;
}

}  // namespace roost
