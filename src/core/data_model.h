#pragma once
// The catalogue of authored content (characters, weapons, vehicles, wheels,
// maps, bodyguards, costumes, sandbox categories, gun configurations), the
// player's experience and level, and team colours. One per game, made in the
// menu scene and kept across scenes; a duplicate from a menu reload removes
// itself.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/gun_info.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/mathf.h"
#include "platform/engine/record_codec.h"
#include "platform/engine/template_ref.h"

namespace roost {

class InventoryObject;
class ShopItem;

struct InventoryCategory {
  uint8_t id = 0;
  InventoryCategoryType categoryType = InventoryCategoryType::Props;
  std::string icon;
  std::string name;
  std::vector<TemplateRef> items;
  static void Describe(RecordBuilder<InventoryCategory>& r);
};

struct Map {
  MapID mapID = MapID::Dust;
  std::string name;
  std::string icon;
  int order = 0;
  bool isZombie = false;
  bool PvPCompatible = false;
  bool teamFightCompatible = false;
  bool captureFlagCompatible = false;
  bool sandboxCompatible = false;
  bool gatheringCompatible = false;
  bool mazeCompatible = false;
  bool BattleRoyale_PvPCompatible = false;
  bool BattleRoyale_TeamsCompatible = false;
  std::vector<GameMode> compModes;
  static void Describe(RecordBuilder<Map>& r);
  bool IsCompatibleWith(GameMode mode) const;
};

struct WheelItem {
  WheelType type = WheelType::Wheel1;
  TemplateRef wheel;
  static void Describe(RecordBuilder<WheelItem>& r);
};

class DataModel : public Component {
  ROOST_COMPONENT(DataModel)

 public:
  // Authored lists.
  std::vector<InventoryCategory> InventoryCategories;
  std::vector<TemplateRef> Players;
  std::vector<TemplateRef> Weapons;
  std::vector<TemplateRef> Vehicles;
  std::vector<WheelItem> Wheels;
  std::vector<Map> Maps;
  std::vector<Map> ZombieMaps;
  std::vector<TemplateRef> Bodyguards;
  std::vector<TemplateRef> CostumeItems;
  std::vector<GunInfo> gunInfos;
  Color teamA_Color{0.9f, 0.25f, 0.2f, 1.0f};
  Color teamB_Color{0.2f, 0.45f, 0.95f, 1.0f};
  std::string teamA_Icon;
  std::string teamB_Icon;

  static void Describe(TypeBuilder<DataModel>& t);

  // Built at start-up.
  std::vector<std::pair<std::string, GameObject*>> WeaponsDic;  // in insertion order
  std::vector<std::pair<std::string, GameObject*>> VehiclesDic;
  std::vector<int> playerExpLevels;

  // Per-game statics.
  static DataModel* instance();
  static bool isTemplatesLoaded();
  static bool isAndroid();
  static bool isIOS();
  static Event<>& TemplatesLoaded();
  static Event<int>& LoagingProgress();

  // Progression.
  static int PlayerExp();
  static int PlayerLevelIndex();
  static int LevelIndexFor(int exp);
  static int CurrentLevelMaxExp();
  // Adds experience; the total stops at the largest 32-bit value.
  static void AddExp(int val);

  // Lookups.
  MapID GetRandomMap(GameMode mode) const;
  MapID GetMapForMode(GameMode mode) const;
  const Map* GetMap(MapID id) const;
  // Null (and a log line) when no configuration has that id: the weapon is
  // then unusable but nothing else breaks.
  const GunInfo* GetGunConfig(std::string_view id) const;
  GameObject* GetPlayerId(std::string_view id) const;
  GameObject* GetWeaponById(std::string_view id) const;
  GameObject* GetVehicleId(std::string_view id) const;
  std::vector<GameObject*> GetBoughtWeapons() const;
  int WeaponIndexById(std::string_view id) const;
  GameObject* GetWheelByType(WheelType type) const;
  const InventoryCategory* GetInvCategory(InventoryCategoryType type) const;
  GameObject* GetPetByShopId(std::string_view shopID, InventoryCategoryType category) const;
  GameObject* GetInvObjectByShopId(std::string_view shopID) const;
  GameObject* GetGuardByShopId(std::string_view shopID) const;
  std::string GetGuardTemplateName(std::string_view guardId) const;
  Color TeamColor(TeamID team) const;
  std::string TeamIcon(TeamID team) const;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Start-up steps, public for the menu's loading screen and tests.
  void UpdateInventoryItemsList();
  void MakeOtherTasksAfterLoading();
  void SetUpFirstLaunch();

 private:
  Sequence StartUp();
  Sequence LoadTemplates();
  static GameObject* FindByShopId(const std::vector<TemplateRef>& list, std::string_view id);
  bool duplicate_ = false;
  bool startedOnce_ = false;
};

// The one way to award experience: adds it and tells the level widget.
struct StatisticsManager {
  static void AddExp(int val);
  static Event<>& ExpChanged();
};

// The platform game service, here a local stand-in that logs what it would do.
class GPSController : public Component {
  ROOST_COMPONENT(GPSController)

 public:
  void Authenticate();
  void ShowLeaderboard();
  void PostScoreToLeaderboard(int64_t score);
  static void Describe(TypeBuilder<GPSController>& t);
};

}  // namespace roost
