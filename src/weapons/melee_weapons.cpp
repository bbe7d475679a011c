/*
 * Turns an attack into hits for melee weapons, the bow, the flamethrower and vehicle guns. A swing
 * or a flame casts short lines from the weapon, skips the user's own colliders and hurts the
 * nearest thing found if it carries a DamageReciver2; MeleeAttackCollider does the same from a
 * trigger volume. The bow instead takes an arrow from the pool, and the vehicle guns pass muzzle
 * position and angles to shootRPCDelegate. Aim comes from LookPoint on the owner's copy, while
 * other copies of a swing or an arrow follow the muzzle's own direction.
 */
#include "weapons/melee_weapons.h"

#include <array>

#include "camera_input/fps_camera.h"
#include "character/character_motor.h"
#include "character/damage.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(BaseMeleeWeapon)
ROOST_COMPONENT_IMPL(MeleeSword)
ROOST_COMPONENT_IMPL(BoxingGloves)
ROOST_COMPONENT_IMPL(Chainsaw)
ROOST_COMPONENT_IMPL(Bow)
ROOST_COMPONENT_IMPL(MeleeAttackCollider)
ROOST_COMPONENT_IMPL(BowLine)
ROOST_COMPONENT_IMPL(FlameThrowerGun)
ROOST_COMPONENT_IMPL(MissileTurretGun)
ROOST_COMPONENT_IMPL(TankGun)

namespace {
// Where the owner looks: the first-person camera's point when there is one,
// else the manager's aim point.
vec3 LookPoint(const BaseWeaponScript& w, const vec3& fallback) {
  if (FPSCamera* cam = FPSCamera::instance(); cam && w.isLocalPlayer()) return cam->GetCamLookBulletPoint();
  if (PlayerWeaponManager* m = w.manager()) return m->bulletTargetPoint;
  // With neither camera nor manager the caller's point is used. Callers pass a point straight
  // ahead of the muzzle, so the aim becomes the muzzle's own direction.
  return fallback;
}
}  // namespace

void BaseMeleeWeapon::Describe(TypeBuilder<BaseMeleeWeapon>& t) {
  t.Inherit<BaseWeaponScript>();
  t.Field("damagePerHit", &BaseMeleeWeapon::damagePerHit).Field("hitLayers", &BaseMeleeWeapon::hitLayers);
}

void BaseMeleeWeapon::Awake() {
  BaseWeaponScript::Awake();
  // Set after the base Awake, so this value stands whatever the base did with it.
  weaponClass = WeaponClass::Melee;
}

// One swing: a single line of kReach from the first muzzle, dealing damagePerHit to at most one
// target. The sound comes before the early returns, so a miss is heard too.
void BaseMeleeWeapon::ApplyDamege() {
  if (shootSound && !shootClip.empty()) shootSound->PlayOneShot(shootClip);
  if (bulletPivots.empty() || !bulletPivots[0]) return;
  const Transform& muzzle = bulletPivots[0]->transform();
  const vec3 origin = muzzle.position();
  vec3 dir = isMine() ? mathf::Normalized(LookPoint(*this, origin + muzzle.forward()) - origin) : muzzle.forward();
  // A normalized direction has length 1, so a length under 0.5 means the aim point gave no usable
  // direction, as when it lies on the muzzle itself.
  if (mathf::Magnitude(dir) < 0.5f) dir = muzzle.forward();
  std::array<RaycastHit, 8> hits;
  const int n =
      physics::RaycastNonAlloc(origin, dir, std::span<RaycastHit>(hits), kReach, hitLayers, QueryTriggers::Collide);
  // The nearest collider that is not the swinger's own.
  const Transform* self = player ? &player->transform() : nullptr;
  // The hits are not assumed to be sorted, so the smallest distance is searched for; -1 means none
  // yet. With the swinger's arm at 0.2, a wall at 1.1 and a player at 0.8, the arm is skipped and
  // the player is chosen.
  int best = -1;
  for (int i = 0; i < n; ++i) {
    const Transform& t = hits[i].collider->gameObject().transform();
    if (self && (&t == self || t.IsChildOf(self))) continue;
    if (best < 0 || hits[i].distance < hits[best].distance) best = i;
  }
  if (best < 0) return;
  const RaycastHit& hit = hits[best];
  // Only the nearest collider counts: a wall in front of a player has no receiver, so it stops the
  // swing.
  auto* r = hit.collider->gameObject().GetComponent<DamageReciver2>();
  if (!r) return;
  if (hit.collider->gameObject().CompareTag("BodyPart"))
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance()) pool->ShowBloodParticles(hit.point, hit.normal);
  r->Damage(damagePerHit, parentViewID());
}

