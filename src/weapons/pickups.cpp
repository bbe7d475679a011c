/*
 * Spawns bonuses and loot, and runs the bombs, mines and small effects of a match. For bonuses and
 * loot the master client makes the random choice and sends it by RPC, and each peer then creates
 * its own copy from the index it receives. A broken LootBox calls AmmoGenerator, which passes
 * through GrantLoot on the master before a gun appears anywhere. Mines and explodable objects show
 * their blast on every peer but are removed by their owner. Names given in Describe are the ones
 * that Invoke and RPC calls use, so the two must stay in step.
 */
#include "weapons/pickups.h"

#include <algorithm>
#include <array>

#include "character/character_contracts.h"
#include "character/character_motor.h"
#include "core/game_mode_util.h"
#include "match/arena_script.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/tween.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(AmmoGenerator)
ROOST_COMPONENT_IMPL(LootBox)
ROOST_COMPONENT_IMPL(ExplodableObject)
ROOST_COMPONENT_IMPL(BigBarrelBomb)
ROOST_COMPONENT_IMPL(GroundMine)
ROOST_COMPONENT_IMPL(LifeHeart)
ROOST_COMPONENT_IMPL(Explosion)
ROOST_COMPONENT_IMPL(BattleRoyaleOnly)
ROOST_COMPONENT_IMPL(RecycleAfteTime)

using net::CallInfo;
using net::Target;

namespace {
bool IsBattleRoyale() { return GameModeUtil::IsBattleRoyale(CurrentGameMode()); }
net::NetworkService& Net(Component& c) { return net::NetworkService::For(c.context()); }
}  // namespace

// ---- pickup generator -------------------------------------------------------------------

void AmmoGenerator::Describe(TypeBuilder<AmmoGenerator>& t) {
  t.Field("spawnPeriod", &AmmoGenerator::spawnPeriod)
      .Field("AmmoPrefab", &AmmoGenerator::AmmoPrefab)
      .Field("LifeHeartPrefab", &AmmoGenerator::LifeHeartPrefab)
      .Field("SmokeGrenadePrefab", &AmmoGenerator::SmokeGrenadePrefab)
      .Field("MolotovGrenadePrefab", &AmmoGenerator::MolotovGrenadePrefab)
      .Field("lootItems", &AmmoGenerator::lootItems)
      .Method("CreateBonus", &AmmoGenerator::CreateBonus)
      .Rpc("CreateBonus", &AmmoGenerator::CreateBonusRPC)
      .Rpc("OnBoomLootBoxR", &AmmoGenerator::OnBoomLootBoxR)
      .Rpc("OnBoomLootBoxAsk", &AmmoGenerator::OnBoomLootBoxAsk);
}

AmmoGenerator* AmmoGenerator::instance() { return Instance<AmmoGenerator>::Get(); }

void AmmoGenerator::Awake() {
  Instance<AmmoGenerator>::Set(this);
  // Derived from the run's seed, so the same seed repeats the same draws.
  random_.Seed(context().options().seed ^ 0xB0BEu);
}

void AmmoGenerator::OnDestroy() {
  // The handler captures this, so it must go before the component does. The handle is still -1
  // when Start returned early, and then there is nothing to remove.
  if (masterHandler_ >= 0) Net(*this).masterChanged.Remove(masterHandler_);
  Instance<AmmoGenerator>::Clear(this);
}

// With u spread evenly, hearts, smoke and molotovs get about a fifth each and ammunition the
// remaining two fifths. A u of 0.2 is still a heart, and exactly 0 matches no range and falls
// through to ammunition.
BonusType AmmoGenerator::PickBonus(float u) {
  if (u > 0.0f && u <= 0.2f) return BonusType::LifeHeart;
  if (u > 0.2f && u <= 0.4f) return BonusType::Smoke;
  if (u > 0.4f && u <= 0.6f) return BonusType::Molotov;
  return BonusType::Ammo;
}

const std::string& AmmoGenerator::TemplateOf(BonusType t) const {
  switch (t) {
    case BonusType::LifeHeart: return LifeHeartPrefab;
    case BonusType::Smoke: return SmokeGrenadePrefab;
    case BonusType::Molotov: return MolotovGrenadePrefab;
    default: return AmmoPrefab;
  }
}

void AmmoGenerator::Start() {
  if (IsBattleRoyale()) return;
  // Points that were already filled in win; the arena's are used only when there are none.
  if (respawnPoints.empty())
    if (ArenaScript* arena = ArenaScript::instance()) respawnPoints = arena->BonusPoints();
  masterHandler_ = Net(*this).masterChanged.Add([this](int32_t) {
    // Cancelled first in either case: a peer that lost the role stops, and one that holds it does
    // not end up with two timers.
    CancelInvoke("CreateBonus");
    if (Net(*this).session().isMasterClient()) StartGenerating();
  });
  if (Net(*this).session().isMasterClient()) StartGenerating();
}

