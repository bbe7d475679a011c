/*
 * Runs a bodyguard that follows its owner, picks an enemy near that owner and strikes it.
 * Decisions are made on the peer that owns the guard's network view: LateUpdate there scans for
 * threats, starts or stops the attack, then moves the guard. The results go out as remote calls,
 * which set the attack flag, animation and hit points on the peers and are obeyed only when they
 * come from the view's owner. Update turns the attack flag into timed hits. Once dead_ is set, the
 * guard awaits removal.
 */
#include "npc/bodyguard_bot.h"

#include <cmath>

#include "character/character_motor.h"
#include "npc/npc_registry.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "npc/zombie_bot.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/character_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(Bodyguard)

using net::CallInfo;
using net::Target;

// The names given to Send, RPC and Invoke are looked up among these strings, so a method renamed
// here must be renamed at its calls too.
void Bodyguard::Describe(TypeBuilder<Bodyguard>& t) {
  t.Field("hp", &Bodyguard::hp)
      .Field("damagePerAttack", &Bodyguard::damagePerAttack)
      .Field("attackDist", &Bodyguard::attackDist)
      .Field("minDistToOwner", &Bodyguard::minDistToOwner)
      .Field("speed", &Bodyguard::speed)
      .Field("attackPeriod", &Bodyguard::attackPeriod)
      .Field("characterController", &Bodyguard::characterController)
      .Field("model", &Bodyguard::model)
      .Field("animator", &Bodyguard::animator)
      .Field("hitAudio", &Bodyguard::hitAudio)
      .Field("hurtSound", &Bodyguard::hurtSound)
      .Field("dieSound", &Bodyguard::dieSound)
      .Method("DestroySelf", &Bodyguard::DestroySelf)
      .Method("DamageTarget", &Bodyguard::DamageTarget)
      .Rpc("SyncAnimRun", &Bodyguard::SyncAnimRun)
      .Rpc("SyncAnimIdle", &Bodyguard::SyncAnimIdle)
      .Rpc("DamageRPC", &Bodyguard::DamageRPC)
      .Rpc("UpdateHP", &Bodyguard::UpdateHP)
      .Rpc("StartAttackR", &Bodyguard::StartAttackR)
      .Rpc("StopAttackR", &Bodyguard::StopAttackR);
}

net::NetView* Bodyguard::view() const { return gameObject().GetComponent<net::NetView>(); }

bool Bodyguard::isMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}

void Bodyguard::Send(const char* method) {
  if (net::NetView* v = view()) v->RPC(this, method, Target::All);
}

// The registry holds a plain pointer to this guard, which OnDestroy has to erase.
void Bodyguard::Awake() { NpcRegistry::Of(context()).guards.push_back(this); }

void Bodyguard::Start() {
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  SetAnimState("Idle", 0.0f);
}

void Bodyguard::SetAnimState(const char* state, float fade) {
  // The state is recorded even when there is no animator to play it.
  animState_ = state;
  if (!animator) return;
  if (fade > 0.0f)
    animator->CrossFade(state, fade);
  else
    animator->Play(state);
}

void Bodyguard::SetOwner(CharacterMotor* owner) {
  // The old owner's event is left first, or it would go on calling this guard after a change of
  // owner. The new subscription is made only on the peer that owns the guard, where the enemy is
  // chosen. A null owner just detaches it.
  if (CharacterMotor* old = myOwner_.get(); old && damagedSub_) old->DamagedBySomeone.Remove(damagedSub_);
  damagedSub_ = 0;
  myOwner_ = owner;
  if (owner && isMine()) damagedSub_ = owner->DamagedBySomeone.Add([this](int32_t from) { OnMyOwnerDamaged(from); });
}

void Bodyguard::OnDestroy() {
  std::erase(NpcRegistry::Of(context()).guards, this);
  if (CharacterMotor* o = myOwner_.get(); o && damagedSub_) o->DamagedBySomeone.Remove(damagedSub_);
}

void Bodyguard::OnMyOwnerDamaged(int32_t fromWhomViewId) {
  CharacterMotor* o = myOwner_.get();
  // Bots and creatures hurt with no attacker to name: look for them now.
  if (fromWhomViewId <= 0) {
    // Zero makes the scan due at the next LateUpdate instead of after the rest of the period.
    nextScan_ = 0.0f;
    return;
  }
  net::NetView* v = net::NetworkService::For(context()).FindView(fromWhomViewId);
  // Nothing changes if the attacker's view cannot be found or the owner was hurt by its own
  // object.
  if (!o || !v || &v->gameObject() == &o->gameObject()) return;
  // The distance is taken from the owner, not from the guard. An attacker in range replaces the
  // current enemy, even a living one.
  if (glm::length(v->transform().position() - o->transform().position()) < kEnemyRange) myEnemy_ = &v->gameObject();
}

