#pragma once
// The damage contracts every part of the game shares. Anything with hit
// points is an IDestroyable; projectiles, melee and explosions call the
// IDamageReciver of the collider they hit, which forwards to its object's
// IDestroyable. Attacker ids are the view ids of the attacking character;
// -1 is a fall, 0 a bot, a bodyguard or a hazard zone.

#include <cstdint>

namespace roost {

class IDestroyable {
 public:
  virtual ~IDestroyable() = default;
  virtual void ApplyDamage(float val, int32_t fromWhom) = 0;
  virtual void ApplyHeal(float val) = 0;
};

class IDamageReciver {
 public:
  virtual ~IDamageReciver() = default;
  virtual void Damage(float val, int32_t fromWhom) = 0;
  virtual void Heal(float val) = 0;
};

}  // namespace roost
