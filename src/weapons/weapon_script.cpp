/*
 * Runs a gun from trigger to projectile. StartShooting and StopShooting drive sound, effects and
 * animation; PushBullet makes each release, checking ammo and calling CreateBullet, which takes a
 * projectile from the pool and sets its damage. The SyncShootGun family splits this in two:
 * PushBullet, on the owner, sends the muzzle position and angles, and ShootFromRPC or ThrowFromRPC
 * makes the projectile. Ammo is spent by the owner, filled in OnReloadFinished, and read by the
 * counters and the checks before firing.
 */
#include "weapons/weapon_script.h"

#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "core/data_model.h"
#include "core/shooting_contracts.h"
#include "core/shop_item.h"
#include "match/game_window_link.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/throw_arc.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(BaseWeaponScript)
ROOST_COMPONENT_IMPL(SniperRifle)
ROOST_COMPONENT_IMPL(GrenadeGun)
ROOST_COMPONENT_IMPL(SyncShootGun)
ROOST_COMPONENT_IMPL(MiniRPG)
ROOST_COMPONENT_IMPL(ArmGrenadeLauncher)

void BaseWeaponScript::Describe(TypeBuilder<BaseWeaponScript>& t) {
  t.Field("weaponClass", &BaseWeaponScript::weaponClass)
      .Field("weaponMenuCategory", &BaseWeaponScript::weaponMenuCategory)
      .Field("bulletType", &BaseWeaponScript::bulletType)
      .Field("shootBtnMode", &BaseWeaponScript::shootBtnMode)
      .Field("bulletPivots", &BaseWeaponScript::bulletPivots)
      .Field("shootType", &BaseWeaponScript::shootType)
      .Field("showCrosshair", &BaseWeaponScript::showCrosshair)
      .Field("hasSniperMode", &BaseWeaponScript::hasSniperMode)
      .Field("animIndex", &BaseWeaponScript::animIndex)
      .Field("shootDuration", &BaseWeaponScript::shootDuration)
      .Field("autoshootAimDelay", &BaseWeaponScript::autoshootAimDelay)
      .Field("pivotShoulderLengthFPS", &BaseWeaponScript::pivotShoulderLengthFPS)
      .Field("pivotHeight", &BaseWeaponScript::pivotHeight)
      .Field("spineRotationOffset", &BaseWeaponScript::spineRotationOffset)
      .Field("MAX_AMMO", &BaseWeaponScript::MAX_AMMO)
      .Field("findedAmmoBonusCount", &BaseWeaponScript::findedAmmoBonusCount)
      .Field("shootSound", &BaseWeaponScript::shootSound)
      .Field("shootClip", &BaseWeaponScript::shootClip)
      .Field("dryFireClip", &BaseWeaponScript::dryFireClip)
      .Field("reloadSound", &BaseWeaponScript::reloadSound)
      .Field("isLoopSound", &BaseWeaponScript::isLoopSound)
      .Field("isLoopShooting", &BaseWeaponScript::isLoopShooting)
      .Field("hasShootCycle", &BaseWeaponScript::hasShootCycle)
      .Field("animator", &BaseWeaponScript::animator)
      .Field("muzzleFlashes", &BaseWeaponScript::muzzleFlashes)
      .Field("shellFX", &BaseWeaponScript::shellFX)
      .Field("doNotOvveridePivotDir", &BaseWeaponScript::doNotOvveridePivotDir)
      .Field("fpsCameraPivot", &BaseWeaponScript::fpsCameraPivot)
      .Field("continueSootAfterReload", &BaseWeaponScript::continueSootAfterReload)
      .Field("recoilKick", &BaseWeaponScript::recoilKick)
      .Field("fovKick", &BaseWeaponScript::fovKick)
      .Method("OnReloadFinished", &BaseWeaponScript::OnReloadFinished)
      .Method("PlayReloadSound", &BaseWeaponScript::PlayReloadSound);
}

