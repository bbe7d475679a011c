/*
 * Keeps a table of 32 layer names, filled with the built-in ones at construction, and translates
 * between names, numbers and bit masks.
 */
#include "platform/engine/layers.h"

namespace roost {

Layers::Layers() {
  names_[layer::Default] = "Default";
  names_[layer::TransparentFX] = "TransparentFX";
  names_[layer::IgnoreRaycast] = "Ignore Raycast";
  names_[layer::Water] = "Water";
  names_[layer::UI] = "UI";
  names_[layer::Vehicles] = "Vehicles";
  names_[layer::Player] = "Player";
  names_[layer::Ground] = "Ground";
  names_[layer::NPC] = "NPC";
  names_[layer::Placeable] = "Placeable";
  names_[layer::Projectile] = "Projectile";
  names_[layer::Pickup] = "Pickup";
  names_[layer::Ragdoll] = "Ragdoll";
}

const std::string& Layers::Name(int l) const {
  // A reference is returned, so the out-of-range result needs a string that outlives the call.
  static const std::string empty;
  return (l >= 0 && l < 32) ? names_[l] : empty;
}

int Layers::FromName(std::string_view name) const {
  // Unnamed slots are skipped, so an empty name gives -1; with duplicate names the lowest number
  // wins.
  for (int i = 0; i < 32; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return -1;
}

void Layers::SetName(int l, std::string name) {
  if (l >= 0 && l < 32) names_[l] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) const {
  int mask = 0;
  for (auto n : names) {
    int l = FromName(n);
    // "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

}  // namespace roost
