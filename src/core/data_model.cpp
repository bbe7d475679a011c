/*
 * Holds the authored catalogue and answers lookups in it, and turns stored experience into a
 * level. Start-up runs from OnEnable: a sequence claims the single instance or destroys a
 * duplicate, waits a frame, then sorts the maps, stamps the sandbox items and fills the weapon and
 * vehicle tables before raising TemplatesLoaded. Lookups by weapon or vehicle id depend on those
 * tables and find nothing earlier. The loaded flag and the events live in per-context state rather
 * than in the component, so the statics work without an instance.
 */
#include "core/data_model.h"

#include <algorithm>
#include <climits>

#include "core/game_settings.h"
#include "core/inventory_item.h"
#include "core/prefs.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/web/app_services.h"

namespace roost {

ROOST_COMPONENT_IMPL(DataModel)
ROOST_COMPONENT_IMPL(GPSController)

namespace {

// Shared by every DataModel in the context: a duplicate sees the same loaded flag and events as
// the first instance.
struct CatalogueState {
  bool templatesLoaded = false;
  bool android = true;
  bool ios = false;
  Event<> templatesLoadedEvent;
  Event<int> loadingProgress;
  Event<> expChanged;
};
CatalogueState& State() { return Context::Current().Get<CatalogueState>(); }

// Accepts null, so the lookups can pass on a prototype that was not found.
ShopItem* ShopOf(GameObject* g) { return g ? g->GetComponent<ShopItem>() : nullptr; }

}  // namespace

void InventoryCategory::Describe(RecordBuilder<InventoryCategory>& r) {
  r.Field("id", &InventoryCategory::id)
      .Field("categoryType", &InventoryCategory::categoryType)
      .Field("icon", &InventoryCategory::icon)
      .Field("name", &InventoryCategory::name)
      .Field("items", &InventoryCategory::items);
}

void Map::Describe(RecordBuilder<Map>& r) {
  r.Field("mapID", &Map::mapID)
      .Field("name", &Map::name)
      .Field("icon", &Map::icon)
      .Field("order", &Map::order)
      .Field("isZombie", &Map::isZombie)
      .Field("PvPCompatible", &Map::PvPCompatible)
      .Field("teamFightCompatible", &Map::teamFightCompatible)
      .Field("captureFlagCompatible", &Map::captureFlagCompatible)
      .Field("sandboxCompatible", &Map::sandboxCompatible)
      .Field("gatheringCompatible", &Map::gatheringCompatible)
      .Field("mazeCompatible", &Map::mazeCompatible)
      .Field("BattleRoyale_PvPCompatible", &Map::BattleRoyale_PvPCompatible)
      .Field("BattleRoyale_TeamsCompatible", &Map::BattleRoyale_TeamsCompatible)
      .Field("compModes", &Map::compModes);
}

// A mode without a case here is compatible with no map.
bool Map::IsCompatibleWith(GameMode mode) const {
  switch (mode) {
    case GameMode::PvP: return PvPCompatible;
    case GameMode::TeamFight: return teamFightCompatible;
    case GameMode::CaptureFlag: return captureFlagCompatible;
    case GameMode::BattleRoyalePvP: return BattleRoyale_PvPCompatible;
    case GameMode::BattleRoyaleTeams: return BattleRoyale_TeamsCompatible;
    case GameMode::Sandbox: return sandboxCompatible;
    case GameMode::Gathering: return gatheringCompatible || sandboxCompatible;  // sandbox maps serve gathering
    case GameMode::Maze: return mazeCompatible;
    default: return false;
  }
}

void WheelItem::Describe(RecordBuilder<WheelItem>& r) {
  r.Field("type", &WheelItem::type).Field("wheel", &WheelItem::wheel);
}

void DataModel::Describe(TypeBuilder<DataModel>& t) {
  t.Field("InventoryCategories", &DataModel::InventoryCategories)
      .Field("Players", &DataModel::Players)
      .Field("Weapons", &DataModel::Weapons)
      .Field("Vehicles", &DataModel::Vehicles)
      .Field("Wheels", &DataModel::Wheels)
      .Field("Maps", &DataModel::Maps)
      .Field("ZombieMaps", &DataModel::ZombieMaps)
      .Field("Bodyguards", &DataModel::Bodyguards)
      .Field("CostumeItems", &DataModel::CostumeItems)
      .Field("gunInfos", &DataModel::gunInfos)
      .Field("teamA_Color", &DataModel::teamA_Color)
      .Field("teamB_Color", &DataModel::teamB_Color)
      .Field("teamA_Icon", &DataModel::teamA_Icon)
      .Field("teamB_Icon", &DataModel::teamB_Icon)
      .Method("UpdateInventoryItemsList", &DataModel::UpdateInventoryItemsList);
}

// ---- statics ---------------------------------------------------------------

DataModel* DataModel::instance() { return Instance<DataModel>::Get(); }
bool DataModel::isTemplatesLoaded() { return State().templatesLoaded; }
bool DataModel::isAndroid() { return State().android; }
bool DataModel::isIOS() { return State().ios; }
Event<>& DataModel::TemplatesLoaded() { return State().templatesLoadedEvent; }
Event<int>& DataModel::LoagingProgress() { return State().loadingProgress; }

// ---- progression -----------------------------------------------------------

namespace {
// 10, 40, then each entry twice the previous minus the one before: 10 + 30 i.
const std::vector<int>& ExpLevels() {
  // Built on the first call and shared afterwards. There are 199 thresholds, the last being 10 +
  // 30 * 198 = 5950.
  static const std::vector<int> levels = [] {
    std::vector<int> l{10, 40};
    while (l.size() < 199) l.push_back(2 * l[l.size() - 1] - l[l.size() - 2]);
    return l;
  }();
  return levels;
}
}  // namespace

int DataModel::PlayerExp() { return Prefs().GetInt(prefkey::PlayerExp); }

// Levels count from 1, and a threshold still belongs to the level it closes: 10 experience is
// level 1, 11 is level 2, 40 is level 2 and 41 is level 3. Anything above 5950 stays at level 199,
// and negative experience gives level 1.
int DataModel::LevelIndexFor(int exp) {
  const auto& l = ExpLevels();
  auto it = std::lower_bound(l.begin(), l.end(), exp);  // first threshold >= exp
  return it == l.end() ? static_cast<int>(l.size()) : static_cast<int>(it - l.begin()) + 1;
}

int DataModel::PlayerLevelIndex() { return LevelIndexFor(PlayerExp()); }

// The level is within 1 to 199, so the index is always valid. With 25 experience the level is 2
// and the result 40; beyond the last threshold it stays 5950.
int DataModel::CurrentLevelMaxExp() { return ExpLevels()[PlayerLevelIndex() - 1]; }

void DataModel::AddExp(int val) {
  // The sum is taken in 64 bits because two 32-bit values could overflow before the clamp is
  // applied.
  const int64_t sum = static_cast<int64_t>(PlayerExp()) + val;
  Prefs().SetInt(prefkey::PlayerExp, static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
  // The leaderboard hook posts nothing.
}

void StatisticsManager::AddExp(int val) {
  DataModel::AddExp(val);
  // Raised after the new total is stored, so a listener that reads PlayerExp gets the updated
  // value. Calling DataModel::AddExp directly raises nothing.
  State().expChanged.Raise();
}

Event<>& StatisticsManager::ExpChanged() { return State().expChanged; }

// ---- lookups ---------------------------------------------------------------

MapID DataModel::GetRandomMap(GameMode mode) const {
  // Takes the first compatible map in list order, which after start-up means the one with the
  // highest order value. If none fits, the first map is returned even though it is not compatible,
  // and Dust when the list is empty.
  for (const Map& m : Maps)
    if (m.IsCompatibleWith(mode)) return m.mapID;
  return Maps.empty() ? MapID::Dust : Maps[0].mapID;
}

MapID DataModel::GetMapForMode(GameMode mode) const {
  // Goes by the authored compModes list, not by the compatibility flags that IsCompatibleWith
  // reads, so the two can give different maps for one mode.
  for (const Map& m : Maps)
    if (std::find(m.compModes.begin(), m.compModes.end(), mode) != m.compModes.end()) return m.mapID;
  return Maps.empty() ? MapID::Dust : Maps[0].mapID;
}

const Map* DataModel::GetMap(MapID id) const {
  // Ordinary maps win over zombie maps with the same id. The pointer refers into the vector, so do
  // not keep it across the start-up sort, which moves the entries.
  for (const Map& m : Maps)
    if (m.mapID == id) return &m;
  for (const Map& m : ZombieMaps)
    if (m.mapID == id) return &m;
  return nullptr;
}

const GunInfo* DataModel::GetGunConfig(std::string_view id) const {
  for (const GunInfo& g : gunInfos)
    if (g.gunId == id) return &g;
  context().log().Error("No gun configuration for '" + std::string(id) + "'");
  return nullptr;
}

// The first match wins. Entries without a prototype or without a ShopItem are passed over.
GameObject* DataModel::FindByShopId(const std::vector<TemplateRef>& list, std::string_view id) {
  for (const TemplateRef& r : list) {
    GameObject* p = r.prototype();
    if (ShopItem* s = ShopOf(p); s && s->id == id) return p;
  }
  return nullptr;
}

GameObject* DataModel::GetPlayerId(std::string_view id) const {
  // An empty id means the default character, the first in the list; an unknown id gives null
  // instead.
  if (id.empty()) return Players.empty() ? nullptr : Players[0].prototype();
  return FindByShopId(Players, id);
}

GameObject* DataModel::GetWeaponById(std::string_view id) const {
  for (auto& [k, g] : WeaponsDic)
    if (k == id) return g;
  return nullptr;
}

GameObject* DataModel::GetVehicleId(std::string_view id) const {
  for (auto& [k, g] : VehiclesDic)
    if (k == id) return g;
  return nullptr;
}

std::vector<GameObject*> DataModel::GetBoughtWeapons() const {
  std::vector<GameObject*> out;
  // Walks the authored list rather than WeaponsDic, so it does not depend on the table having been
  // filled.
  for (const TemplateRef& r : Weapons) {
    GameObject* p = r.prototype();
    if (ShopItem* s = ShopOf(p); s && s->IsBought()) out.push_back(p);
  }
  return out;
}

int DataModel::WeaponIndexById(std::string_view id) const {
  for (size_t i = 0; i < WeaponsDic.size(); ++i)
    if (WeaponsDic[i].first == id) return static_cast<int>(i);
  // An unknown id gives the table's size, one past the last valid index, so callers must compare
  // before indexing.
  return static_cast<int>(WeaponsDic.size());
}

GameObject* DataModel::GetWheelByType(WheelType) const {
  return Wheels.empty() ? nullptr : Wheels[0].wheel.prototype();
}

const InventoryCategory* DataModel::GetInvCategory(InventoryCategoryType type) const {
  for (const InventoryCategory& c : InventoryCategories)
    if (c.categoryType == type) return &c;
  return nullptr;
}

GameObject* DataModel::GetPetByShopId(std::string_view shopID, InventoryCategoryType category) const {
  const InventoryCategory* c = GetInvCategory(category);
  return c ? FindByShopId(c->items, shopID) : nullptr;
}

GameObject* DataModel::GetInvObjectByShopId(std::string_view shopID) const {
  for (const InventoryCategory& c : InventoryCategories)
    if (GameObject* g = FindByShopId(c.items, shopID)) return g;
  return nullptr;
}

GameObject* DataModel::GetGuardByShopId(std::string_view shopID) const { return FindByShopId(Bodyguards, shopID); }

std::string DataModel::GetGuardTemplateName(std::string_view guardId) const {
  for (const TemplateRef& r : Bodyguards)
    if (ShopItem* s = ShopOf(r.prototype()); s && s->id == guardId) return r.name;
  return {};
}

Color DataModel::TeamColor(TeamID team) const {
  if (team == TeamID::TeamA) return teamA_Color;
  if (team == TeamID::TeamB) return teamB_Color;
  return Color(1, 1, 1, 1);
}

std::string DataModel::TeamIcon(TeamID team) const {
  if (team == TeamID::TeamA) return teamA_Icon;
  if (team == TeamID::TeamB) return teamB_Icon;
  return {};
}

// ---- start-up --------------------------------------------------------------

void DataModel::Awake() {
  State().ios = false;
  State().android = true;
  playerExpLevels = ExpLevels();
  AppServices::For(context()).SetKeepScreenAwake(true);
}

void DataModel::OnEnable() {
  // Enabling the component again must not start a second sequence.
  if (startedOnce_) return;
  startedOnce_ = true;
  StartSequence(StartUp());
}

Sequence DataModel::StartUp() {
  if (DataModel* existing = instance(); existing && existing != this) {
    // Set before the destruction so that OnDestroy leaves the surviving instance's registration
    // alone.
    duplicate_ = true;
    context().Destroy(&gameObject());
    co_return;
  }
  // Registered before the wait, so instance() already works while the tables are still empty.
  Instance<DataModel>::Set(this);
  context().DontDestroyOnLoad(&gameObject());
  // Whatever subscribes to TemplatesLoaded before the sequence resumes is still in time for the
  // event.
  co_await NextFrame{};
  UpdateInventoryItemsList();
}

void DataModel::UpdateInventoryItemsList() {
  // The flag is never cleared here, so the catalogue is prepared once per context and later calls
  // do nothing.
  if (State().templatesLoaded) return;
  StartSequence(LoadTemplates());
}

Sequence DataModel::LoadTemplates() {
  // The flag goes up before the work, which keeps a repeated request from starting a second load.
  // It can therefore be true while the tables are still being filled; the event is the signal that
  // they are ready.
  State().templatesLoaded = true;
  MakeOtherTasksAfterLoading();
  State().templatesLoadedEvent.Raise();
  co_await NextFrame{};
}

void DataModel::SetUpFirstLaunch() {
  if (!StorageController::IsFirstLaunch()) return;
  if (ShopItem* s = ShopOf(Players.empty() ? nullptr : Players[0].prototype()))
    StorageController::SetSelectedPlayer(s->id);
  // Cleared even when no default character was found, so the selection is not tried again on the
  // next launch.
  StorageController::SetIsFirstLaunch(false);
}

void DataModel::MakeOtherTasksAfterLoading() {
  SetUpFirstLaunch();
  // Highest order first; equal values keep their authored sequence. Orders 1, 3, 3 become 3, 3, 1.
  std::stable_sort(Maps.begin(), Maps.end(), [](const Map& a, const Map& b) { return a.order > b.order; });
  for (const InventoryCategory& c : InventoryCategories) {
    for (size_t i = 0; i < c.items.size(); ++i) {
      GameObject* p = c.items[i].prototype();
      InventoryItem* o = p ? p->GetComponent<InventoryItem>() : nullptr;
      if (!o) {
        context().log().Warning("Sandbox category '" + c.name + "': '" + c.items[i].name + "' is no placeable object");
        continue;
      }
      // The id is the item's position in its category, and a skipped entry still uses up its
      // number: if item 1 is not placeable, the next one keeps id 2. Reordering the authored list
      // therefore changes the ids.
      o->id = static_cast<uint8_t>(i);
      o->categoryId = c.id;
      o->category = c.categoryType;
      o->_prefabName = c.items[i].name;
    }
  }
  // A second entry with a shop id already taken is skipped with a console
  // line: one authoring slip must not keep the menu hidden for ever.
  auto fill = [this](const std::vector<TemplateRef>& list, std::vector<std::pair<std::string, GameObject*>>& dic,
                     const char* what) {
    // Emptied first, so that running this again rebuilds the table instead of reporting every id
    // as already used.
    dic.clear();
    for (const TemplateRef& r : list) {
      GameObject* p = r.prototype();
      ShopItem* s = ShopOf(p);
      if (!s) {
        context().log().Warning(std::string(what) + " '" + r.name + "' has no shop entry");
        continue;
      }
      bool taken = std::any_of(dic.begin(), dic.end(), [&](auto& e) { return e.first == s->id; });
      if (taken) {
        context().log().Error(std::string(what) + " '" + r.name + "': shop id '" + s->id +
                              "' is already used; skipped");
        continue;
      }
      // Skipped entries leave no gap, so an index from WeaponIndexById can differ from the
      // position in the authored Weapons list.
      dic.emplace_back(s->id, p);
    }
  };
  fill(Weapons, WeaponsDic, "Weapon");
  fill(Vehicles, VehiclesDic, "Vehicle");
}

void DataModel::OnDestroy() {
  if (!duplicate_) Instance<DataModel>::Clear(this);
}

// ---- game service stand-in -------------------------------------------------

void GPSController::Describe(TypeBuilder<GPSController>& t) {
  t.Method("Authenticate", &GPSController::Authenticate).Method("ShowLeaderboard", &GPSController::ShowLeaderboard);
}

void GPSController::Authenticate() { context().log().Info("Login successful!"); }

void GPSController::ShowLeaderboard() {
  context().log().Info("Leaderboard " + context().Get<GameSettings>().leaderboardId + " (no game service here)");
}

void GPSController::PostScoreToLeaderboard(int64_t) {}

}  // namespace roost
