#pragma once
// The damage contracts. Anything with hit points is an IDestroyable;
// projectiles, melee and explosions call the IDamageReciver of the collider
// they hit, which forwards to the object's IDestroyable. Attacker ids are
// the view ids of the attacking character; -1 is a fall, 0 a bot, a
// bodyguard or a hazard zone.

#include <cstdint>

#include "core/identifiers.h"
#include "platform/engine/component.h"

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

// Forwards to the IDestroyable on its own object.
class DamageReciver2 : public Component, public IDamageReciver {
  ROOST_COMPONENT(DamageReciver2)

 public:
  void Start() override;
  void Damage(float val, int32_t fromWhom) override;
  void Heal(float val) override;

 protected:
  IDestroyable* myTarget = nullptr;
};

class CharacterMotor;

// A body part of a character: scales the damage and says where it landed.
class BodyPartDmgReceiver : public DamageReciver2 {
  ROOST_COMPONENT(BodyPartDmgReceiver)

 public:
  float damageMultiplier = 1.0f;
  CharacterMotor* myPlayer = nullptr;
  BodyPart bodyPart = BodyPart::Body;
  static void Describe(TypeBuilder<BodyPartDmgReceiver>& t);

  void Start() override;
  void Damage(float dmg, int32_t fromWhom) override;

 private:
  IDestroyable* fallbackTarget = nullptr;
};

}  // namespace roost
