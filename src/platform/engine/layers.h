#pragma once
// Layer numbers and names (0..31) and the tags the game uses.

#include <array>
#include <string>
#include <string_view>

namespace roost {

namespace layer {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Vehicles = 8;
constexpr int Player = 9;
constexpr int Ground = 10;
constexpr int NPC = 11;
constexpr int Placeable = 12;
constexpr int Projectile = 13;
constexpr int Pickup = 14;
constexpr int Ragdoll = 15;
}  // namespace layer

namespace tag {
constexpr const char* Untagged = "Untagged";
constexpr const char* MainCamera = "MainCamera";
constexpr const char* Player = "Player";
}  // namespace tag

class Layers {
 public:
  Layers();
  const std::string& Name(int layer) const;
  // -1 when no layer has that name.
  int FromName(std::string_view name) const;
  void SetName(int layer, std::string name);
  // A mask of the named layers; unknown names add nothing.
  int GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace roost
