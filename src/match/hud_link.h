#pragma once
// What the character, the projectiles and the vehicles show on the overlays
// drawn over the world (name labels, damage numbers, the health bars). The
// overlays register themselves while they exist; without them these calls
// are skipped, so a headless match runs the same logic with nothing to show.

#include <cstdint>
#include <string>

#include "platform/engine/mathf.h"

namespace roost {

class Context;
class MatchCharacter;
class Transform;

// A vehicle as its label sees it. The vehicles implement it on their root
// component.
class IHudVehicle {
 public:
  virtual ~IHudVehicle() = default;
  virtual int32_t HudViewId() const = 0;
  // Where the label floats; null: the vehicle has none to show.
  virtual Transform* HudPivot() const = 0;
  // The character in the driver's seat, or null.
  virtual MatchCharacter* HudDriver() const = 0;
  virtual float HudHealth() const = 0;
  virtual float HudMaxHealth() const = 0;
};

// The labels over players and vehicles and the damage numbers.
class IHudOverlays {
 public:
  virtual ~IHudOverlays() = default;
  // A hit of ours landed at `point`: a number floats up from there.
  virtual void ShowTextDamage(float dmg, const vec3& point) = 0;
  virtual void ShowHUDofPlayer(MatchCharacter& player, bool show) = 0;
  virtual void CreateCarTeamIndicator(IHudVehicle& car) = 0;
  virtual void RemoveCarTeamIndicator(IHudVehicle& car) = 0;
};

// The local player's health bar.
class IHealthBar {
 public:
  virtual ~IHealthBar() = default;
  virtual void UpdateHP(float hp) = 0;
};

// A vehicle's own health bar (a part of its template, found there by the
// vehicle).
class IVehicleHealthView {
 public:
  virtual ~IVehicleHealthView() = default;
  virtual void UpdateView(float curHP, float maxHP) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void Show(bool show) = 0;
};

struct HudLink {
  IHudOverlays* overlays = nullptr;
  IHealthBar* healthBar = nullptr;

  static HudLink& Of(Context& ctx);
  // Of the current context.
  static HudLink& Get();
};

}  // namespace roost
