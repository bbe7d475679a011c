#pragma once
// The arena of a map scene: spawn points per purpose, the hidden parking
// point, limits on placed objects and the sandbox categories the map allows.
// A set the map does not author falls back to the general spawn points, so a
// mode played on a map made for another still finds a place to start.

#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class ArenaScript : public Component {
  ROOST_COMPONENT(ArenaScript)

 public:
  // Authored.
  GameObject* RespawnPointsContainer = nullptr;
  GameObject* TeamAPointsContainer = nullptr;
  GameObject* TeamBPointsContainer = nullptr;
  GameObject* BattleRoyalePvPLobbyPointsContainer = nullptr;
  GameObject* BattleRoyaleTeamALobbyPointsContainer = nullptr;
  GameObject* BattleRoyaleTeamBLobbyPointsContainer = nullptr;
  GameObject* ZombieRespawnPointsContainer = nullptr;
  GameObject* BonusPointsContainer = nullptr;
  GameObject* HiddenPoint = nullptr;
  int maxInvObjectsCount = 100;
  int maxVehiclesCount = 10;
  bool isNavMeshArena = false;
  std::vector<InventoryCategoryType> allowedInvCategories;
  static void Describe(TypeBuilder<ArenaScript>& t);

  // Collected at creation, in child order.
  std::vector<Transform*> RespawnPoints;
  std::vector<Transform*> TeanARespawnPoints;
  std::vector<Transform*> TeanBRespawnPoints;
  std::vector<Transform*> BattleRoyalePvPLobbyPoints;
  std::vector<Transform*> BattleRoyaleTeamALobbyPoints;
  std::vector<Transform*> BattleRoyaleTeamBLobbyPoints;
  std::vector<Transform*> ZombieSpawnPoints;

  static ArenaScript* instance();

  // Each returns a random point of its set (the general set when the map has
  // none), or null when the map has no spawn points at all.
  Transform* GetRandomRespawnPoint() const;
  Transform* GetTeamRespawnPoint(TeamID team) const;  // team B's for anything but TeamA
  Transform* GetBattleRoyalePvPLobbyPoint() const;
  Transform* GetBattleRoyaleTeamsLobbyPoint(TeamID team) const;
  Transform* GetZombieSpawnPoint() const;
  Transform* GetHiddedRespawnPoint() const;
  std::vector<Transform*> BonusPoints() const;
  bool IsCategoryAllowed(InventoryCategoryType ctg) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  Transform* Pick(const std::vector<Transform*>& set) const;
};

}  // namespace roost
