/*
 * Runs melee bots that chase, hit and die in step across the network. On the owner a repeating
 * UpdateTarget picks whom to chase, Update checks the reach, and StartAttack and StopAttack
 * broadcast each change, which sets isAttacking on the peers. A hit on another peer goes to the
 * owner, whose ApplyDamage broadcasts the new hit points; UpdateHP then applies them and plays the
 * hurt or the death. Once dead_ is set it is not cleared, and it gates movement, voice and blows.
 * InvZombie adds the choice between agent and character controller, made in OnCreated before Start
 * needs it.
 */
#include "npc/zombie_bot.h"

#include <cmath>

#include "character/character_motor.h"
#include "match/arena_script.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "npc/bodyguard_bot.h"
#include "npc/npc_registry.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"

namespace roost {

ROOST_COMPONENT_IMPL(BotController)
ROOST_COMPONENT_IMPL(InvZombie)
ROOST_COMPONENT_IMPL(BotAnimEvents)

using net::CallInfo;
using net::Target;

void BotController::Describe(TypeBuilder<BotController>& t) {
  // InvokeRepeating, CancelInvoke, Invoke and RPC find methods by these strings, so a name changed
  // here must change at its callers too.
  t.Field("agent", &BotController::agent)
      .Field("damagePerAttack", &BotController::damagePerAttack)
      .Field("attackDist", &BotController::attackDist)
      .Field("hp", &BotController::hp)
      .Field("attackTypesCount", &BotController::attackTypesCount)
      .Field("UpdateTargetPeriod", &BotController::UpdateTargetPeriod)
      .Field("destroyingDuration", &BotController::destroyingDuration)
      .Field("attackPeriod", &BotController::attackPeriod)
      .Field("model", &BotController::model)
      .Field("animator", &BotController::animator)
      .Field("runSpeed", &BotController::runSpeed)
      .Field("myVoiceAudio", &BotController::myVoiceAudio)
      .Field("hitAudio", &BotController::hitAudio)
      .Field("dieSound", &BotController::dieSound)
      .Field("hurtSound", &BotController::hurtSound)
      .Field("voiceClips", &BotController::voiceClips)
      .Field("voiceMinInterval", &BotController::voiceMinInterval)
      .Field("voiceMaxInterval", &BotController::voiceMaxInterval)
      .Method("UpdateTarget", &BotController::UpdateTarget)
      .Method("DestroySelf", &BotController::DestroySelf)
      .Method("DamageTarget", &BotController::DamageTarget)
      .Rpc("DamageRPC", &BotController::DamageRPC)
      .Rpc("UpdateHP", &BotController::UpdateHP)
      .Rpc("StartAttackR", &BotController::StartAttackR)
      .Rpc("StopAttackR", &BotController::StopAttackR);
}

net::NetView* BotController::view() const { return gameObject().GetComponent<net::NetView>(); }

// False without a NetView: such a bot picks no target, starts no attack and, as ApplyDamage needs
// the view as well, takes no damage.
bool BotController::isMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}

// OnCreated is virtual and is called from here rather than from a constructor, so that InvZombie's
// override is the one that runs.
void BotController::Awake() {
  NpcRegistry::Of(context()).bots.push_back(this);
  OnCreated();
}

void BotController::OnCreated() {
  // Only the owner steers; the others follow the transform stream.
  if (agent) agent->SetEnabled(isMine());
}

void BotController::Start() {
  animEvents_ = gameObject().GetComponentInChildren<BotAnimEvents>(true);
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  lastPos_ = transform().position();
  if (isMine()) {
    UpdateTarget();
    InvokeRepeating("UpdateTarget", UpdateTargetPeriod, UpdateTargetPeriod);
  }
  // The handler captures this, so the id is kept for OnDestroy to remove it before the bot is
  // gone.
  masterSub_ = net::NetworkService::For(context()).masterChanged.Add([this](int32_t) { OnMasterClientSwitched(); });
}

void BotController::OnDestroy() {
  std::erase(NpcRegistry::Of(context()).bots, this);
  if (masterSub_) net::NetworkService::For(context()).masterChanged.Remove(masterSub_);
}

