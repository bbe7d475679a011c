/*
 * Passes a hit on a collider to whatever owns the hit points, dropping it when no target was
 * found. Start looks the targets up once and the damage calls reuse them.
 */
#include "character/damage.h"

#include "character/character_motor.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(DamageReciver2)
ROOST_COMPONENT_IMPL(BodyPartDmgReceiver)

void DamageReciver2::Start() { myTarget = gameObject().GetComponent<IDestroyable>(); }

void DamageReciver2::Damage(float val, int32_t fromWhom) {
  if (myTarget) myTarget->ApplyDamage(val, fromWhom);
}

void DamageReciver2::Heal(float val) {
  if (myTarget) myTarget->ApplyHeal(val);
}

void BodyPartDmgReceiver::Describe(TypeBuilder<BodyPartDmgReceiver>& t) {
  t.Field("damageMultiplier", &BodyPartDmgReceiver::damageMultiplier)
      .Field("myPlayer", &BodyPartDmgReceiver::myPlayer)
      .Field("bodyPart", &BodyPartDmgReceiver::bodyPart);
}

void BodyPartDmgReceiver::Start() {
  // Heal is not overridden here, so it still needs the myTarget that the base Start finds.
  DamageReciver2::Start();
  if (!myPlayer) fallbackTarget = gameObject().GetComponentInParent<IDestroyable>();
}

void BodyPartDmgReceiver::Damage(float dmg, int32_t fromWhom) {
  // The character takes precedence: a multiplier of 2 turns 10 damage into 20.
  if (myPlayer)
    myPlayer->ApplyDamage(damageMultiplier * dmg, bodyPart, fromWhom);
  else if (fallbackTarget)
    fallbackTarget->ApplyDamage(damageMultiplier * dmg, fromWhom);
}

}  // namespace roost