void Bodyguard::Update() {
  // The swing lands once a period while the attack is held, on every peer
  // (each plays the hit; only the owner's peer hurts).
  if (!isAttacking || dead_) return;
  attackClock_ += context().time().deltaTime;
  if (attackClock_ >= attackPeriod) {
    // The remainder is carried over to keep the rhythm: with a period of 1 s, a clock at 1.05 goes
    // to 0.05, and the next hit comes 0.95 s later.
    attackClock_ -= attackPeriod;
    DamageTarget();
  }
}

void Bodyguard::LateUpdate() {
  if (!isMine()) return;
  const float now = static_cast<float>(context().time().time);
  if (now >= nextScan_) {
    nextScan_ = now + kThreatScanPeriod;
    ScanThreats();
  }
  // The attack is checked before the move, so reach is judged from where the guard stood at the
  // start of this step.
  CheckAttack();
  KeepDistance();
}

bool Bodyguard::EnemyAlive() const {
  GameObject* e = myEnemy_.get();
  if (!e) return false;
  if (auto* bot = e->GetComponent<BotController>()) return !bot->isDead();
  if (auto* npc = e->GetComponent<SimpleWanderNpcRigidbody>()) return !npc->isDead;
  // Other targets, such as players, count as alive for as long as the object exists.
  return true;
}

void Bodyguard::ScanThreats() {
  // A dead enemy is dropped here, while a living one is kept: the search below runs only when
  // there is no enemy.
  if (myEnemy_ && !EnemyAlive()) myEnemy_ = nullptr;
  CharacterMotor* o = myOwner_.get();
  if (myEnemy_ || !o || hp <= 0.0f) return;
  const vec3 at = o->transform().position();
  GameObject* best = nullptr;
  // Starting at the range makes it the limit as well: a candidate must be strictly nearer to the
  // owner than the best so far. Of two in range at 6 and 4, the one at 4 wins in either order.
  float bestD = kEnemyRange;
  auto consider = [&](GameObject& g) {
    const float d = glm::length(g.transform().position() - at);
    if (d < bestD) {
      best = &g;
      bestD = d;
    }
  };
  for (BotController* bot : NpcRegistry::Of(context()).bots)
    if (!bot->isDead() && !bot->destroyed()) consider(bot->gameObject());
  for (const auto& w : SimpleWanderNpcRigidbody::AllNpcs(context())) {
    SimpleWanderNpcRigidbody* n = w.get();
    if (!n || n->isDead) continue;
    // Only creatures out to hurt: hunting ones, or one fighting the owner.
    const bool hunting = n->aggressiveMode || (n->mood == SimpleWanderNpcRigidbody::NpcMood::Attack &&
                                               n->provokedTarget.get() == static_cast<MatchCharacter*>(o));
    if (hunting) consider(n->gameObject());
  }
  // Stays null when nothing qualified.
  myEnemy_ = best;
}

void Bodyguard::CheckAttack() {
  GameObject* e = myEnemy_.get();
  if (!e || hp <= 0.0f) return;
  const bool inReach = glm::length(e->transform().position() - transform().position()) < attackDist;
  // A call goes out only when reach and the attack flag disagree, so a fight in progress does not
  // send one each frame. The number sent with the start is ignored by its receiver.
  if (inReach && !isAttacking) {
    if (net::NetView* v = view()) v->RPC(this, "StartAttackR", Target::All, int32_t{0});
  } else if (!inReach && isAttacking) {
    Send("StopAttackR");
  }
}

GameObject* Bodyguard::ThreatToEngage() const {
  GameObject* e = myEnemy_.get();
  CharacterMotor* o = myOwner_.get();
  if (!e || !o || !EnemyAlive()) return nullptr;
  // A player who hurt the owner is met only if it walks into reach; a
  // zombie or a hunting creature at the owner's side is stepped up to.
  if (!e->GetComponent<BotController>() && !e->GetComponent<SimpleWanderNpcRigidbody>()) return nullptr;
  // Measured from the owner, so the guard is not drawn after a threat that has moved away from the
  // one it protects.
  return glm::length(e->transform().position() - o->transform().position()) < kEngageRange ? e : nullptr;
}