// A negative ammo means no count was given yet, so one set before Awake survives. The gunInfo call
// is made for its side effects: it sets bulletType from the catalogue before the first shot.
void BaseWeaponScript::Awake() {
  player = gameObject().GetComponentInParent<CharacterMotor>();
  if (ammo < 0) ammo = MAX_AMMO;
  if (!shootSound) shootSound = gameObject().GetComponent<AudioSource>();
  if (!animator) animator = gameObject().GetComponent<Animator>();
  gunInfo();
}

// Looks the gun up once and keeps the answer, a null one included: looked_ is set before the
// checks, so later calls return null without trying again. The DataModel and the ShopItem must
// therefore be in place by the first call.
const GunInfo* BaseWeaponScript::gunInfo() {
  if (looked_) return gunInfo_;
  looked_ = true;
  auto* item = gameObject().GetComponent<ShopItem>();
  DataModel* dm = DataModel::instance();
  if (!item || !dm) return nullptr;
  gunInfo_ = dm->GetGunConfig(item->id);
  if (!gunInfo_) return nullptr;
  // The catalogue decides the projectile and what the shop shows.
  const_cast<GunInfo*>(gunInfo_)->myShopItem = item;
  bulletType = gunInfo_->bulletType;
  item->price = gunInfo_->price;
  item->icon = gunInfo_->gunIcon;
  item->isFreeGood = gunInfo_->isFreeItem;
  return gunInfo_;
}

float BaseWeaponScript::damage() {
  const GunInfo* g = gunInfo();
  return g ? g->damage() : 0.0f;
}

std::string BaseWeaponScript::gunId() const {
  auto* item = gameObject().GetComponent<ShopItem>();
  return item ? item->id : std::string();
}

int32_t BaseWeaponScript::parentViewID() const { return ownerView ? ownerView->viewID : 0; }

PlayerWeaponManager* BaseWeaponScript::manager() const {
  return gameObject().GetComponentInParent<PlayerWeaponManager>();
}

// A mounted gun has no character: it is ours when its vehicle is.
bool BaseWeaponScript::isMine() const { return player ? player->isMine() : ownerView && ownerView->isMine(); }
bool BaseWeaponScript::isLocalPlayer() const { return player ? player->isLocalPlayer() : isMine(); }

void BaseWeaponScript::Start() {
  started_ = true;
  for (ParticleSystem* p : muzzleFlashes)
    if (p)
      if (Transform* core = p->transform().Find("Core")) flashCores_.push_back(&core->gameObject());
  ShowFlashCores(false);
  if (isLocalPlayer()) {
    if (auto* in = GameInputController::instance()) in->SetShootBtnMode(shootBtnMode);
    UpdateAmmoUI();
  }
  if (shootSound) shootSound->loop = isLoopSound;
}

// Showing a weapon cancels a reload left over from before it was hidden. The counter, icon and
// shoot button belong to the local player's screen, so other characters' weapons stop at the
// check.
void BaseWeaponScript::OnEnable() {
  isReloading = false;
  if (!isLocalPlayer()) return;
  UpdateAmmoUI();
  UpdateIconUI();
  if (auto* in = GameInputController::instance()) in->SetShootBtnMode(shootBtnMode);
  if (PlayerWeaponManager* m = manager()) m->OnWeaponShown(*this);
}

void BaseWeaponScript::OnDisable() {
  if (shootSound) shootSound->Stop();
  isShooting = false;
}

void BaseWeaponScript::Show(bool show) { gameObject().SetActive(show); }

// Makes no projectile; those come from PushBullet. The looping sound, flashes and shells start
// here because PushBullet skips PlayShotOnce for a loop-sound gun. An empty magazine starts
// neither the loop nor the animation.
void BaseWeaponScript::StartShooting(float) {
  if (ammo > 0 && shootSound && isLoopSound && !shootClip.empty()) {
    shootSound->clip = shootClip;
    shootSound->loop = true;
    if (!shootSound->isPlaying()) shootSound->Play();
    PlayMuzzleFlashes(true);
    PlayShellFX(true);
  }
  if (animator && ammo > 0) {
    animator->SetBool("Shoot", true);
    animator->Play("Shoot");
  }
}