void Bow::Describe(TypeBuilder<Bow>& t) {
  t.Inherit<BaseMeleeWeapon>();
  t.Field("arrow", &Bow::arrow).Field("arrowLines", &Bow::arrowLines);
}

// Runs on the owner's and on other copies alike. Only the owner's copy turns the arrow toward the
// aim point and reports the shot to the manager; the rest use the muzzle's rotation.
void Bow::PushBullet() {
  if (!gameObject().activeInHierarchy() || bulletPivots.empty() || !bulletPivots[0]) return;
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  if (!pool) return;
  PlayShotOnce();
  const Transform& m = bulletPivots[0]->transform();
  const bool mine = isMine();
  BaseBulletScript* b =
      pool->CreateBullet(BulletType::Arrow, m.position(), mine ? AimRotation(m) : m.rotation(), ownerView, mine);
  if (!b) return;
  currentBullet = b;
  // The arrow carries the bow's damagePerHit, the same field a swing would use, so one value tunes
  // both.
  b->SetDamage(damagePerHit);
  if (mine)
    if (PlayerWeaponManager* w = manager()) w->OnShotFired(*this);
}

void Bow::ApplyDamege() {}

// Looked up once from the parents; when none is found, OnTriggerEnter ignores every contact.
void MeleeAttackCollider::Awake() { melee = gameObject().GetComponentInParent<BaseMeleeWeapon>(); }

void MeleeAttackCollider::OnTriggerEnter(Collider& other) {
  // Only the owner's copy deals damage, so one contact is not counted again on each peer that sees
  // the swing.
  if (!melee || !melee->isMine()) return;
  auto* r = other.gameObject().GetComponent<DamageReciver2>();
  auto* v = other.gameObject().GetComponent<net::NetView>();
  // The view ID comparison keeps the swinger from being hurt by their own weapon. Objects without
  // a NetView are passed over as well.
  if (!r || !v || v->viewID == melee->parentViewID()) return;
  r->Damage(melee->damagePerHit, melee->parentViewID());
}

void BowLine::Describe(TypeBuilder<BowLine>& t) { t.Field("lookPoint", &BowLine::lookPoint); }

void BowLine::LateUpdate() {
  // Only the position is copied; the rotation stays as it was.
  if (lookPoint) transform().SetPosition(lookPoint->transform().position());
}

void FlameThrowerGun::Describe(TypeBuilder<FlameThrowerGun>& t) {
  t.Inherit<BaseWeaponScript>();
  t.Field("fireFlameAttack", &FlameThrowerGun::fireFlameAttack)
      .Field("fireFlameIdle", &FlameThrowerGun::fireFlameIdle)
      .Field("attackDist", &FlameThrowerGun::attackDist);
}

// Flame and light are shown on each copy that runs this, but the damage lines below are cast by
// the owner's alone.
void FlameThrowerGun::PushBullet() {
  if (!gameObject().activeInHierarchy()) return;
  // Started only when not already playing, so repeated calls during one burst do not restart the
  // flame.
  if (fireFlameAttack && !fireFlameAttack->isPlaying()) {
    if (fireFlameIdle) fireFlameIdle->Stop(false);
    fireFlameAttack->Play();
  }
  // The flame lights what is in front of it, a little beyond the nozzle.
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowFlashLight(transform().position() + transform().forward() * 1.5f, Color{1.0f, 0.55f, 0.2f, 1.0f}, 6.0f,
                         0.8f, 0.15f);
  if (!isMine()) return;
  const Transform& t = transform();
  const vec3 from = t.position() + t.forward() * 0.25f;
  const vec3 ahead = t.position() + t.forward() * attackDist;
  // Four lines fan out from one point: straight ahead, then right, left and up. With attackDist 5
  // the start lies 0.25 ahead, so the middle line is 4.75 long and the others end 0.4 to the side
  // or above.
  const vec3 ends[4] = {ahead, ahead + t.right() * 0.4f, ahead - t.right() * 0.4f, ahead + t.up() * 0.4f};
  const Transform* self = player ? &player->transform() : nullptr;
  for (const vec3& end : ends) {
    std::array<RaycastHit, 8> hits;
    const vec3 d = end - from;
    const int n = physics::RaycastNonAlloc(from, d, std::span<RaycastHit>(hits), mathf::Magnitude(d),
                                           layermask::DefaultRaycastLayers, QueryTriggers::Collide);
    int best = -1;
    for (int i = 0; i < n; ++i) {
      const Transform& ht = hits[i].collider->gameObject().transform();
      if (self && (&ht == self || ht.IsChildOf(self))) continue;
      if (best < 0 || hits[i].distance < hits[best].distance) best = i;
    }
    if (best < 0) continue;
    if (auto* r = hits[best].collider->gameObject().GetComponent<DamageReciver2>()) r->Damage(damage(), parentViewID());
    // The first line that meets anything ends the search, whether or not it could be hurt. One
    // call therefore deals damage at most once, and a wall met by the middle line also shields
    // what the side lines would reach.
    return;
  }
}