void BotController::OnMasterClientSwitched() {
  // Cancelled before ownership is looked at, so a peer that owned the bot already ends up with one
  // repeating timer, not two.
  CancelInvoke("UpdateTarget");
  const bool mine = isMine();
  if (mine) {
    UpdateTarget();
    InvokeRepeating("UpdateTarget", UpdateTargetPeriod, UpdateTargetPeriod);
  } else {
    SetTarget(nullptr, nullptr);
  }
  // A corpse keeps its agent switched off, as UpdateHP left it, even when a new owner takes over.
  if (agent && !dead_) agent->SetEnabled(mine);
}

void BotController::SetTarget(MatchCharacter* player, GameObject* object) {
  target_ = player;
  targetObject_ = object;
}

void BotController::UpdateTarget() {
  GameController* gc = GameController::instance();
  MatchCharacter* best = gc ? gc->ourPlayer() : nullptr;
  if (!best) return;
  const vec3 here = transform().position();
  float bestDist = glm::length(best->transform().position() - here);
  for (MatchCharacter* c : gc->AllPlayers()) {
    // A player on the result table stands outside the arena.
    if (!c || !c->IsAlive()) continue;
    if (auto* m = dynamic_cast<CharacterMotor*>(c); m && m->isPaused) continue;
    const float d = glm::length(c->transform().position() - here);
    if (d < bestDist) {
      best = c;
      bestDist = d;
    }
  }
  // A bodyguard standing nearer than any player is bitten first: it is
  // between the zombie and its owner.
  GameObject* bestObject = &best->gameObject();
  MatchCharacter* bestPlayer = best;
  for (Bodyguard* b : NpcRegistry::Of(context()).guards) {
    if (b->hp <= 0.0f) continue;
    const float d = glm::length(b->transform().position() - here);
    if (d < bestDist) {
      bestObject = &b->gameObject();
      // With the player at 5 and a guard at 3 the guard wins, and targetPlayer() is null while
      // target() is not. At equal distances the player stays chosen.
      bestPlayer = nullptr;
      bestDist = d;
    }
  }
  SetTarget(bestPlayer, bestObject);
  if (agent && agent->isActiveAndEnabled() && !dead_) agent->SetDestination(bestObject->transform().position());
}

// CheckAttack uses the strict test and DamageTarget the inclusive one: at exactly attackDist no
// attack starts, but a blow still counts. Height is part of the distance, and a missing target is
// out of reach.
bool BotController::TargetInReach(bool inclusive) const {
  GameObject* t = targetObject_.get();
  if (!t) return false;
  const float d = glm::length(t->transform().position() - transform().position());
  return inclusive ? d <= attackDist : d < attackDist;
}

void BotController::Animate() {
  const float dt = context().time().deltaTime;
  const vec3 p = transform().position();
  vec3 moved = p - lastPos_;
  // Stored before the early return, so movement in a skipped frame does not inflate the next
  // measured speed.
  lastPos_ = p;
  if (!animator || dead_ || dt <= 0.0f) return;
  moved.y = 0.0f;
  // Smoothed over a few frames: stream updates arrive in steps.
  const float k = std::min(1.0f, dt * 8.0f);
  // At a dt of 0.02 k is 0.16, so a jump from 0 to 4 first reads 0.64, already "Walk". From a dt
  // of 0.125 up k is 1 and the measured speed is taken whole.
  groundSpeed_ += (glm::length(moved) / dt - groundSpeed_) * k;
  const std::string_view want = groundSpeed_ < 0.4f ? "Idle" : groundSpeed_ < runSpeed ? "Walk" : "Run";
  if (want == animState_) return;
  // The view points at a string literal, which outlives the bot; a view of a temporary string
  // would dangle.
  animState_ = want;
  animator->CrossFade(want, 0.2f);
}

void BotController::TryVoice() {
  if (!myVoiceAudio || voiceClips.empty() || dead_) return;
  const double now = context().time().time;
  Random& rnd = context().random();
  // A negative time means no groan is planned yet; the first may come sooner than
  // voiceMinInterval, from half a second on.
  if (nextVoiceTime_ < 0.0) nextVoiceTime_ = now + rnd.Range(0.5f, voiceMaxInterval);
  if (now < nextVoiceTime_) return;
  nextVoiceTime_ = now + rnd.Range(voiceMinInterval, voiceMaxInterval);
  myVoiceAudio->PlayOneShot(voiceClips[rnd.Range(0, static_cast<int>(voiceClips.size()))]);
}