void BaseWeaponScript::StopShooting() {
  isShooting = false;
  if (shootSound && isLoopSound) {
    // Reload sets isReloading before the stop comes: the loop is then only switched off and the
    // current pass of the clip plays out, where an ordinary stop cuts it at once.
    if (isReloading)
      shootSound->loop = false;
    else
      shootSound->Stop();
  }
  if (animator) animator->SetBool("Shoot", false);
  if (isLoopSound) {
    PlayMuzzleFlashes(false);
    PlayShellFX(false);
  }
}

// Cores lit at time 10.00 go dark in the first Update at or after 10.05. Another shot before then
// moves the end on, and -1 means nothing is pending, which Update tests with >= 0.
void BaseWeaponScript::ShowFlashCores(bool show) {
  for (GameObject* c : flashCores_) c->SetActive(show);
  flashCoresOffAt_ = show ? context().time().time + 0.05 : -1.0;
}

void BaseWeaponScript::Update() {
  if (flashCoresOffAt_ >= 0.0 && context().time().time >= flashCoresOffAt_) ShowFlashCores(false);
}

void BaseWeaponScript::PlayShotOnce() {
  PlayMuzzleFlashes(true);
  if (!flashCores_.empty()) ShowFlashCores(true);
  ShowMuzzleLight();
  if (shellFX) {
    shellFX->Stop(true);
    shellFX->Play();
  }
  if (shootSound && !shootClip.empty()) shootSound->PlayOneShot(shootClip);
}

void BaseWeaponScript::ShowMuzzleLight() {
  // Only guns with a flash light up their muzzle (not a bow or a blade).
  if (muzzleFlashes.empty() || bulletPivots.empty() || !bulletPivots[0]) return;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowMuzzleLight(bulletPivots[0]->transform().position());
}

// Walks the pivots in turn: with 3 pivots and 4 shots counted, 4 % 3 picks index 1. With no pivots
// it gives 0, which avoids dividing by zero and which the callers' range checks then refuse.
int BaseWeaponScript::QueueMuzzle() const {
  const int n = static_cast<int>(bulletPivots.size());
  return n > 0 ? shootedBulletsCount % n : 0;
}

// Zero ammo asks for a reload, negative ammo only clicks. The owner's count falls after the
// projectiles are made, so from 1 the last round fires, leaves 0, and the next release reloads. An
// AllAtOne volley costs one round however many pivots fire.
void BaseWeaponScript::PushBullet() {
  if (!gameObject().activeInHierarchy()) return;
  if (ammo == 0) {
    Reload();
    return;
  }
  if (ammo < 0) {
    if (shootSound) {
      shootSound->Stop();
      if (!dryFireClip.empty()) shootSound->PlayOneShot(dryFireClip);
    }
    return;
  }
  if (!isLoopSound)
    PlayShotOnce();
  else
    shootStartTime = context().time().time;
  switch (shootType) {
    case ShootType::SingleOne: CreateBullet(0); break;
    case ShootType::ByQueue: CreateBullet(QueueMuzzle()); break;
    case ShootType::AllAtOne:
      for (int i = 0; i < static_cast<int>(bulletPivots.size()); ++i) CreateBullet(i);
      break;
  }
  if (isMine()) {
    --ammo;
    UpdateAmmoUI();
    if (PlayerWeaponManager* m = manager()) m->OnShotFired(*this);
  }
}

// With no manager, or an aim point less than 0.0001 from the muzzle, there is no direction to look
// along, so the muzzle's own rotation stands.
quat BaseWeaponScript::AimRotation(const Transform& muzzle) const {
  PlayerWeaponManager* m = manager();
  const vec3 to = m ? m->bulletTargetPoint - muzzle.position() : vec3(0);
  if (mathf::Magnitude(to) < 1e-4f) return muzzle.rotation();
  return mathf::LookRotation(to);
}

