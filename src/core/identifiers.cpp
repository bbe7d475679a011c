/*
 * Translates between the shared enumerations and their names. For most of them the link is
 * position in a constant table: a value indexes the table to give its name, and a search of the
 * same table gives back the index, which is cast to the enumerator. Both directions agree only
 * while table order follows the enumeration. Teams use explicit comparisons instead.
 */
#include "core/identifiers.h"

#include <array>

namespace roost {

namespace {

// The declared size does not catch a forgotten name: with too few strings the array still compiles
// and its last entries are empty.
constexpr std::array<std::string_view, 9> kModes = {
    "PvP",       "TeamFight", "Sandbox", "ZombieSurvival", "CaptureFlag", "BattleRoyalePvP", "BattleRoyaleTeams",
    "Gathering", "Maze"};
// "Maze" is also a mode name, so text alone does not tell which enumeration it belongs to; the
// caller picks the parser.
constexpr std::array<std::string_view, 10> kMaps = {"Dust",   "VanduHouse",  "Plains", "Village", "VanduHouse2",
                                                    "Base01", "GrassStruct", "Pool",   "Maze",    "VillageFull"};
constexpr std::array<std::string_view, 9> kBullets = {"GunBullet",     "Missile_1",        "Grenade",
                                                      "Arrow",         "SmokeGrenade",     "MolotovGrenade",
                                                      "BlasterBullet", "GrenadeGunBullet", "SoapBubble"};
constexpr std::array<std::string_view, 5> kVehicles = {"Car", "Moto", "Heli", "Plane", "Horse"};
constexpr std::array<std::string_view, 8> kCategories = {"Props", "Vehicles",      "Buildings", "Pets",
                                                         "Memes", "OtherVehicles", "Horses",    "Food"};
constexpr std::array<std::string_view, 13> kProducts = {
    "WeaponsCat1", "Players",       "Hats",        "Shoes",      "Eyes",   "Smiles",  "Vehicles",
    "Pets",        "OtherVehicles", "WeaponsCat2", "Bodyguards", "Horses", "Costumes"};

// Checks both bounds before indexing: among the five vehicles, 4 gives "Horse" while 5 and -1 give
// an empty view. The views refer to string literals, so they stay valid for the whole run.
template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& names, int32_t v) {
  return v >= 0 && v < static_cast<int32_t>(N) ? names[v] : std::string_view();
}

// The match is exact, case included: "Heli" in kVehicles gives 2 and "heli" gives nothing.
template <size_t N>
std::optional<int32_t> Find(const std::array<std::string_view, N>& names, std::string_view s) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == s) return static_cast<int32_t>(i);
  return std::nullopt;
}

}  // namespace

std::string_view Name(GameMode v) { return Pick(kModes, static_cast<int32_t>(v)); }
std::string_view Name(MapID v) { return Pick(kMaps, static_cast<int32_t>(v)); }
std::string_view Name(BulletType v) { return Pick(kBullets, static_cast<int32_t>(v)); }
std::string_view Name(VehicleType v) { return Pick(kVehicles, static_cast<int32_t>(v)); }
std::string_view Name(InventoryCategoryType v) { return Pick(kCategories, static_cast<int32_t>(v)); }
std::string_view Name(ProductMode v) { return Pick(kProducts, static_cast<int32_t>(v)); }

std::string_view TeamDisplayName(TeamID t) {
  switch (t) {
    case TeamID::TeamA: return "TeamA";
    case TeamID::TeamB: return "TeamB";
    // Serves None and also numbers outside the enumeration.
    default: return "none";
  }
}

std::optional<GameMode> ParseGameMode(std::string_view name) {
  // The condition tests whether an index was found, not whether it is nonzero, so "PvP" at index 0
  // still parses.
  if (auto i = Find(kModes, name)) return static_cast<GameMode>(*i);
  return std::nullopt;
}

std::optional<MapID> ParseMapID(std::string_view name) {
  if (auto i = Find(kMaps, name)) return static_cast<MapID>(*i);
  return std::nullopt;
}

std::optional<TeamID> ParseTeamID(std::string_view name) {
  // Takes both the spelling EnumText writes and the one TeamDisplayName writes, so either output
  // reads back.
  if (name == "None" || name == "none") return TeamID::None;
  if (name == "TeamA") return TeamID::TeamA;
  if (name == "TeamB") return TeamID::TeamB;
  return std::nullopt;
}

std::optional<BulletType> ParseBulletType(std::string_view name) {
  if (auto i = Find(kBullets, name)) return static_cast<BulletType>(*i);
  return std::nullopt;
}

std::optional<VehicleType> ParseVehicleType(std::string_view name) {
  if (auto i = Find(kVehicles, name)) return static_cast<VehicleType>(*i);
  return std::nullopt;
}

std::optional<InventoryCategoryType> ParseInventoryCategoryType(std::string_view name) {
  if (auto i = Find(kCategories, name)) return static_cast<InventoryCategoryType>(*i);
  return std::nullopt;
}

}  // namespace roost
