#include "npc/bodyguard_bot.h"

#include <cmath>

#include "character/character_motor.h"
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

void Bodyguard::Describe(TypeBuilder<Bodyguard>& t) {
  t.Field("hp", &Bodyguard::hp)
      .Field("damagePerAttack", &Bodyguard::damagePerAttack)
      .Field("attackDist", &Bodyguard::attackDist)
      .Field("minDistToOwner", &Bodyguard::minDistToOwner)
      .Field("speed", &Bodyguard::speed)
      .Field("attackPeriod", &Bodyguard::attackPeriod)
      .Field("characterController", &Bodyguard::characterController)
      .Field("model", &Bodyguard::model)
      .Field("hitAudio", &Bodyguard::hitAudio)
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

void Bodyguard::Start() { animState_ = "Idle"; }

void Bodyguard::SetOwner(CharacterMotor* owner) {
  if (CharacterMotor* old = myOwner_.get(); old && damagedSub_) old->DamagedBySomeone.Remove(damagedSub_);
  damagedSub_ = 0;
  myOwner_ = owner;
  if (owner && isMine()) damagedSub_ = owner->DamagedBySomeone.Add([this](int32_t from) { OnMyOwnerDamaged(from); });
}

void Bodyguard::OnDestroy() {
  if (CharacterMotor* o = myOwner_.get(); o && damagedSub_) o->DamagedBySomeone.Remove(damagedSub_);
}

void Bodyguard::OnMyOwnerDamaged(int32_t fromWhomViewId) {
  CharacterMotor* o = myOwner_.get();
  net::NetView* v = fromWhomViewId > 0 ? net::NetworkService::For(context()).FindView(fromWhomViewId) : nullptr;
  if (!o || !v || &v->gameObject() == &o->gameObject()) return;
  if (glm::length(v->transform().position() - o->transform().position()) < kEnemyRange) myEnemy_ = &v->gameObject();
}

void Bodyguard::Update() {
  // The swing lands once a period while the attack is held, on every peer
  // (each plays the hit; only the owner's peer hurts).
  if (!isAttacking || dead_) return;
  attackClock_ += context().time().deltaTime;
  if (attackClock_ >= attackPeriod) {
    attackClock_ -= attackPeriod;
    DamageTarget();
  }
}

void Bodyguard::LateUpdate() {
  if (!isMine()) return;
  CheckAttack();
  KeepDistance();
}

void Bodyguard::CheckAttack() {
  GameObject* e = myEnemy_.get();
  if (!e || hp <= 0.0f) return;
  const bool inReach = glm::length(e->transform().position() - transform().position()) < attackDist;
  if (inReach && !isAttacking) {
    if (net::NetView* v = view()) v->RPC(this, "StartAttackR", Target::All, int32_t{0});
  } else if (!inReach && isAttacking) {
    Send("StopAttackR");
  }
}

void Bodyguard::KeepDistance() {
  CharacterMotor* o = myOwner_.get();
  if (hp <= 0.0f || !o) return;
  const float now = static_cast<float>(context().time().time);
  vec3 d = o->transform().position() - transform().position();
  if (glm::length(d) < minDistToOwner) {
    if (now - lastChTime1 > 1.0f && isChasingOwner) {
      Send("SyncAnimIdle");
      isChasingOwner = false;
    }
    return;
  }
  vec3 flat(d.x, 0.0f, d.z);
  if (glm::length(flat) > 1e-3f) transform().SetRotation(mathf::LookRotation(glm::normalize(flat)));
  if (characterController) characterController->SimpleMove(glm::normalize(d) * speed);
  if (!isChasingOwner) Send("SyncAnimRun");
  lastChTime1 = now;
  isChasingOwner = true;
}

void Bodyguard::DamageTarget() {
  GameObject* e = myEnemy_.get();
  if (!e) return;
  if (hitAudio) hitAudio->Play();
  if (!isMine()) return;
  if (glm::length(e->transform().position() - transform().position()) > attackDist) return;
  if (auto* r = e->GetComponent<IDamageReciver>()) r->Damage(damagePerAttack, 0);
}

// Any peer whose hit reached the bodyguard asks its owner, who alone
// changes the hit points and tells everyone.
void Bodyguard::ApplyDamage(float val, int32_t fromWhom) {
  if (net::NetView* v = view()) v->RPC(this, "DamageRPC", Target::All, val, fromWhom);
}

void Bodyguard::DamageRPC(float dmg, int32_t) {
  if (!isMine() || hp <= 0.0f || !std::isfinite(dmg) || dmg < 0.0f) return;
  hp = std::max(0.0f, hp - dmg);
  if (net::NetView* v = view()) v->RPC(this, "UpdateHP", Target::All, hp);
}

void Bodyguard::UpdateHP(float newHP, const CallInfo& info) {
  if (!info.fromOwner() || !std::isfinite(newHP)) return;
  hp = newHP;
  if (hp > 0.0f || dead_) return;
  dead_ = true;
  isAttacking = false;
  animState_ = "Die";
  if (model) model->transform().SetLocalEulerAngles(vec3(-80.0f, 0.0f, 0.0f));
  if (isMine()) Invoke("DestroySelf", kRemoveDelay);
}

void Bodyguard::StartAttackR(int32_t, const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = true;
  attackClock_ = attackPeriod * 0.5f;
}

void Bodyguard::StopAttackR(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isAttacking = false;
}

void Bodyguard::SyncAnimRun(const CallInfo& info) {
  if (info.fromOwner() && !dead_) animState_ = "Run";
}

void Bodyguard::SyncAnimIdle(const CallInfo& info) {
  if (info.fromOwner() && !dead_) animState_ = "Idle";
}

void Bodyguard::DestroySelf() { net::NetworkService::For(context()).Destroy(&gameObject()); }

}  // namespace roost