// The first bonus comes at once and the next after each period: at 0, 10 and 20 seconds with the
// default of 10.
void AmmoGenerator::StartGenerating() {
  CreateBonus();
  InvokeRepeating("CreateBonus", spawnPeriod, spawnPeriod);
}

// Only draws and announces. Whether the chosen point is free is tested on arrival, so a draw that
// lands on an occupied point gives nothing until the next tick.
void AmmoGenerator::CreateBonus() {
  if (!Net(*this).session().isMasterClient() || respawnPoints.empty()) return;
  const BonusType type = PickBonus(random_.value());
  const int index = random_.Range(0, static_cast<int>(respawnPoints.size()));
  if (auto* v = gameObject().GetComponent<net::NetView>())
    v->RPC(this, "CreateBonus", Target::All, static_cast<int32_t>(index), static_cast<int32_t>(type));
}

void AmmoGenerator::CreateBonusRPC(int32_t posIndex, int32_t type, const CallInfo& info) {
  // Both numbers come over the network, so the sender and the ranges are checked before they index
  // a point or become a BonusType.
  if (!info.fromMaster()) return;
  if (posIndex < 0 || posIndex >= static_cast<int32_t>(respawnPoints.size())) return;
  if (type < 0 || type > static_cast<int32_t>(BonusType::Molotov)) return;
  Transform* point = respawnPoints[posIndex];
  if (!point || point->childCount() > 0) return;  // still holding the last one
  vec3 at = point->position();
  RaycastHit hit;
  // The ray starts 500 above the point and runs 1000 down, so it finds ground up to 500 below it.
  // Players are masked out so a bonus does not land on someone's head; with no hit the point's own
  // position is used.
  if (physics::Raycast(at + vec3(0, 500, 0), mathf::kDown, hit, 1000.0f, ~layermask::Of(layer::Player),
                       QueryTriggers::Ignore))
    at = hit.point;
  const std::string& name = TemplateOf(static_cast<BonusType>(type));
  if (!context().templates().Exists(name)) return;
  // Being a child of the point is what marks it as occupied for the check above, so the parent
  // must be set.
  if (GameObject* g = context().Instantiate(name, at, mathf::kIdentity)) g->transform().SetParent(point, true);
}

void AmmoGenerator::OnBoomLootBox(const vec3& pos) {
  // The master draws the gun, so a peer cannot choose it or make guns out
  // of boxes that were never there.
  if (auto* v = gameObject().GetComponent<net::NetView>()) {
    // Outside a room there is no master to ask, so the peer grants the loot itself.
    if (Net(*this).session().isMasterClient() || !Net(*this).session().inRoom())
      GrantLoot(pos);
    else
      v->RPC(this, "OnBoomLootBoxAsk", Target::MasterClient, pos);
  }
}

void AmmoGenerator::OnBoomLootBoxAsk(vec3 pos, const CallInfo& info) {
  // A request is answered only on the master and only when it has a real sender.
  if (info.sender == 0 || !Net(*this).session().isMasterClient()) return;
  GrantLoot(pos);
}

// Pays out a box once. Several peers may report the same break, but the first request marks the
// box and the later ones find nothing to pay.
void AmmoGenerator::GrantLoot(const vec3& pos) {
  if (lootItems.empty()) return;
  // One gun per box: the box must be one of ours, near where it broke, and
  // not yet paid out.
  LootBox* box = nullptr;
  for (LootBox* b : context().FindObjectsOfType<LootBox>(true))
    if (!b->lootGiven && glm::length(b->transform().position() - pos) < 1.0f) {
      box = b;
      break;
    }
  if (!box) return;
  box->lootGiven = true;
  const int i = context().random().Range(0, static_cast<int>(lootItems.size()));
  // The index travels as one byte, so it can address at most 256 loot items. The gun appears 0.5
  // above the box's position.
  if (auto* v = gameObject().GetComponent<net::NetView>())
    v->RPC(this, "OnBoomLootBoxR", Target::All, static_cast<uint8_t>(i), pos + vec3(0, 0.5f, 0));
}

void AmmoGenerator::OnBoomLootBoxR(uint8_t index, vec3 pos, const CallInfo& info) {
  if (!info.fromMaster()) return;
  if (index >= lootItems.size()) return;
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  // Each peer takes the gun from its own pool; what was sent is only the index and the place.
  GameObject* g = pool ? pool->Take(lootItems[index], pos, mathf::kIdentity) : nullptr;
  if (!g) return;
  // The pickup gives the gun its name says; loot templates are the gun's
  // id after "Loot_", as the weapon templates already carry the bare id.
  const std::string& t = lootItems[index];
  g->name = t.rfind("Loot_", 0) == 0 ? t.substr(5) : t;
  // The full size is read before shrinking, since it is the tween's target. The gun grows from a
  // tenth of it in 0.3 seconds.
  const vec3 full = g->transform().localScale();
  g->transform().SetLocalScale(full * 0.1f);
  context().tweens().Scale(g, full, 0.3f);
}

