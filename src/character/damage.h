#pragma once
// Damage receivers on colliders: the plain one forwards to its object's
// IDestroyable, the body-part one scales by its part's multiplier.

#include <cstdint>

#include "core/damage_contracts.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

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
