/*
 * Collects the spawn points authored under container objects and hands out random ones by purpose.
 * Awake must run before a getter is used, because it registers the instance and copies the
 * children of the containers into the lists that Pick draws from. The hidden point and the bonus
 * points bypass Pick and are read from the authored fields at each call. IsCategoryAllowed is
 * separate and weighs the game mode against the map's own list.
 */
#include "match/arena_script.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(ArenaScript)

namespace {
// A container the map leaves unset gives an empty list, which Pick later treats as a missing set.
// The result is a copy, so points added to the container afterwards are not in it.
std::vector<Transform*> ChildrenOf(GameObject* container) {
  std::vector<Transform*> out;
  if (container) out = container->transform().children();
  return out;
}
}  // namespace

void ArenaScript::Describe(TypeBuilder<ArenaScript>& t) {
  t.Field("RespawnPointsContainer", &ArenaScript::RespawnPointsContainer)
      .Field("TeamAPointsContainer", &ArenaScript::TeamAPointsContainer)
      .Field("TeamBPointsContainer", &ArenaScript::TeamBPointsContainer)
      .Field("BattleRoyalePvPLobbyPointsContainer", &ArenaScript::BattleRoyalePvPLobbyPointsContainer)
      .Field("BattleRoyaleTeamALobbyPointsContainer", &ArenaScript::BattleRoyaleTeamALobbyPointsContainer)
      .Field("BattleRoyaleTeamBLobbyPointsContainer", &ArenaScript::BattleRoyaleTeamBLobbyPointsContainer)
      .Field("ZombieRespawnPointsContainer", &ArenaScript::ZombieRespawnPointsContainer)
      .Field("BonusPointsContainer", &ArenaScript::BonusPointsContainer)
      .Field("HiddenPoint", &ArenaScript::HiddenPoint)
      .Field("maxInvObjectsCount", &ArenaScript::maxInvObjectsCount)
      .Field("maxVehiclesCount", &ArenaScript::maxVehiclesCount)
      .Field("isNavMeshArena", &ArenaScript::isNavMeshArena)
      .Field("allowedInvCategories", &ArenaScript::allowedInvCategories);
}

ArenaScript* ArenaScript::instance() { return Instance<ArenaScript>::Get(); }

void ArenaScript::Awake() {
  Instance<ArenaScript>::Set(this);
  RespawnPoints = ChildrenOf(RespawnPointsContainer);
  TeanARespawnPoints = ChildrenOf(TeamAPointsContainer);
  TeanBRespawnPoints = ChildrenOf(TeamBPointsContainer);
  BattleRoyalePvPLobbyPoints = ChildrenOf(BattleRoyalePvPLobbyPointsContainer);
  BattleRoyaleTeamALobbyPoints = ChildrenOf(BattleRoyaleTeamALobbyPointsContainer);
  BattleRoyaleTeamBLobbyPoints = ChildrenOf(BattleRoyaleTeamBLobbyPointsContainer);
  ZombieSpawnPoints = ChildrenOf(ZombieRespawnPointsContainer);
  // Only the general set is reported, as it is the fallback for the others; an empty purpose set
  // is normal.
  if (RespawnPoints.empty()) context().log().Error("Arena '" + gameObject().name + "' has no spawn points");
}

void ArenaScript::OnDestroy() { Instance<ArenaScript>::Clear(this); }

Transform* ArenaScript::Pick(const std::vector<Transform*>& set) const {
  // On a map with 8 general points and none for team A, a team A request draws from the 8.
  const std::vector<Transform*>& from = set.empty() ? RespawnPoints : set;
  if (from.empty()) return nullptr;
  // The index relies on Range leaving out its upper bound: with 4 points it has to give 0 to 3.
  return from[context().random().Range(0, static_cast<int>(from.size()))];
}

Transform* ArenaScript::GetRandomRespawnPoint() const { return Pick(RespawnPoints); }

Transform* ArenaScript::GetTeamRespawnPoint(TeamID team) const {
  return Pick(team == TeamID::TeamA ? TeanARespawnPoints : TeanBRespawnPoints);
}

Transform* ArenaScript::GetBattleRoyalePvPLobbyPoint() const { return Pick(BattleRoyalePvPLobbyPoints); }

Transform* ArenaScript::GetBattleRoyaleTeamsLobbyPoint(TeamID team) const {
  return Pick(team == TeamID::TeamA ? BattleRoyaleTeamALobbyPoints : BattleRoyaleTeamBLobbyPoints);
}

Transform* ArenaScript::GetZombieSpawnPoint() const { return Pick(ZombieSpawnPoints); }

// One fixed point with no fallback, so null here means the map has no hidden point even if it has
// spawn points.
Transform* ArenaScript::GetHiddedRespawnPoint() const { return HiddenPoint ? &HiddenPoint->transform() : nullptr; }

// Gathered anew at each call and empty when there is no container; the general spawn points never
// stand in.
std::vector<Transform*> ArenaScript::BonusPoints() const { return ChildrenOf(BonusPointsContainer); }

bool ArenaScript::IsCategoryAllowed(InventoryCategoryType ctg) const {
  // The mode is asked before the map, so a map that lists Food cannot bring it into a mode that
  // rules it out.
  if (ctg == InventoryCategoryType::Food && !GameModeUtil::AllowsFoodCategory(CurrentGameMode())) return false;
  // An empty list means no limit rather than nothing allowed.
  if (allowedInvCategories.empty()) return true;
  return std::find(allowedInvCategories.begin(), allowedInvCategories.end(), ctg) != allowedInvCategories.end();
}

}  // namespace roost
