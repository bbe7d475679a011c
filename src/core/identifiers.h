/*
 * Fixes the numbers of the shared enumerations, each stored as a 32-bit integer, and declares text
 * conversions for some of them. Name gives text for a value, and the Parse functions go back,
 * returning an empty optional for unknown text. EnumText pairs the two directions per enumeration,
 * so generic code can choose the conversion from the type alone; using it with an enumeration that
 * has no specialisation fails to compile.
 */
#pragma once
// The enumerations the subsystems share. Their numbers travel in room
// properties, remote calls and saved games: never renumber.

#include <cstdint>
#include <optional>
#include <string_view>

namespace roost {

// The numbers run from 0 without gaps because they index the mode names and the rules table
// directly. A new mode goes at the end, together with its name, its rules row and a higher
// kGameModeCount.
enum class GameMode : int32_t {
  PvP = 0,
  TeamFight = 1,
  Sandbox = 2,
  ZombieSurvival = 3,
  CaptureFlag = 4,
  BattleRoyalePvP = 5,
  BattleRoyaleTeams = 6,
  Gathering = 7,
  Maze = 8,
};
// None is zero, so a value-initialised TeamID means no team.
enum class TeamID : int32_t { None = 0, TeamA = 1, TeamB = 2 };
enum class MapID : int32_t {
  Dust = 0,
  VanduHouse = 1,
  Plains = 2,
  Village = 3,
  VanduHouse2 = 4,
  Base01 = 5,
  GrassStruct = 6,
  Pool = 7,
  Maze = 8,
  VillageFull = 9,
};
// The digits in these names are not the values: Location3 is 1.
enum class ArenaID : int32_t { Location1 = 0, Location3 = 1, Arena2 = 2 };
enum class BulletType : int32_t {
  GunBullet = 0,
  Missile_1 = 1,
  Grenade = 2,
  Arrow = 3,
  SmokeGrenade = 4,
  MolotovGrenade = 5,
  BlasterBullet = 6,
  GrenadeGunBullet = 7,
  SoapBubble = 8,
};
enum class WeaponClass : int32_t { Gun = 0, Melee = 1 };
enum class ShootType : int32_t { SingleOne = 0, AllAtOne = 1, ByQueue = 2 };
enum class ShootBtnMode : int32_t { ShootOnDown = 0, ShootOnUp = 1 };
enum class WeaponMenuCategory : int32_t { Cat1 = 0, Cat2 = 1 };
enum class BodyPart : int32_t { Body = 0, Head = 1 };
enum class CameraMode : int32_t { FPS = 0, TPS = 1 };
enum class CamMode : int32_t { TPSnormal = 0, TPSnear = 1 };
enum class VehicleType : int32_t { Car = 0, Moto = 1, Heli = 2, Plane = 3, Horse = 4 };
enum class WheelType : int32_t {
  Wheel1 = 0,
  Wheel2 = 1,
  Wheel3 = 2,
  Wheel4 = 3,
  Wheel5 = 4,
  Wheel6 = 5,
  WheelStockCar = 6,
  WheelMonster = 7,
  WheelAPC4x4 = 8,
  NotVis = 9,
};
enum class CarControlType : int32_t { ClassicArrows = 0, GyroscopeControl = 1, VirtJoystick = 2, SteeringWheel = 3 };
enum class InventoryCategoryType : int32_t {
  Props = 0,
  Vehicles = 1,
  Buildings = 2,
  Pets = 3,
  Memes = 4,
  OtherVehicles = 5,
  Horses = 6,
  Food = 7,
};
// Shares names with InventoryCategoryType but not numbers: Pets is 7 here and 3 there, so a cast
// between the two lands on a different entry.
enum class ProductMode : int32_t {
  WeaponsCat1 = 0,
  Players = 1,
  Hats = 2,
  Shoes = 3,
  Eyes = 4,
  Smiles = 5,
  Vehicles = 6,
  Pets = 7,
  OtherVehicles = 8,
  WeaponsCat2 = 9,
  Bodyguards = 10,
  Horses = 11,
  Costumes = 12,
};
enum class LanguageKey : int32_t { English = 0, Russian = 1 };

// Enumerator names, as written in scene names, logs and command lines.
// An out-of-range value has the name "" (and never matches a scene).
std::string_view Name(GameMode v);
std::string_view Name(MapID v);
std::string_view Name(BulletType v);
std::string_view Name(VehicleType v);
std::string_view Name(InventoryCategoryType v);
// Products convert one way only; no parser is declared for them.
std::string_view Name(ProductMode v);
// "none" for None, the enumerator name otherwise.
std::string_view TeamDisplayName(TeamID t);

// Letter case counts, and a failed parse differs from the value 0: test the optional before using
// it.
std::optional<GameMode> ParseGameMode(std::string_view name);
std::optional<MapID> ParseMapID(std::string_view name);

// One more than the highest GameMode. It sizes the rules table and bounds its lookup; raising it
// without adding a row leaves a zero-filled one, with a quick-play room size of 0.
inline constexpr int kGameModeCount = 9;
// One more than the highest MapID, VillageFull at 9.
inline constexpr int kMapCount = 10;

std::optional<TeamID> ParseTeamID(std::string_view name);
std::optional<BulletType> ParseBulletType(std::string_view name);
std::optional<VehicleType> ParseVehicleType(std::string_view name);
std::optional<InventoryCategoryType> ParseInventoryCategoryType(std::string_view name);

// Authored content may name these enumerators instead of numbering them.
template <class E>
struct EnumText;
template <>
struct EnumText<GameMode> {
  static std::optional<GameMode> Parse(std::string_view s) { return ParseGameMode(s); }
  // The roost:: qualifier is needed: a plain Name would find this member first and call itself
  // without end. The same holds in the specialisations below that forward to it.
  static std::string_view Name(GameMode v) { return roost::Name(v); }
};
template <>
struct EnumText<MapID> {
  static std::optional<MapID> Parse(std::string_view s) { return ParseMapID(s); }
  static std::string_view Name(MapID v) { return roost::Name(v); }
};
template <>
struct EnumText<TeamID> {
  static std::optional<TeamID> Parse(std::string_view s) { return ParseTeamID(s); }
  // None is written here as its enumerator name, unlike the display form "none".
  static std::string_view Name(TeamID v) { return v == TeamID::None ? "None" : TeamDisplayName(v); }
};
template <>
struct EnumText<BulletType> {
  static std::optional<BulletType> Parse(std::string_view s) { return ParseBulletType(s); }
  static std::string_view Name(BulletType v) { return roost::Name(v); }
};
template <>
struct EnumText<VehicleType> {
  static std::optional<VehicleType> Parse(std::string_view s) { return ParseVehicleType(s); }
  static std::string_view Name(VehicleType v) { return roost::Name(v); }
};
template <>
struct EnumText<InventoryCategoryType> {
  static std::optional<InventoryCategoryType> Parse(std::string_view s) { return ParseInventoryCategoryType(s); }
  static std::string_view Name(InventoryCategoryType v) { return roost::Name(v); }
};

}  // namespace roost
