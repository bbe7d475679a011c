#pragma once
// A team's flag base or capture zone: a trigger volume tagged "FlagPoint"
// that a carried flag touches. Its renderers take the team's colour as the
// local player sees it (own team in the first colour). A TeamColorSetter
// is the same colouring for any other object of a team.

#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class MeshRenderer;

class FlagPoint : public Component {
  ROOST_COMPONENT(FlagPoint)

 public:
  TeamID team = TeamID::None;
  TeamID parentTeamBase = TeamID::None;
  // What shows the team's colour; empty: every renderer on the object and
  // its children.
  std::vector<MeshRenderer*> renderers;
  static void Describe(TypeBuilder<FlagPoint>& t);

  void Start() override;

 private:
  Sequence ColourWhenReady();
};

class TeamColorSetter : public FlagPoint {
  ROOST_COMPONENT(TeamColorSetter)

 public:
  static void Describe(TypeBuilder<TeamColorSetter>& t);
};

// The colour of `team` for the local player: own team first colour, other
// teams the second, black when the local player has no team.
Color LocalTeamColor(TeamID team);

}  // namespace roost