// ---- loot box and explodable objects --------------------------------------------------------

void LootBox::Describe(TypeBuilder<LootBox>& t) {
  t.Field("crate", &LootBox::crate).Field("explodeFX", &LootBox::explodeFX).Field("hp", &LootBox::hp);
}

// The amount of damage is ignored: any hit breaks the box.
void LootBox::ApplyDamage(float, int32_t) {
  if (hp <= 0) return;  // one gun per box however hard it is hit
  hp = 0;
  if (crate) crate->SetActive(false);
  if (explodeFX) explodeFX->Play();
  if (AmmoGenerator* g = AmmoGenerator::instance()) g->OnBoomLootBox(transform().position());
  // The delay lets the effect play, and it keeps the box findable for GrantLoot, which searches
  // the live boxes for it.
  context().Destroy(&gameObject(), 1.0f);
}

void ExplodableObject::Describe(TypeBuilder<ExplodableObject>& t) {
  t.Field("hp", &ExplodableObject::hp)
      .Method("DestroySelf", &ExplodableObject::DestroySelf)
      .Rpc("Explode", &ExplodableObject::Explode);
}

// Sends Explode once, on the hit that takes hp to zero or below. From 40, two hits of 25 leave 15
// and then -10, which sends it; a third hit returns at the first check.
void ExplodableObject::ApplyDamage(float val, int32_t) {
  if (hp <= 0.0f) return;
  hp -= val;
  if (hp > 0.0f) return;
  if (auto* v = gameObject().GetComponent<net::NetView>()) v->RPC(this, "Explode", Target::All);
}

void ExplodableObject::Explode(const CallInfo&) {
  // A peer whose copy still had health drops to zero here, so later hits on it do not send another
  // explosion.
  hp = std::min(hp, 0.0f);
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowEffect(pool->carExplosion, transform().position(), transform().rotation(), 2.0f);
  auto* v = gameObject().GetComponent<net::NetView>();
  // Only the owner removes the object, after the same 2 seconds the effect is given.
  if (v && v->isMine()) Invoke("DestroySelf", 2.0f);
}

void ExplodableObject::DestroySelf() {
  // Falls back to a local destroy when the network service reports that it did not take the
  // object.
  if (!Net(*this).Destroy(&gameObject())) context().Destroy(&gameObject());
}

// ---- time bomb and mine ------------------------------------------------------------------------

void BigBarrelBomb::Start() {
  transform().SetRotation(mathf::kIdentity);
  explodeAt_ = context().time().time + 3.23;
}

// Both arguments are ignored: the bomb leaves at a fixed speed of 15 along its forward direction.
void BigBarrelBomb::Throw(float, float) {
  if (Rigidbody* b = body()) b->SetVelocity(transform().forward() * 15.0f);
}

void BigBarrelBomb::Explode() {
  if (!gameObject().activeInHierarchy()) return;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowBulletHitFX(transform().position(), mathf::kUp, BulletType::Grenade);
  DamageInRadius();
  // Clearing is done by one peer, the master, or by the local one outside a room, so an object is
  // not destroyed several times over.
  if (Net(*this).session().isMasterClient() || !Net(*this).session().inRoom()) {
    // Fences, houses and the like carry their colliders on child parts of
    // the default layer; only the placed object's root says it is
    // placeable, so every collider but the players' is asked and judged by
    // the root it belongs to. The map's own walls and ground fill part of
    // the array, hence its size.
    std::array<Collider*, 256> found;
    const int n = physics::OverlapSphereNonAlloc(transform().position(), damageRadius, std::span<Collider*>(found),
                                                 ~layermask::Of(layer::Player), QueryTriggers::Collide);
    // Roots already handled. A fence with five colliders turns up five times in found but must be
    // destroyed once. At most one root is added per collider, so an array of the same size cannot
    // overflow.
    std::array<GameObject*, 256> cleared;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      auto* v = found[i]->gameObject().GetComponentInParent<net::NetView>();
      if (!v || v->gameObject().layer() != layer::Placeable) continue;
      GameObject* root = &v->gameObject();
      if (std::find(cleared.begin(), cleared.begin() + m, root) != cleared.begin() + m) continue;
      // A vehicle someone sits in stays.
      if (auto* car = root->GetComponent<ISittableVehicle>(); car && !car->IsFreeForSit()) continue;
      cleared[static_cast<size_t>(m++)] = root;
      Net(*this).Destroy(root);
    }
  }
  OnRecycle();
}