// Undoes what PushBullet switched: the attack flame stops and the idle flame comes back.
void FlameThrowerGun::StopShooting() {
  BaseWeaponScript::StopShooting();
  if (fireFlameAttack) fireFlameAttack->Stop(false);
  if (fireFlameIdle) fireFlameIdle->Play();
}

void MissileTurretGun::Describe(TypeBuilder<MissileTurretGun>& t) {
  t.Inherit<SyncShootGun>();
  t.Field("gunInfoOverrided", &MissileTurretGun::gunInfoOverrided)
      .Field("useCamRaycastedBulletPoint", &MissileTurretGun::useCamRaycastedBulletPoint);
}

void MissileTurretGun::Awake() {
  // Its own record stands in for the catalogue's.
  gunInfo_ = &gunInfoOverrided;
  looked_ = true;
  bulletType = gunInfoOverrided.bulletType;
  // A negative count means not set yet; zero is kept, so a gun set up empty stays empty.
  if (ammo < 0) ammo = MAX_AMMO;
  if (!shootSound) shootSound = gameObject().GetComponent<AudioSource>();
}

// Sends one release from muzzle i. Nothing is spawned here: the delegate gets the position and
// angles. A bad index or an empty muzzle slot returns before the shot is counted.
void MissileTurretGun::SyncShot(int i) {
  if (i < 0 || i >= static_cast<int>(bulletPivots.size()) || !bulletPivots[i]) return;
  const Transform& m = bulletPivots[i]->transform();
  vec3 angles = m.eulerAngles();
  if (useCamRaycastedBulletPoint) {
    const vec3 to = LookPoint(*this, m.position() + m.forward()) - m.position();
    // A look point on the muzzle gives no direction to turn toward, so the muzzle's own angles are
    // kept then.
    if (mathf::Magnitude(to) > 1e-4f) angles = mathf::EulerAngles(mathf::LookRotation(to, mathf::kUp));
  }
  if (shootRPCDelegate) shootRPCDelegate->PushBulletForRPC(m.position(), angles, 0.0f);
  ++shootedBulletsCount;
}

void MissileTurretGun::PushBullet() {
  if (!isMine()) return;
  switch (shootType) {
    case ShootType::SingleOne: --ammo, SyncShot(0); break;
    case ShootType::ByQueue: --ammo, SyncShot(QueueMuzzle()); break;
    case ShootType::AllAtOne:
      // Each muzzle costs a round: four muzzles fired together take four from ammo.
      for (int i = 0; i < static_cast<int>(bulletPivots.size()); ++i) --ammo, SyncShot(i);
      break;
  }
}

// The sword, gloves and chainsaw add no behaviour; they are separate types that strike through
// BaseMeleeWeapon.
void MeleeSword::Describe(TypeBuilder<MeleeSword>& t) { t.Inherit<BaseMeleeWeapon>(); }

void BoxingGloves::Describe(TypeBuilder<BoxingGloves>& t) { t.Inherit<BaseMeleeWeapon>(); }

void Chainsaw::Describe(TypeBuilder<Chainsaw>& t) { t.Inherit<BaseMeleeWeapon>(); }

void TankGun::Describe(TypeBuilder<TankGun>& t) { t.Inherit<MissileTurretGun>(); }

}  // namespace roost
