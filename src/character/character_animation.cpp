/*
 * Turns the motor's state into animator parameters and states. Update feeds the run direction and
 * the footsteps, while the other methods are called as things happen. Shoot opens an attack, and
 * UnShoot or ShootCycleEnded closes it depending on the weapon, with the "IsAttack" bool as their
 * shared state. OnDie and OnRespawn form a pair over the held bones and the "Death_b" bool. A
 * missing animator turns the animation steps into no-ops.
 */
#include "character/character_animation.h"

#include "character/body_helpers.h"
#include "character/character_contracts.h"
#include "character/character_motor.h"
#include "core/storage.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/remote_method.h"

namespace roost {

ROOST_COMPONENT_IMPL(CharacterAnimation)

void CharacterAnimation::Describe(TypeBuilder<CharacterAnimation>& t) {
  t.Field("animator", &CharacterAnimation::animator)
      .Field("topBody", &CharacterAnimation::topBodyObject)
      .Field("grenade", &CharacterAnimation::grenade)
      .Field("speedSmoothTime", &CharacterAnimation::speedSmoothTime)
      .Field("footstepFadeSpeed", &CharacterAnimation::footstepFadeSpeed)
      .Field("inspectTriggerName", &CharacterAnimation::inspectTriggerName)
      .Method("ShootCycleEnded", &CharacterAnimation::ShootCycleEnded)
      .Method("OnWeaponSwitched", &CharacterAnimation::OnWeaponSwitched);
}

void CharacterAnimation::Awake() {
  characterMotor = gameObject().GetComponentInParent<CharacterMotor>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  if (topBodyObject) topBody = &topBodyObject->transform();
  // SetSpeedK relies on this index, which is taken once: an animator assigned after Awake would
  // need it looked up again.
  if (animator) speedParam_ = animator->ParameterIndex("Speed_f");
}

bool CharacterAnimation::active() const { return animator && animator->isActiveAndEnabled(); }

void CharacterAnimation::Update() {
  if (!characterMotor) return;
  const float dt = context().time().deltaTime;
  bufSpeedK2 = bufSpeedK1;
  bufSpeedK1 = characterMotor->GetRunDir();
  // Footsteps are advanced ahead of the animator test, so they follow the run direction even while
  // the animator is off.
  characterMotor->UpdateFootsteps(bufSpeedK1, footstepFadeSpeed, dt);
  if (active()) animator->SetFloat("Speed_f", bufSpeedK1, speedSmoothTime, dt);
}

// Writes at once, without the smoothing of Update, which pulls the value back toward the run
// direction on its next active frame.
void CharacterAnimation::SetSpeedK(float k) {
  if (animator) animator->SetFloat(speedParam_, k);
}

void CharacterAnimation::Shoot() {
  if (!animator) return;
  animator->Play("TopMovement.Attack");
  animator->SetBool("IsAttack", true);
}

void CharacterAnimation::ToIdle() {
  if (!animator) return;
  animator->CrossFade("TopMovement.Idle", 0.2f);
  animator->SetBool("IsAttack", false);
}

void CharacterAnimation::UnShoot() {
  ICharacterWeapons* w = characterMotor ? characterMotor->weapons() : nullptr;
  if (!animator || !w || !w->HasCurrentWeapon()) return;
  if (w->IsReloading()) {
    animator->SetBool("IsAttack", false);
    return;
  }
  // A single shot finishes its attack; its cycle's end brings idle back.
  if (!w->IsLoopShooting()) return;
  // A loop weapon without a cycle has no cycle end to bring idle back, so the fade starts here.
  if (!w->HasShootCycle()) animator->CrossFade("TopMovement.Idle", 0.2f);
  animator->SetBool("IsAttack", false);
}

void CharacterAnimation::ShootCycleEnded() {
  if (!animator) return;
  ICharacterWeapons* w = characterMotor ? characterMotor->weapons() : nullptr;
  if (!StorageController::AutoshootEnabled()) {
    // An automatic weapon keeps firing while the fire button is held; ending
    // the loop at every cycle turned a held trigger into a single burst.
    if (w && w->IsLoopShooting() && characterMotor && characterMotor->isNowShooting) return;
    // What passes this test is a single shot with a cycle, the one case here that fades to idle; a
    // released loop weapon just drops the flag.
    if (!w || !w->HasShootCycle() || w->IsLoopShooting()) {
      animator->SetBool("IsAttack", false);
      return;
    }
    ToIdle();
    return;
  }
  if (characterMotor && characterMotor->isNowShooting) return;  // the attack loops
  ToIdle();
}

void CharacterAnimation::OnDie() {
  // Bones held for aiming would pose the body lying on the ground.
  if (characterMotor) {
    for (auto* b : characterMotor->gameObject().GetComponentsInChildren<BoneRotation>(true)) b->SetEnabled(false);
    for (auto* s : characterMotor->gameObject().GetComponentsInChildren<SpineRotation>(true)) s->SetEnabled(false);
  }
  if (!animator) return;
  animator->SetBool("IsAttack", false);
  animator->Play("Death.Death");
  vec3 p = animator->transform().localPosition();
  // Brings the model down to its parent's height, keeping x and z, so that a vertical offset does
  // not leave the body lying in the air.
  animator->transform().SetLocalPosition(vec3(p.x, 0.0f, p.z));
  animator->SetBool("Death_b", true);
}

void CharacterAnimation::OnRespawn() {
  if (characterMotor) {
    for (auto* b : characterMotor->gameObject().GetComponentsInChildren<BoneRotation>(true)) b->SetEnabled(true);
    // OnDie switched the spine holders off on the owner's copy too, but they come back on clones
    // alone.
    if (!characterMotor->isMine())
      for (auto* s : characterMotor->gameObject().GetComponentsInChildren<SpineRotation>(true)) s->SetEnabled(true);
  }
  if (!animator) return;
  animator->SetBool("Death_b", false);
  animator->SetBool("IsAttack", false);
  animator->Play("Death.Alive");
}

void CharacterAnimation::Jump() {
  // The owner alone sends, and to the others: a clone that answered in turn would echo the jump
  // between the peers.
  if (characterMotor && characterMotor->isMine())
    if (net::NetView* v = characterMotor->view()) v->RPC(characterMotor, "JumpRPC", net::Target::Others);
}

void CharacterAnimation::OnStartFlyingOnJetpack() {
  if (characterMotor && characterMotor->isMine())
    if (net::NetView* v = characterMotor->view())
      v->RPC(characterMotor, "OnStartFlyingOnJetpackRPC", net::Target::Others);
}

void CharacterAnimation::OnWeaponSwitched() {
  ICharacterWeapons* w = characterMotor ? characterMotor->weapons() : nullptr;
  if (animator && w) animator->SetFloat("WeaponIndex", w->AnimIndex());
}

void CharacterAnimation::SetGunIndex(float i) {
  if (animator) animator->SetFloat("WeaponIndex", i);
}

void CharacterAnimation::SetSpineEulers(float pitch) {
  if (topBody) topBody->SetLocalEulerAngles(vec3(pitch, 0.0f, 0.0f));
}

void CharacterAnimation::ThrowGrenade() {
  if (animator) animator->Play("GrenadeThrow");
  if (grenade) grenade->SetActive(true);
}

// Read back from the animator, so a single shot still counts as attacking after the button is
// released, until its cycle ends.
bool CharacterAnimation::IsInAttackMode() const { return animator && animator->GetBool("IsAttack"); }

void CharacterAnimation::EnterPauseMode() { ToIdle(); }

void CharacterAnimation::PlayWeaponInspect() {
  if (active()) animator->SetTrigger(inspectTriggerName);
}

}  // namespace roost