void GroundMine::Describe(TypeBuilder<GroundMine>& t) {
  t.Inherit<ArmGrenade>();
  t.Rpc("MineBoomR", &GroundMine::MineBoomR);
}

void GroundMine::Start() {
  auto* v = gameObject().GetComponent<net::NetView>();
  // Only the owner's copy deals the blast, so only it needs to know whom to credit.
  if (!v || !v->isMine()) return;
  // Kills by the mine count for whoever laid it.
  if (GameController* gc = GameController::instance())
    if (auto* me = dynamic_cast<CharacterMotor*>(gc->ourPlayer())) {
      parentView = me->view();
      parentViewID = me->ViewId();
    }
}

void GroundMine::OnTriggerEnter(Collider& other) {
  if (exploded_ || !other.gameObject().GetComponent<IDamageReciver>()) return;
  auto* v = gameObject().GetComponent<net::NetView>();
  if (!v || !v->isMine()) return;
  // exploded_ is not set here but when the message arrives. Two bodies entering close together may
  // send two messages, and the second is dropped in MineBoomR.
  v->RPC(this, "MineBoomR", Target::All);
}

void GroundMine::MineBoomR(const CallInfo& info) {
  if (!info.fromOwner() || exploded_) return;
  exploded_ = true;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowBulletHitFX(transform().position(), mathf::kUp, BulletType::Grenade);
  auto* v = gameObject().GetComponent<net::NetView>();
  // Every peer has shown the blast by now; damage and removal belong to the owner alone, so
  // victims are hurt once.
  if (!v || !v->isMine()) return;
  DamageAround(damageRadius, false);
  Net(*this).Destroy(&gameObject());
}

// ---- small effects ------------------------------------------------------------------------------

void LifeHeart::Start() {
  // The size set on the object is kept as the goal before it is shrunk to nothing.
  full_ = transform().localScale();
  transform().SetLocalScale(vec3(0));
  t_ = 0.0f;
  growing_ = true;
}

void LifeHeart::Update() {
  if (!growing_) return;
  t_ += context().time().deltaTime;
  // Grows evenly over 2 seconds: a quarter of full size after 0.5. The cap at 1 makes the last
  // step land exactly on full size, after which Update does nothing.
  const float k = std::min(1.0f, t_ / 2.0f);
  transform().SetLocalScale(full_ * k);
  if (k >= 1.0f) growing_ = false;
}

void Explosion::Describe(TypeBuilder<Explosion>& t) {
  t.Field("animationCurve", &Explosion::animationCurve).Field("duration", &Explosion::duration);
}

// Interpolates between the two samples around t. With the default four samples, t = 0.5 gives x =
// 1.5 and i = 1, halfway between 0.3 and 0.7, so 0.5. An empty curve returns t itself, and a
// single sample is constant.
float Explosion::Evaluate(float t) const {
  if (animationCurve.empty()) return t;
  if (animationCurve.size() == 1) return animationCurve[0];
  const float x = mathf::Clamp01(t) * static_cast<float>(animationCurve.size() - 1);
  // At t = 1, x is the last index; holding i one below it keeps i + 1 inside the array, and the
  // fraction of 1 then yields the last sample.
  const size_t i = std::min(static_cast<size_t>(x), animationCurve.size() - 2);
  return mathf::LerpUnclamped(animationCurve[i], animationCurve[i + 1], x - static_cast<float>(i));
}

// Reset on enabling rather than once at start, because a pooled object is used again and would
// otherwise begin with its old time and size.
void Explosion::OnEnable() {
  elapsed_ = 0.0f;
  transform().SetLocalScale(vec3(1));
}

void Explosion::Update() {
  elapsed_ += context().time().deltaTime;
  // The scale is one minus the curve, so a rising curve shrinks the object from full size to
  // nothing. The floor on duration avoids dividing by zero.
  transform().SetLocalScale(vec3(1.0f - Evaluate(elapsed_ / std::max(duration, 1e-3f))));
  if (elapsed_ >= duration) WeaponsPoolManager::Return(&gameObject());
}

void BattleRoyaleOnly::Awake() {
  // The room's mode is set before its map loads.
  if (!GameModeUtil::IsBattleRoyale(CurrentGameMode())) gameObject().SetActive(false);
}

void RecycleAfteTime::Describe(TypeBuilder<RecycleAfteTime>& t) { t.Field("time", &RecycleAfteTime::time); }

void RecycleAfteTime::Start() {
  // The pool does the waiting, so without a pool the object is left in place.
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance()) pool->RecycleAfter(time, &gameObject());
}

void BigBarrelBomb::Describe(TypeBuilder<BigBarrelBomb>& t) { t.Inherit<ArmGrenade>(); }

}  // namespace roost