void BotController::Update() {
  Animate();
  TryVoice();
  if (isMine()) CheckAttack();
  // The swing lands once a period while the attack is held, on every peer
  // (each plays the hit; only the owner hurts).
  if (isAttacking && !dead_) {
    attackClock_ += context().time().deltaTime;
    if (attackClock_ >= attackPeriod) {
      // Subtracting the period instead of zeroing the clock carries the overshoot on: with a
      // period of 1, 1.03 leaves 0.03 and the rhythm does not drift.
      attackClock_ -= attackPeriod;
      if (animEvents_)
        animEvents_->AttackEvent();
      else
        DamageTarget();
    }
  }
}

// Broadcasts on a change of reach, not every frame. This relies on the call running here at once,
// so that isAttacking is up to date at the next check.
void BotController::CheckAttack() {
  if (!targetObject_ || hp <= 0.0f) return;
  const bool inReach = TargetInReach(false);
  if (inReach && !isAttacking)
    StartAttack();
  else if (!inReach && isAttacking)
    StopAttack();
}

void BotController::StartAttack() {
  if (agent && agent->isActiveAndEnabled()) agent->Stop();
  // With 3 attack types Range gives 0 to 2, so k is 1 to 3. The max keeps the range from being
  // empty when the count is 0.
  const int k = context().random().Range(0, std::max(1, attackTypesCount)) + 1;
  if (net::NetView* v = view()) v->RPC(this, "StartAttackR", Target::All, int32_t{k});
}

void BotController::StopAttack() {
  if (agent && agent->isActiveAndEnabled()) agent->Resume();
  if (net::NetView* v = view()) v->RPC(this, "StopAttackR", Target::All);
}

void BotController::StartAttackR(int32_t, const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = true;
  // The first blow lands half a swing after the attack starts.
  attackClock_ = attackPeriod * 0.5f;
  if (animator) animator->SetBool("Attack", true);
}

void BotController::StopAttackR(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = false;
  if (animator) animator->SetBool("Attack", false);
}

void BotController::DamageTarget() {
  GameObject* t = targetObject_.get();
  if (!t) return;
  if (hitAudio) hitAudio->Play();
  // Reach is measured again at the hit moment, as the target may have moved since the attack
  // began. The owner test makes a blow hurt once, not once per peer.
  if (!isMine() || !TargetInReach(true)) return;
  if (auto* r = t->GetComponent<IDamageReciver>()) r->Damage(damagePerAttack, 0);
}

// Hit points are the owner's: a hit on another peer is sent to the owner,
// which alone changes them and tells everyone.
void BotController::ApplyDamage(float val, int32_t fromWhom) {
  net::NetView* v = view();
  if (!v || hp <= 0.0f || val <= 0.0f) return;
  // The new total is sent, not the loss: 100 hit by 30 sends 70, which each peer sets whatever it
  // held before. Overkill is not clamped: 10 hit by 30 sends -20, which UpdateHP takes as death.
  if (v->isMine()) {
    // The call runs here at once and sets the hit points, as on every peer.
    v->RPC(this, "UpdateHP", Target::All, hp - val);
  } else {
    // Goes to all, but DamageRPC lets only the owner continue, back into the branch above. Here hp
    // stays unchanged until the owner's UpdateHP arrives.
    v->RPC(this, "DamageRPC", Target::All, val, fromWhom);
  }
}

void BotController::DamageRPC(float val, int32_t fromWhom) {
  // Any peer may hurt a zombie, but not heal it or send a poisoned value.
  if (!isMine() || !std::isfinite(val) || val < 0.0f) return;
  ApplyDamage(val, fromWhom);
}

