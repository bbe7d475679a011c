#pragma once
// Drives a character's animator from what the character does: the run
// direction into "Speed_f", attacks on the upper-body layer, death, respawn,
// jumps, the grenade throw, the weapon's animation index and the aiming
// pitch of the upper body. It runs the same on the owner and on clones;
// each frame it also leads the footsteps.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace roost {

class Animator;
class CharacterMotor;

class CharacterAnimation : public Component {
  ROOST_COMPONENT(CharacterAnimation)
 public:
  static void Describe(TypeBuilder<CharacterAnimation>& t);

  // Authored.
  Animator* animator = nullptr;
  GameObject* topBodyObject = nullptr;  // the upper-body bone
  GameObject* grenade = nullptr;        // the hand grenade model
  float speedSmoothTime = 0.12f;
  float footstepFadeSpeed = 8.0f;
  std::string inspectTriggerName = "osmotor";

  CharacterMotor* characterMotor = nullptr;
  Transform* topBody = nullptr;
  float bufSpeedK1 = 0.5f, bufSpeedK2 = 0.5f;

  void SetSpeedK(float k);
  void Shoot();
  void UnShoot();
  // End of an attack cycle (an animation event of the attack clips).
  void ShootCycleEnded();
  void OnDie();
  void OnRespawn();
  void Jump();
  void OnStartFlyingOnJetpack();
  void OnWeaponSwitched();
  void SetSpineEulers(float pitch);
  void SetGunIndex(float i);
  void ThrowGrenade();
  bool IsInAttackMode() const;
  void EnterPauseMode();
  void PlayWeaponInspect();

  void Awake() override;
  void Update() override;

 private:
  bool active() const;
  void ToIdle();
  int speedParam_ = -1;
};

}  // namespace roost