// The count goes up before the pivot is checked, so a missing pivot can't hold ByQueue on the same
// index. Only the owner turns the shot toward the aim point; other peers, and guns with
// doNotOvveridePivotDir set, use the way the muzzle faces.
void BaseWeaponScript::CreateBullet(int index) {
  isShooting = true;
  ++shootedBulletsCount;
  if (index < 0 || index >= static_cast<int>(bulletPivots.size()) || !bulletPivots[index]) return;
  const Transform& muzzle = bulletPivots[index]->transform();
  const bool mine = isMine();
  quat rot = muzzle.rotation();
  if (mine && !doNotOvveridePivotDir) rot = AimRotation(muzzle);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  if (!pool) return;
  BaseBulletScript* b = pool->CreateBullet(bulletType, muzzle.position(), rot, ownerView, mine);
  if (!b) return;
  currentBullet = b;
  // Spread, drawn on every peer: pitch about the local x, yaw about the local y.
  const vec3 err = gunInfo() ? gunInfo()->errorDelta : vec3(0);
  Random& r = context().random();
  // Subtracting 0.5 centres the spread: a draw of 0.75 with err.x at 4 gives 4 * 0.25 = 1, and a
  // draw of 0.25 gives -1.
  const float dx = err.x * (r.value() - 0.5f);
  const float dy = err.y * (r.value() - 0.5f);
  b->transform().SetRotation(b->transform().rotation() * mathf::Euler(dx, dy, 0.0f));
  b->SetDamage(damage());
}

// The rotation comes from the sender and gets no spread here, unlike in CreateBullet. The shot
// sound is skipped while the source is still playing.
void BaseWeaponScript::ShootFromRPC(const vec3& pos, const vec3& rot, float) {
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  if (!pool) return;
  BaseBulletScript* b = pool->CreateBullet(bulletType, pos, mathf::Euler(rot), ownerView, isMine());
  if (shootSound && !shootSound->isPlaying() && !shootClip.empty()) shootSound->PlayOneShot(shootClip);
  if (b) {
    currentBullet = b;
    b->SetDamage(damage());
  }
  // SyncShootGun::PushBullet spends the round without touching the counter, so the owner's counter
  // catches up here.
  if (isMine()) UpdateAmmoUI();
}

void BaseWeaponScript::ThrowFromRPC(const vec3&, const vec3&, float) {}

bool BaseWeaponScript::OnFindAmmo() {
  // No cap: the bonus may top the magazine until the next reload.
  ammo += findedAmmoBonusCount;
  UpdateAmmoUI();
  return true;
}

// Only the exact full count refuses: with MAX_AMMO at 50, a magazine topped up to 54 may still
// reload and comes out with 50. The owner alone sends the request, and no rounds are added until
// OnReloadFinished.
void BaseWeaponScript::Reload() {
  if (ammo == MAX_AMMO) return;
  isReloading = true;
  if (isMine())
    if (PlayerWeaponManager* m = manager()) m->SendReload();
}

void BaseWeaponScript::OnReload() { StopShooting(); }

// Ammo is filled before StartShooting, which would otherwise see an empty magazine and start
// nothing. Firing resumes only if attack is still held and continueSootAfterReload is set.
void BaseWeaponScript::OnReloadFinished() {
  isReloading = false;
  ammo = MAX_AMMO;
  if (isMine()) UpdateAmmoUI();
  PlayerWeaponManager* m = manager();
  if (m && m->IsAttackHeld() && continueSootAfterReload) StartShooting(0.0f);
}

// Reloads as the last shot's cycle ends, without waiting for another PushBullet to find the
// magazine empty.
void BaseWeaponScript::OnShootCycleEnded() {
  if (isMine() && ammo == 0) Reload();
}

void BaseWeaponScript::ResetAmmoCount() {
  ammo = MAX_AMMO;
  isReloading = false;
  if (isMine()) UpdateAmmoUI();
}

void BaseWeaponScript::OnPlyerThrowGrenade() {
  if (shootSound) shootSound->Stop();
  isReloading = false;
}