void Bodyguard::KeepDistance() {
  CharacterMotor* o = myOwner_.get();
  if (hp <= 0.0f || !o) return;
  const float now = static_cast<float>(context().time().time);
  GameObject* threat = ThreatToEngage();
  const vec3 goal = threat ? threat->transform().position() : o->transform().position();
  // Against a threat the guard stops at three quarters of its reach, well inside the distance
  // CheckAttack tests: with an attackDist of 2 it halts under 1.5. Without a threat it keeps
  // minDistToOwner.
  const float stopAt = threat ? attackDist * 0.75f : minDistToOwner;
  vec3 d = goal - transform().position();
  vec3 flat(d.x, 0.0f, d.z);
  if (glm::length(d) < stopAt) {
    // Facing uses the flat direction, so the guard does not tilt on slopes. The length test avoids
    // normalising a zero vector when the goal is straight above or below.
    if (threat && glm::length(flat) > 1e-3f) transform().SetRotation(mathf::LookRotation(glm::normalize(flat)));
    // Idle is sent only after more than a second without moving. If the last step was at 10.0 s,
    // it goes out after 11.0 s, so an owner taking short steps does not make the animation flip
    // back and forth.
    if (now - lastChTime1 > 1.0f && isChasingOwner) {
      Send("SyncAnimIdle");
      isChasingOwner = false;
    }
    return;
  }
  if (glm::length(flat) > 1e-3f) transform().SetRotation(mathf::LookRotation(glm::normalize(flat)));
  if (characterController) characterController->SimpleMove(glm::normalize(d) * speed);
  // Run is sent once, when the chase begins. The time below is renewed on each moving frame and
  // starts the idle delay.
  if (!isChasingOwner) Send("SyncAnimRun");
  lastChTime1 = now;
  isChasingOwner = true;
}

void Bodyguard::DamageTarget() {
  GameObject* e = myEnemy_.get();
  if (!e) return;
  if (hitAudio) hitAudio->Play();
  if (!isMine()) return;
  // Reach is tested again because the enemy may have moved since the attack began. A target with
  // no damage receiver takes no harm.
  if (glm::length(e->transform().position() - transform().position()) > attackDist) return;
  if (auto* r = e->GetComponent<IDamageReciver>()) r->Damage(damagePerAttack, 0);
}

// Any peer whose hit reached the bodyguard asks its owner, who alone
// changes the hit points and tells everyone.
void Bodyguard::ApplyDamage(float val, int32_t fromWhom) {
  if (net::NetView* v = view()) v->RPC(this, "DamageRPC", Target::All, val, fromWhom);
}

void Bodyguard::DamageRPC(float dmg, int32_t) {
  // Peers that do not own the guard drop the request here. Non-finite amounts would spoil the hit
  // points, negative ones would heal, and a dead guard takes no more.
  if (!isMine() || hp <= 0.0f || !std::isfinite(dmg) || dmg < 0.0f) return;
  // The call runs here at once and sets the hit points, as on every peer.
  if (net::NetView* v = view()) v->RPC(this, "UpdateHP", Target::All, std::max(0.0f, hp - dmg));
}

void Bodyguard::UpdateHP(float newHP, const CallInfo& info) {
  if (!info.fromOwner() || !std::isfinite(newHP)) return;
  // Compared before hp is overwritten, so the hurt effects play only when the value fell.
  const bool hurt = newHP < hp;
  hp = newHP;
  // A further update after death still sets hp but does not replay the death or schedule a second
  // removal.
  if (dead_) return;
  if (hp > 0.0f) {
    if (hurt && animator) animator->SetTrigger("Hurt");
    if (hurt && hitAudio && !hurtSound.empty()) hitAudio->PlayOneShot(hurtSound);
    return;
  }
  // From here on Update lands no hits and the run and idle calls are ignored, so the death pose
  // stays.
  dead_ = true;
  isAttacking = false;
  SetAnimState("Die", 0.0f);
  if (hitAudio && !dieSound.empty()) hitAudio->PlayOneShot(dieSound);
  if (animator)
    animator->SetBool("Attack", false);
  else if (model)
    model->transform().SetLocalEulerAngles(vec3(-80.0f, 0.0f, 0.0f));
  // Only the owning peer schedules the removal, which leaves the body in view for kRemoveDelay.
  if (isMine()) Invoke("DestroySelf", kRemoveDelay);
}

void Bodyguard::StartAttackR(int32_t, const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = true;
  // The clock starts half full, so the first hit comes after half a period and later ones after a
  // whole one: with 1 s, at 0.5, 1.5 and 2.5.
  attackClock_ = attackPeriod * 0.5f;
  if (animator) animator->SetBool("Attack", true);
}

void Bodyguard::StopAttackR(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = false;
  if (animator) animator->SetBool("Attack", false);
}

void Bodyguard::SyncAnimRun(const CallInfo& info) {
  if (info.fromOwner() && !dead_) SetAnimState("Run", 0.0f);
}

void Bodyguard::SyncAnimIdle(const CallInfo& info) {
  // Idle is blended in over 0.3, whereas run has no fade and starts at once.
  if (info.fromOwner() && !dead_) SetAnimState("Idle", 0.3f);
}

// Removal goes through the network service, as the guard is a networked object.
void Bodyguard::DestroySelf() { net::NetworkService::For(context()).Destroy(&gameObject()); }

}  // namespace roost