void BotController::UpdateHP(float newHP, const CallInfo& info) {
  if (!info.fromOwner() || !std::isfinite(newHP)) return;
  // Compared before hp is overwritten; an equal or higher value sets hp without the hurt trigger
  // or sound.
  const bool hurt = newHP < hp;
  hp = newHP;
  if (dead_) return;
  if (hp > 0.0f) {
    if (hurt && animator) animator->SetTrigger("Hurt");
    if (hurt && myVoiceAudio && !hurtSound.empty()) myVoiceAudio->PlayOneShot(hurtSound);
    return;
  }
  // Set before botDied is raised, so a listener asking isDead() gets true. A later UpdateHP stores
  // its number but returns above, without a second death.
  dead_ = true;
  isAttacking = false;
  NpcRegistry::Of(context()).botDied.Raise(this);
  if (agent && agent->isActiveAndEnabled()) {
    if (agent->isOnNavMesh()) agent->Stop();
    agent->SetEnabled(false);
  }
  if (auto* capsule = gameObject().GetComponent<CapsuleCollider>()) {
    // Scales the current height, 2 becoming 0.4, so it must run once per bot; the dead_ check
    // above sees to that.
    capsule->height *= 0.2f;
    capsule->center = vec3(0.0f);
  }
  // Falls over backwards.
  if (animator) {
    animator->SetBool("Attack", false);
    animator->CrossFade("Die", 0.8f);
  } else if (model) {
    model->transform().SetLocalEulerAngles(vec3(-80.0f, 0.0f, 0.0f));
  }
  if (isMine()) Invoke("DestroySelf", destroyingDuration);
  if (myVoiceAudio && !dieSound.empty()) myVoiceAudio->PlayOneShot(dieSound);
}

void BotController::DestroySelf() { net::NetworkService::For(context()).Destroy(&gameObject()); }

void BotController::FaceTarget() {
  GameObject* t = targetObject_.get();
  if (!t) return;
  vec3 d = t->transform().position() - transform().position();
  // Dropping the height keeps the bot upright. A target straight above then leaves a near-zero
  // vector, which normalize would turn into NaN, so the rotation is left alone.
  d.y = 0.0f;
  if (glm::length(d) > 1e-3f) transform().SetRotation(mathf::LookRotation(glm::normalize(d)));
}

// ---- the zombie ------------------------------------------------------------------------------

void InvZombie::Describe(TypeBuilder<InvZombie>& t) {
  t.Inherit<BotController>()
      .Field("characterController", &InvZombie::characterController)
      .Field("useNavMesh", &InvZombie::useNavMesh)
      .Field("walkSpeed", &InvZombie::walkSpeed);
}

// Does not call the base version, so it enables the agent for the owner itself. The mover not used
// is destroyed and its pointer nulled, because later code tests these pointers. Without an
// ArenaScript the authored useNavMesh stands.
void InvZombie::OnCreated() {
  if (ArenaScript* arena = ArenaScript::instance()) useNavMesh = arena->isNavMeshArena;
  if (useNavMesh) {
    if (characterController) context().Destroy(characterController);
    characterController = nullptr;
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) context().Destroy(rb);
    if (agent) agent->SetEnabled(isMine());
  } else {
    if (agent) context().Destroy(agent);
    agent = nullptr;
    if (characterController) characterController->SetEnabled(true);
  }
}

void InvZombie::Start() {
  BotController::Start();
  if (!useNavMesh)
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
      // Kinematic and without gravity, so that physics does not pull the body away from where Move
      // or the transform stream puts it.
      rb->isKinematic = true;
      rb->useGravity = false;
    }
}

void InvZombie::Update() {
  BotController::Update();
  if (!isMine() || dead_ || !targetObject_) return;
  FaceTarget();
  if (useNavMesh) {
    // The agent walks to where the target was when last picked; keep the
    // path fresh between picks while it is far.
    return;
  }
  if (isAttacking || !characterController) return;
  vec3 d = targetObject_->transform().position() - transform().position();
  if (glm::length(d) < 1e-3f) return;
  d = glm::normalize(d);
  // For a target 3 away on x and 4 on z at the same height, d is (0.6, 0, 0.8), giving (2.4, -1,
  // 3.2) at the default speed. The constant -1 presses the capsule down to the ground.
  moveDelta = vec3(walkSpeed * d.x, -1.0f, walkSpeed * d.z);
  characterController->Move(moveDelta * context().time().deltaTime);
}

// ---- animation events -----------------------------------------------------------------------

void BotAnimEvents::Describe(TypeBuilder<BotAnimEvents>& t) {
  t.Field("myBot", &BotAnimEvents::myBot).Method("AttackEvent", &BotAnimEvents::AttackEvent);
}

void BotAnimEvents::Awake() {
  if (!myBot) myBot = gameObject().GetComponentInParent<BotController>();
}

// When this component is found, Update calls it in place of DamageTarget, so a blow takes one of
// the two ways, not both.
void BotAnimEvents::AttackEvent() {
  if (myBot) myBot->DamageTarget();
}

}  // namespace roost