// A hidden weapon stays quiet, so a change to its ammo can't overwrite the shown weapon's count;
// OnEnable sends the count when it appears.
void BaseWeaponScript::UpdateAmmoUI() {
  if (!isLocalPlayer() || !gameObject().activeInHierarchy()) return;
  if (IGameWindow* w = GameWindowLink::Get()) w->SetAmmo(shownAmmo());
}

void BaseWeaponScript::UpdateIconUI() {
  if (!isLocalPlayer()) return;
  if (PlayerWeaponManager* m = manager()) m->WeaponIconChanged.Raise(this);
}

void BaseWeaponScript::PlayReloadSound() {
  if (shootSound && !reloadSound.empty()) shootSound->PlayOneShot(reloadSound);
}

void BaseWeaponScript::PlayMuzzleFlashes(bool play) {
  for (ParticleSystem* p : muzzleFlashes) {
    if (!p) continue;
    if (play) {
      p->Stop(true);
      p->Play();
    } else {
      p->Stop(false);
    }
  }
}

void BaseWeaponScript::PlayShellFX(bool play) {
  if (!shellFX) return;
  if (play)
    shellFX->Play();
  else
    shellFX->Stop(true);
}

// ---- variants -------------------------------------------------------------------

void GrenadeGun::CreateBullet(int index) {
  // The base call comes first because it leaves the new projectile in currentBullet. The cast
  // gives null for one that isn't a grenade, which is then left as the base made it.
  BaseWeaponScript::CreateBullet(index);
  if (auto* g = dynamic_cast<BaseGrenade*>(currentBullet)) {
    g->explodeOnContact = true;
    g->Throw(20.0f, 0.0f);
  }
}

// Makes no projectile; ShootFromRPC does that from the position and angles sent here. The shot is
// counted here because CreateBullet, which counts for other guns, isn't used, and ByQueue needs
// the count to reach the next muzzle.
void SyncShootGun::PushBullet() {
  if (!isMine() || !gameObject().activeInHierarchy()) return;
  const int i = shootType == ShootType::ByQueue ? QueueMuzzle() : 0;
  if (i >= static_cast<int>(bulletPivots.size()) || !bulletPivots[i]) return;
  --ammo;
  const Transform& muzzle = bulletPivots[i]->transform();
  if (shootRPCDelegate) shootRPCDelegate->PushBulletForRPC(muzzle.position(), muzzle.eulerAngles(), 0.0f);
  ++shootedBulletsCount;
}

void SyncShootGun::ShootFromRPC(const vec3& pos, const vec3& rot, float timeSince) {
  BaseWeaponScript::ShootFromRPC(pos, rot, timeSince);
}

void MiniRPG::Describe(TypeBuilder<MiniRPG>& t) {
  t.Inherit<SyncShootGun>();
  t.Field("rocketModel", &MiniRPG::rocketModel);
}

// The pivot is checked before the round is spent, so a launcher without a muzzle loses nothing.
// Ammo is spent before the send, so the owner's ShootFromRPC sees the lower count even if it runs
// within that call.
void MiniRPG::PushBullet() {
  if (!isMine() || !gameObject().activeInHierarchy()) return;
  if (ammo <= 0) {
    Reload();
    if (shootSound) shootSound->Stop();
    return;
  }
  if (bulletPivots.empty() || !bulletPivots[0]) return;
  --ammo;
  UpdateAmmoUI();
  const Transform& muzzle = bulletPivots[0]->transform();
  if (player) player->PushBulletForRPC(muzzle.position(), mathf::EulerAngles(AimRotation(muzzle)), 0.0f);
  if (PlayerWeaponManager* m = manager()) m->OnShotFired(*this);
}

