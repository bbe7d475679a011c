/*
 * Turns named animation events into calls on the weapon system. Describe registers the handlers
 * under the names by which events can reach them, and a call climbs from this object to a parent:
 * PushBullet goes to the CharacterMotor, the rest to the PlayerWeaponManager, which is looked up
 * afresh each time. Nothing is kept between events, and an event with no such parent does nothing.
 */
#include "weapons/weapon_animation_events.h"

#include "character/character_motor.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "weapons/melee_weapons.h"
#include "weapons/player_weapon_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(WeaponAnimationEvents)

void WeaponAnimationEvents::Describe(TypeBuilder<WeaponAnimationEvents>& t) {
  t.Method("PushBullet", &WeaponAnimationEvents::PushBullet)
      .Method("ApplyMeleeAttack", &WeaponAnimationEvents::ApplyMeleeAttack)
      .Method("ShootCycleEnded", &WeaponAnimationEvents::ShootCycleEnded)
      .Method("PlayReloadSound", &WeaponAnimationEvents::PlayReloadSound)
      .Method("OnReloadFinished", &WeaponAnimationEvents::OnReloadFinished)
      .Method("ThrowGrenadeAnimEvent", &WeaponAnimationEvents::ThrowGrenadeAnimEvent)
      .Method("ThrowGrenadeAnimEventEnd", &WeaponAnimationEvents::ThrowGrenadeAnimEventEnd)
      .Method("ShowArrow", &WeaponAnimationEvents::ShowArrow)
      .Method("HideArrow", &WeaponAnimationEvents::HideArrow);
}

PlayerWeaponManager* WeaponAnimationEvents::manager() const {
  return gameObject().GetComponentInParent<PlayerWeaponManager>();
}

// Goes by way of the character and not the manager, unlike the other handlers here, so a
// CharacterMotor must be found above this object.
void WeaponAnimationEvents::PushBullet() {
  if (auto* c = gameObject().GetComponentInParent<CharacterMotor>()) c->PushBullet();
}
void WeaponAnimationEvents::ApplyMeleeAttack() {
  if (auto* m = manager()) m->ApplyMeleeAttack();
}
void WeaponAnimationEvents::ShootCycleEnded() {
  if (auto* m = manager()) m->OnShootCycleEnded();
}
void WeaponAnimationEvents::PlayReloadSound() {
  if (auto* m = manager()) m->PlayReloadSound();
}
void WeaponAnimationEvents::OnReloadFinished() {
  if (auto* m = manager()) m->OnReloadFinished();
}
void WeaponAnimationEvents::ThrowGrenadeAnimEvent() {
  if (auto* m = manager()) m->ThrowGrenadeAnimEvent();
}
void WeaponAnimationEvents::ThrowGrenadeAnimEventEnd() {
  if (auto* m = manager()) m->ThrowGrenadeAnimEventEnd();
}
// The cast gives null when the current weapon is null or not a Bow, so an arrow event that lands
// after a weapon switch is dropped.
void WeaponAnimationEvents::ShowArrow() {
  if (auto* m = manager())
    if (auto* b = dynamic_cast<Bow*>(m->CurrentWeapon)) b->ShowArrow();
}
void WeaponAnimationEvents::HideArrow() {
  if (auto* m = manager())
    if (auto* b = dynamic_cast<Bow*>(m->CurrentWeapon)) b->HideArrow();
}

}  // namespace roost
