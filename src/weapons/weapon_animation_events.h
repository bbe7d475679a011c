#pragma once
// Sits beside the character model's animator and passes its events on: the
// release of a shot, a melee hit, the end of an attack cycle, the reload's
// sound and end, the grenade's release and the end of the throw, the bow's
// arrow.

#include "platform/engine/component.h"

namespace roost {

class PlayerWeaponManager;

class WeaponAnimationEvents : public Component {
  ROOST_COMPONENT(WeaponAnimationEvents)
 public:
  static void Describe(TypeBuilder<WeaponAnimationEvents>& t);
  void PushBullet();
  void ApplyMeleeAttack();
  void ShootCycleEnded();
  void PlayReloadSound();
  void OnReloadFinished();
  void ThrowGrenadeAnimEvent();
  void ThrowGrenadeAnimEventEnd();
  void ShowArrow();
  void HideArrow();

 private:
  PlayerWeaponManager* manager() const;
};

}  // namespace roost