// Flash, shell and sound play here and not in PushBullet, so they go with the rocket wherever it
// is made and not just at the owner.
void MiniRPG::ShootFromRPC(const vec3& pos, const vec3& rot, float timeSince) {
  if (isLoopSound)
    shootStartTime = context().time().time;
  else
    PlayShotOnce();
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  if (pool)
    if (BaseBulletScript* b = pool->CreateBullet(bulletType, pos, mathf::Euler(rot), ownerView, isMine())) {
      currentBullet = b;
      b->SetDamage(damage());
    }
  (void)timeSince;
  // On the owner the fired rocket is already off the count: going from 1 to 0 hides the model,
  // from 2 to 1 leaves it.
  if (rocketModel) rocketModel->SetActive(ammo > 0);
  if (isMine()) UpdateAmmoUI();
}

void ArmGrenadeLauncher::Describe(TypeBuilder<ArmGrenadeLauncher>& t) {
  t.Inherit<SyncShootGun>();
  t.Field("loadedGrenade", &ArmGrenadeLauncher::loadedGrenade);
}

// The hold is kept because the throw comes later, in PushBullet, which takes no argument.
void ArmGrenadeLauncher::StartShooting(float hold) {
  holdStrength = hold;
  BaseWeaponScript::StartShooting(hold);
}

// An empty launcher clicks and doesn't ask for a reload here. The dry click reaches StopShooting
// at the end just as a throw does, so it ends the attack too.
void ArmGrenadeLauncher::PushBullet() {
  if (!isMine() || !gameObject().activeInHierarchy()) return;
  if (ammo <= 0) {
    if (shootSound && !dryFireClip.empty()) shootSound->PlayOneShot(dryFireClip);
  } else if (!bulletPivots.empty() && bulletPivots[0]) {
    const Transform& muzzle = bulletPivots[0]->transform();
    // A hold of 0 gives 5, 0.5 gives 9 and 1 gives 13.
    const float strength = holdStrength * 8.0f + 5.0f;
    // Lobbed at the aim point as far as the charge carries it, not along
    // whatever way the barrel happens to point in the throw.
    vec3 angles = muzzle.eulerAngles();
    if (PlayerWeaponManager* m = manager()) {
      // Gravity's y is negative when it pulls down, so it is negated to hand over the pull as a
      // positive amount. With no manager there is no aim point, and the muzzle's own angles are
      // sent.
      const vec3 dir = ThrowDirection(muzzle.position(), m->bulletTargetPoint, strength,
                                      -PhysicsWorld::Of(context()).gravity().y, muzzle.forward());
      angles = mathf::EulerAngles(mathf::LookRotation(dir));
    }
    if (player) player->ThrowBulletForRPC(muzzle.position(), angles, strength);
    --ammo;
    UpdateAmmoUI();
  }
  if (loadedGrenade) loadedGrenade->SetActive(ammo > 0);
  if (player) player->StopShooting();
}

// The strength comes from the sender, so the throw doesn't depend on this peer's own holdStrength.
// Damage is set before Throw sets the grenade going.
void ArmGrenadeLauncher::ThrowFromRPC(const vec3& pos, const vec3& rot, float strength) {
  if (shootSound && !shootSound->isPlaying() && !shootClip.empty()) shootSound->PlayOneShot(shootClip);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  if (!pool) return;
  auto* g = pool->CreateBullet<BaseGrenade>(bulletType, pos, mathf::Euler(rot), ownerView, isMine());
  if (!g) return;
  currentBullet = g;
  g->SetDamage(damage());
  g->Throw(strength, 11.0f);
  if (loadedGrenade) loadedGrenade->SetActive(ammo > 0);
}

// The model is shown as soon as the rounds are added, without waiting for the next throw to update
// it.
bool ArmGrenadeLauncher::OnFindAmmo() {
  BaseWeaponScript::OnFindAmmo();
  if (loadedGrenade) loadedGrenade->SetActive(true);
  return true;
}

void SniperRifle::Describe(TypeBuilder<SniperRifle>& t) { t.Inherit<BaseWeaponScript>(); }

void GrenadeGun::Describe(TypeBuilder<GrenadeGun>& t) { t.Inherit<BaseWeaponScript>(); }

void SyncShootGun::Describe(TypeBuilder<SyncShootGun>& t) { t.Inherit<BaseWeaponScript>(); }

}  // namespace roost
