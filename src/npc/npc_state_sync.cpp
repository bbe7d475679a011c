/*
 * Writes a creature's movement, attack, death and hit points to a network stream and shows them on
 * the copies that read it. The reader takes the four values in the order they were written and
 * compares them with the last ones it showed, so the attack trigger fires only when an attack
 * begins. Once a copy is dead, later updates change nothing but its hit points.
 */
#include "npc/npc_state_sync.h"

#include <algorithm>
#include <cmath>

#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/capsule_collider.h"

namespace roost {

ROOST_COMPONENT_IMPL(NpcStateSync)

void NpcStateSync::Awake() { npc_ = gameObject().GetComponent<SimpleWanderNpcRigidbody>(); }

void NpcStateSync::OnSerializeWrite(net::StreamWriter& out) {
  if (!npc_) return;
  const bool moving = glm::length(npc_->lastMoveDir) >= npc_->animMoveThreshold;
  const bool attacking = npc_->context().time().time < npc_->attackAnimUntil;
  out << moving << attacking << npc_->isDead << npc_->currentHp;
}

void NpcStateSync::OnSerializeRead(net::StreamReader& in) {
  bool moving = false, attacking = false, dead = false;
  float hp = 0.0f;
  in >> moving >> attacking >> dead >> hp;
  if (in.failed() || !npc_) return;
  // The copy may become the owner's one day: keep a count it can work with.
  if (std::isfinite(hp)) npc_->currentHp = std::clamp(hp, 0.0f, npc_->maxHp);
  Animator* a = npc_->animator;
  if (npc_->isDead) return;  // the dead do not get up again
  if (dead) {
    npc_->isDead = true;
    if (auto* c = gameObject().GetComponent<CapsuleCollider>()) c->SetEnabled(false);
    if (a) {
      if (npc_->useAttackBool) a->SetBool(npc_->attackBoolName, false);
      a->CrossFade(npc_->deathStateName, 0.12f);
    }
    return;
  }
  if (!a) return;
  if (npc_->useAttackBool) a->SetBool(npc_->attackBoolName, attacking);
  if (attacking && !remoteAttacking && npc_->useAttackTrigger) a->SetTrigger(npc_->attackTriggerName);
  // The state test brings walking or idling back after an attack. The fade is held back while
  // attacking, yet remoteMoving is still updated, so waiting for a change alone would miss it.
  if (moving != remoteMoving || !a->IsInState(moving ? npc_->walkStateName : npc_->idleStateName))
    if (!attacking) a->CrossFade(moving ? npc_->walkStateName : npc_->idleStateName, npc_->animCrossFade);
  remoteMoving = moving;
  remoteAttacking = attacking;
}

}  // namespace roost
