/*
 * Builds a character's rack of weapons, keeps one of them in hand and carries its actions between
 * peers. An action starts on the owner and goes out as a remote call through the character's view;
 * every handler drops a call that did not come from the owner. Fire start, fire stop and inspect
 * run locally first and go to the others, while switches, bullets, reloads and throws go to all,
 * so the owner's own effect arrives through the handler too. Awake fills BoughtWeapons before
 * Start selects from it, and switches send a position in that list, so its order must match on all
 * peers.
 */
#include "weapons/player_weapon_manager.h"

#include <algorithm>
#include <cmath>

#include "camera_input/fps_camera.h"
#include "camera_input/tps_cam_settings.h"
#include "camera_input/tps_camera.h"
#include "character/character_animation.h"
#include "character/character_motor.h"
#include "character/player_clothing_manager.h"
#include "core/data_model.h"
#include "core/game_mode_util.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/remote_method.h"
#include "platform/physics/physics_world.h"
#include "weapons/bullets.h"
#include "weapons/melee_weapons.h"
#include "weapons/throw_arc.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerWeaponManager)

using net::CallInfo;
using net::Target;

namespace {
bool IsBattleRoyale() { return GameModeUtil::IsBattleRoyale(CurrentGameMode()); }
bool IsHandGrenade(BulletType t) {
  return t == BulletType::Grenade || t == BulletType::SmokeGrenade || t == BulletType::MolotovGrenade;
}
// Used twice: the owner solves the arc with it, and ThrowGrenadeEvR caps the received speed at it.
// If the two differed, a grenade thrown at full strength would miss the point its arc was solved
// for.
constexpr float kHandThrowStrength = 13.0f;
// The speed a thrown kind leaves the hand at (a molotov ignores the arm's
// strength and flies at its own), so the arc is worked out for it.
float ThrowSpeed(BulletType t) { return t == BulletType::MolotovGrenade ? kMolotovThrowSpeed : kHandThrowStrength; }
}  // namespace

void PlayerWeaponManager::Describe(TypeBuilder<PlayerWeaponManager>& t) {
  // The strings given to Rpc are the ones passed to RPC() further down, so renaming a handler
  // means changing both places.
  t.Field("gunsContainer", &PlayerWeaponManager::gunsContainer)
      .Field("weaponTemplates", &PlayerWeaponManager::weaponTemplates)
      .Field("MAX_GRENADES", &PlayerWeaponManager::MAX_GRENADES)
      .Field("MAX_SMOKE_GRENADES", &PlayerWeaponManager::MAX_SMOKE_GRENADES)
      .Field("MAX_MOLOTOV_GRENADES", &PlayerWeaponManager::MAX_MOLOTOV_GRENADES)
      .Field("defaultBattleRoyaleGunId", &PlayerWeaponManager::defaultBattleRoyaleGunId)
      .Rpc("StartShootRPC", &PlayerWeaponManager::StartShootRPC)
      .Rpc("StopShootingRPC", &PlayerWeaponManager::StopShootingRPC)
      .Rpc("PushBulletRPC", &PlayerWeaponManager::PushBulletRPC)
      .Rpc("ThrowBulletRPC", &PlayerWeaponManager::ThrowBulletRPC)
      .Rpc("ReloadR", &PlayerWeaponManager::ReloadR)
      .Rpc("CreateWeaponRPC", &PlayerWeaponManager::CreateWeaponRPC)
      .Rpc("ThrowGrenadeRPC", &PlayerWeaponManager::ThrowGrenadeRPC)
      .Rpc("ThrowGrenadeEvR", &PlayerWeaponManager::ThrowGrenadeEvR)
      .Rpc("InspectWeaponRPC", &PlayerWeaponManager::InspectWeaponRPC);
}

// Without a CharacterMotor above this object player_ stays null: there is no view, isMine is
// false, and the owner-side actions do nothing.
net::NetView* PlayerWeaponManager::view() const { return player_ ? player_->view() : nullptr; }
bool PlayerWeaponManager::isMine() const { return player_ && player_->isMine(); }
bool PlayerWeaponManager::isLocalPlayer() const { return player_ && player_->isLocalPlayer(); }

// ---- building the list ---------------------------------------------------------------

void PlayerWeaponManager::Awake() {
  player_ = gameObject().GetComponentInParent<CharacterMotor>();
  // A container already set is kept; otherwise the clothing manager's is borrowed. With neither,
  // BuildWeapons returns early and the rack stays empty.
  if (!gunsContainer)
    if (auto* wear = gameObject().GetComponentInChildren<PlayerClothingManager>(true))
      gunsContainer = wear->gunsContainer;
  BuildWeapons();
}

void PlayerWeaponManager::BuildWeapons() {
  if (!gunsContainer) return;
  std::vector<std::string> names = weaponTemplates;
  if (names.empty())
    if (DataModel* dm = DataModel::instance())
      for (const TemplateRef& r : dm->Weapons) names.push_back(r.name);
  // Made under a hidden container, so no weapon wakes as if it were shown.
  const bool wasActive = gunsContainer->activeSelf();
  gunsContainer->SetActive(false);
  for (const std::string& n : names) {
    // A name without a template is skipped, so a position in BoughtWeapons need not equal the
    // position in the names.
    if (!context().templates().Exists(n)) continue;
    if (GameObject* w = context().Instantiate(n, vec3(0), mathf::kIdentity, &gunsContainer->transform())) {
      w->transform().SetLocalPosition(vec3(0));
      w->transform().SetLocalRotation(mathf::kIdentity);
      // Each weapon is switched off by itself as well, so showing the container again at the end
      // does not reveal the whole rack.
      w->SetActive(false);
    }
  }
  BoughtWeapons.clear();
  // Collected from the container's children rather than from the loop above, so weapons that were
  // already there are listed too, and children without a weapon script are left out.
  for (Transform* c : gunsContainer->transform().children())
    if (auto* w = c->gameObject().GetComponent<BaseWeaponScript>()) BoughtWeapons.push_back(w);
  buffedredGuns = BoughtWeapons;
  gunsContainer->SetActive(wasActive);
}

// The -1 for a weapon outside the rack is refused by SelectWeaponById, so callers can pass the
// result straight on.
int PlayerWeaponManager::IndexOf(const BaseWeaponScript* w) const {
  for (size_t i = 0; i < BoughtWeapons.size(); ++i)
    if (BoughtWeapons[i] == w) return static_cast<int>(i);
  return -1;
}

void PlayerWeaponManager::Start() {
  // Other peers' copies stop here; the gun they show follows the owner's choice.
  if (!isMine()) return;
  // The first-person camera sits on the weapon in hand.
  WeaponSwitched.Add([this] {
    if (FPSCamera* c = FPSCamera::instance(); c && isLocalPlayer()) c->OnWeaponSwitched();
  });
  if (IsBattleRoyale()) {
    // The default gun has to be marked as found, or Offered would refuse it once the player had
    // switched away from it.
    for (BaseWeaponScript* w : BoughtWeapons)
      if (w->gunId() == defaultBattleRoyaleGunId) w->isActiveBattleRoyale = true;
    SelectWeapon(defaultBattleRoyaleGunId);
  } else {
    SelectWeapon(SelectedGunId());
  }
  // ShowWeapon raises this as well, but an id that is not on the rack never gets that far, and
  // listeners still need a first notice.
  WeaponSwitched.Raise();
  if (isLocalPlayer())
    for (BaseWeaponScript* w : BoughtWeapons) StorageController::SetTempWeaponAmmo(w->gunId(), w->ammo);
  grenadesCount = MAX_GRENADES;
  smokeGrenadesCount = MAX_SMOKE_GRENADES;
  molotovGrenadesCount = MAX_MOLOTOV_GRENADES;
  ShowGrenadeCounts();
}

std::string PlayerWeaponManager::SelectedGunId() const {
  // The character's shop id: the object is renamed once it is the local
  // player's, the shop keeps each character's gun under its id.
  std::string skin = player_ ? player_->gameObject().name : std::string();
  // A ShopItem's id takes precedence over the object's name as the key under which the gun is
  // stored.
  if (ShopItem* s = player_ ? player_->gameObject().GetComponent<ShopItem>() : nullptr) skin = s->id;
  std::string id = StorageController::GetPlayerSelectedGun(skin);
  auto known = [&](const std::string& g) {
    return std::any_of(BoughtWeapons.begin(), BoughtWeapons.end(), [&](auto* w) { return w->gunId() == g; });
  };
  // A missing choice, or one no longer on the rack, becomes the first weapon and is written back
  // to storage, so this getter can change saved data. With an empty rack the stored id is returned
  // as it is.
  if ((id.empty() || !known(id)) && !BoughtWeapons.empty()) {
    id = BoughtWeapons.front()->gunId();
    StorageController::SetPlayerSelectedGun(skin, id);
  }
  return id;
}

// ---- selection ------------------------------------------------------------------------

void PlayerWeaponManager::SelectWeapon(const std::string& weaponID) {
  // The first match wins, and an id not on the rack leaves the hand unchanged.
  for (size_t i = 0; i < BoughtWeapons.size(); ++i)
    if (BoughtWeapons[i]->gunId() == weaponID) {
      SelectWeapon(static_cast<int>(i));
      return;
    }
}

void PlayerWeaponManager::SelectWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(BoughtWeapons.size())) return;
  if (!isMine()) {
    // A late joiner learns the gun from the owner's state: show it here only.
    ShowWeapon(index);
    return;
  }
  // Hides the old gun on the owner without waiting for the call to come back. ShowWeapon hides it
  // again, because the other peers do not run this line.
  if (gun) gun->Show(false);
  // The position travels as one byte, so the rack must stay within 256 weapons: position 256 would
  // arrive as 0. Without an owned view there is nobody to tell, and the weapon is shown directly.
  if (net::NetView* v = view(); v && v->isMine())
    v->RPC(this, "CreateWeaponRPC", Target::All, static_cast<uint8_t>(index));
  else
    ShowWeapon(index);
}

void PlayerWeaponManager::CreateWeaponRPC(uint8_t weaponId, const CallInfo& info) {
  if (!info.fromOwner()) return;
  // Both peers build the list from the same catalogue, but a call naming a
  // weapon outside it is dropped rather than trusted.
  if (weaponId >= BoughtWeapons.size()) return;
  ShowWeapon(weaponId);
}

// The common end of a switch, on the owner and on the copies. It does not check the index, so
// callers must have done so.
void PlayerWeaponManager::ShowWeapon(int index) {
  // Written here for the owner only, since it is the point SelectNextWeapon steps from.
  if (isMine()) CurrentWeaponIndex = index;
  if (gun) gun->Show(false);
  BaseWeaponScript* w = BoughtWeapons[index];
  CurrentWeapon = gun = w;
  // Set before Show(true), like CurrentWeapon and gun, so the weapon already has its owner when it
  // appears.
  w->ownerView = view();
  w->Show(true);
  if (isLocalPlayer()) {
    if (IGameWindow* gw = GameWindowLink::Get()) gw->SetAmmo(w->shownAmmo());
    WeaponIconChanged.Raise(w);
  }
  // Told only after CurrentWeapon has changed, so WeaponIndexForAnimator already answers for the
  // new weapon.
  if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->OnWeaponSwitched();
  WeaponSwitched.Raise();
}

void PlayerWeaponManager::OnWeaponShown(BaseWeaponScript& w) {
  // The crosshair, sniper button and camera belong to this peer's player; a bot or another
  // player's copy must not change them.
  if (!isLocalPlayer()) return;
  if (IGameWindow* gw = GameWindowLink::Get()) {
    gw->ShowCrosshair(w.showCrosshair);
    gw->ShowSniperButton(w.hasSniperMode);
  }
  ApplyCameraPresets(w);
}

std::vector<TPSCamSettings> PlayerWeaponManager::CameraPresetsFor(const BaseWeaponScript& w) const {
  auto* own = player_ ? player_->gameObject().GetComponent<TPSCamSettingsList>() : nullptr;
  // An empty list on the character counts as no list, so the defaults serve as the base.
  std::vector<TPSCamSettings> out = own && !own->settings.empty() ? own->settings : TPSCamSettingsList::Defaults();
  if (auto* mine = w.gameObject().GetComponent<TPSCamSettingsList>())
    for (const TPSCamSettings& p : mine->settings) {
      // A distance of 0 means the weapon leaves this mode to the base list.
      if (p.normalDistanceFromPivotToCamera == 0.0f) continue;
      for (TPSCamSettings& c : out)
        if (c.mode == p.mode) c = p;
    }
  return out;
}

void PlayerWeaponManager::ApplyCameraPresets(const BaseWeaponScript& w) {
  if (TPSCamera* tps = context().FindObjectOfType<TPSCamera>(true)) tps->SetSettingsList(CameraPresetsFor(w));
}

void PlayerWeaponManager::OnShotFired(BaseWeaponScript& w) {
  // Raised before the local check, so listeners also hear shots of characters this peer's player
  // does not control; only the camera kick is limited to the local player.
  ShotFired.Raise(&w);
  if (!isLocalPlayer()) return;
  if (FPSCamera* c = FPSCamera::instance(); c && c->enabled()) c->AddKick(w.recoilKick, w.fovKick);
}

bool PlayerWeaponManager::Offered(BaseWeaponScript* w) const {
  if (!w) return false;
  if (IsBattleRoyale()) return w->isActiveBattleRoyale;
  if (!isLocalPlayer()) return true;
  // Called for its effect, so it has to come before the ShopItem is asked whether it is bought.
  w->gunInfo();  // the catalogue says which weapons are free
  const ShopItem* item = w->gameObject().GetComponent<ShopItem>();
  // A weapon without a ShopItem counts as available, and the one in hand stays on offer even if it
  // was not bought.
  return !item || item->IsBought() || w == CurrentWeapon;
}

std::vector<BaseWeaponScript*> PlayerWeaponManager::AllPlayerGuns() const {
  std::vector<BaseWeaponScript*> out;
  for (BaseWeaponScript* w : BoughtWeapons)
    if (Offered(w)) out.push_back(w);
  return out;
}

void PlayerWeaponManager::SelectNextWeapon(int sign) {
  const int n = static_cast<int>(BoughtWeapons.size());
  if (n == 0) return;
  int i = CurrentWeaponIndex + sign;
  // Any overshoot lands on the opposite end: with five weapons, stepping back from 0 gives -1,
  // which becomes 4.
  if (i < 0) i = n - 1;
  if (i >= n) i = 0;
  // Only what is on offer: the weapons found in battle royale, the ones bought elsewhere.
  for (int k = 0; k < n && !Offered(BoughtWeapons[i]); ++k) i = ((i + (sign < 0 ? -1 : 1)) % n + n) % n;
  // After a full round without a hit nothing is on offer, and the hand stays as it is.
  if (!Offered(BoughtWeapons[i])) return;
  SelectWeapon(i);
}

void PlayerWeaponManager::SelectWeaponById(int id) {
  if (id < 0 || id >= static_cast<int>(BoughtWeapons.size())) return;
  // Set at once, so a further step by SelectNextWeapon starts from the new choice even if the
  // remote call has not come back yet.
  CurrentWeaponIndex = id;
  SelectWeapon(id);
}

void PlayerWeaponManager::SelectWeaponAt(int index) {
  // Here index counts only the weapons on offer and has to be turned into a rack position. If
  // positions 1 and 3 of the rack are on offer, index 1 means rack position 3.
  const std::vector<BaseWeaponScript*> guns = AllPlayerGuns();
  if (index < 0 || index >= static_cast<int>(guns.size())) return;
  SelectWeaponById(IndexOf(guns[index]));
}

void PlayerWeaponManager::AddWeapon(const std::string& gunId) {
  // The weapon already exists on the rack; finding it only marks it as offered and does not switch
  // to it.
  for (BaseWeaponScript* w : BoughtWeapons)
    if (w->gunId() == gunId) w->isActiveBattleRoyale = true;
  if (isMine()) WeaponListChanged.Raise();
}

void PlayerWeaponManager::EquipGun(const std::string& gunId) {
  // Changes this peer's view only: no remote call goes out, WeaponSwitched is not raised and
  // CurrentWeaponIndex is left alone. The loop runs to the end so that all the other weapons get
  // hidden.
  for (size_t i = 0; i < BoughtWeapons.size(); ++i) {
    BaseWeaponScript* w = BoughtWeapons[i];
    const bool it = w->gunId() == gunId;
    w->Show(it);
    if (!it) continue;
    CurrentWeapon = gun = w;
    // The animator gets the rack position here, whereas WeaponIndexForAnimator gives the weapon's
    // own animIndex.
    if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->SetGunIndex(static_cast<float>(i));
  }
}

void PlayerWeaponManager::EquipSelectedGun() { EquipGun(SelectedGunId()); }

void PlayerWeaponManager::HideCurrentGun(bool hide) {
  // Switches the object itself and leaves gun and CurrentWeapon set, so the same weapon can be
  // brought back after a throw.
  if (gun) gun->gameObject().SetActive(!hide);
}

float PlayerWeaponManager::WeaponIndexForAnimator() const { return CurrentWeapon ? CurrentWeapon->animIndex : 0.0f; }

Transform* PlayerWeaponManager::FirstBulletPivot() const {
  if (!CurrentWeapon || CurrentWeapon->bulletPivots.empty() || !CurrentWeapon->bulletPivots[0]) return nullptr;
  return &CurrentWeapon->bulletPivots[0]->transform();
}

void PlayerWeaponManager::ApplyMeleeAttack() {
  // A swing is animated on several peers, but only the owner's copy applies the damage, so it
  // counts once.
  if (!isMine()) return;
  if (auto* m = dynamic_cast<BaseMeleeWeapon*>(CurrentWeapon)) m->ApplyDamege();
}

std::string PlayerWeaponManager::CurrentGunId() const { return CurrentWeapon ? CurrentWeapon->gunId() : std::string(); }
bool PlayerWeaponManager::IsLoopShooting() const { return CurrentWeapon && CurrentWeapon->isLoopShooting; }
bool PlayerWeaponManager::HasShootCycle() const { return CurrentWeapon && CurrentWeapon->hasShootCycle; }
bool PlayerWeaponManager::IsReloading() const { return CurrentWeapon && CurrentWeapon->isReloading; }
ShootBtnMode PlayerWeaponManager::shootBtnMode() const {
  return CurrentWeapon ? CurrentWeapon->shootBtnMode : ShootBtnMode::ShootOnDown;
}
Transform* PlayerWeaponManager::FpsCameraPivot() {
  return CurrentWeapon && CurrentWeapon->fpsCameraPivot ? &CurrentWeapon->fpsCameraPivot->transform() : nullptr;
}
float PlayerWeaponManager::AutoshootAimDelay() const {
  return CurrentWeapon ? CurrentWeapon->autoshootAimDelay : 0.08f;
}

// ---- firing -----------------------------------------------------------------------------

bool PlayerWeaponManager::CanStartShoot() const {
  // Empty hands are no obstacle here; DoStartShoot then finds no weapon and returns.
  if (!CurrentWeapon) return true;
  if (CurrentWeapon->isReloading || throwing) return false;
  // With a shootDuration of 0.5 and a last shot at 10.0, the next may start from 10.5. The initial
  // lastShootTime lies far in the past, so the first shot does not have to wait.
  return context().time().time - lastShootTime >= CurrentWeapon->shootDuration;
}

bool PlayerWeaponManager::IsAttackHeld() const {
  CharacterAnimation* a = player_ ? player_->animation() : nullptr;
  // The animation decides when there is one; the motor's flag is only the substitute.
  return a ? a->IsInAttackMode() : (player_ && player_->isNowShooting);
}

void PlayerWeaponManager::StartShooting(float strength) {
  if (!isMine()) return;
  // Neither this nor DoStartShoot looks at the cooldown, so a caller has to ask CanStartShoot
  // first. The call goes to the others only, because the owner has already fired here.
  DoStartShoot(strength);
  if (net::NetView* v = view()) v->RPC(this, "StartShootRPC", Target::Others, strength);
}

void PlayerWeaponManager::StartShootRPC(float strength, const CallInfo& info) {
  if (!info.fromOwner()) return;
  // Gives the copy's motor the flag that DoStopShooting clears again.
  if (player_) player_->isNowShooting = true;
  DoStartShoot(strength);
}

void PlayerWeaponManager::DoStartShoot(float strength) {
  if (!CurrentWeapon) return;
  // Opens the stretch that StopShoot looks for. With no weapon it is never opened, so no stop is
  // sent either.
  firing_ = true;
  lastShootTime = context().time().time;
  CurrentWeapon->StartShooting(strength);
  if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->Shoot();
}

void PlayerWeaponManager::StopShoot() {
  // A second stop, or one without a start, ends here and sends nothing.
  if (!isMine() || !firing_) return;
  DoStopShooting();
  if (net::NetView* v = view()) v->RPC(this, "StopShootingRPC", Target::Others);
}

void PlayerWeaponManager::StopShootingRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  DoStopShooting();
}

void PlayerWeaponManager::DoStopShooting() {
  firing_ = false;
  if (player_) player_->isNowShooting = false;
  if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->UnShoot();
  if (CurrentWeapon) CurrentWeapon->StopShooting();
}

void PlayerWeaponManager::PushBullet() {
  // The gun is hidden during a grenade throw, so a shot asked for in that time releases no bullet.
  if (CurrentWeapon && CurrentWeapon->gameObject().activeInHierarchy()) CurrentWeapon->PushBullet();
}

void PlayerWeaponManager::SendPushBullet(const vec3& pos, const vec3& rot, float time) {
  if (!isMine()) return;
  // Goes to all, the owner included, so the owner's bullet also leaves through PushBulletRPC with
  // the same position, rotation and time.
  if (net::NetView* v = view()) v->RPC(this, "PushBulletRPC", Target::All, pos, rot, time);
}

void PlayerWeaponManager::PushBulletRPC(vec3 pos, vec3 rot, float time, const CallInfo& info) {
  if (!info.fromOwner() || !CurrentWeapon) return;
  CurrentWeapon->ShootFromRPC(pos, rot, time);
}

void PlayerWeaponManager::SendThrowBullet(const vec3& pos, const vec3& rot, float strength) {
  if (!isMine()) return;
  if (net::NetView* v = view()) v->RPC(this, "ThrowBulletRPC", Target::All, pos, rot, strength);
}

void PlayerWeaponManager::ThrowBulletRPC(vec3 pos, vec3 rot, float strength, const CallInfo& info) {
  if (!info.fromOwner() || !CurrentWeapon) return;
  CurrentWeapon->ThrowFromRPC(pos, rot, strength);
}

void PlayerWeaponManager::SendReload() {
  if (net::NetView* v = view()) v->RPC(this, "ReloadR", Target::All);
}

void PlayerWeaponManager::ReloadR(const CallInfo& info) {
  if (!info.fromOwner() || !CurrentWeapon) return;
  // Set on each peer as the call arrives; on the owner it makes CanStartShoot refuse until the
  // weapon is done reloading.
  CurrentWeapon->isReloading = true;
  CharacterAnimation* a = player_ ? player_->animation() : nullptr;
  // Only a reload in the middle of an attack touches the flag: the attack goes on if the weapon
  // keeps firing after a reload and ends otherwise. A reload at rest must not start one.
  if (a && a->animator && a->IsInAttackMode()) a->animator->SetBool("IsAttack", CurrentWeapon->continueSootAfterReload);
  CurrentWeapon->OnReload();
  if (a && a->animator) a->animator->Play("TopMovement.Reload");
}

void PlayerWeaponManager::Reload() {
  if (isMine() && CurrentWeapon) CurrentWeapon->Reload();
}

void PlayerWeaponManager::OnShootCycleEnded() {
  if (CurrentWeapon) CurrentWeapon->OnShootCycleEnded();
}
void PlayerWeaponManager::OnReloadFinished() {
  // A repeated or late animation event finds no reload running and is ignored.
  if (CurrentWeapon && CurrentWeapon->isReloading) CurrentWeapon->OnReloadFinished();
}
void PlayerWeaponManager::PlayReloadSound() {
  if (CurrentWeapon) CurrentWeapon->PlayReloadSound();
}

void PlayerWeaponManager::ResetAmmoCount() {
  for (BaseWeaponScript* w : BoughtWeapons) w->ResetAmmoCount();
}

bool PlayerWeaponManager::OnFindAmmo() { return CurrentWeapon && CurrentWeapon->OnFindAmmo(); }

void PlayerWeaponManager::OnRespawn() {
  if (gun) gun->Show(true);
  // Dying in mid-throw can keep ThrowGrenadeAnimEventEnd from running. The flag would then block
  // shooting and further throws, and the gun would stay hidden, hence the Show above.
  throwing = false;
  grenadesCount = MAX_GRENADES;
  smokeGrenadesCount = MAX_SMOKE_GRENADES;
  molotovGrenadesCount = MAX_MOLOTOV_GRENADES;
  ShowGrenadeCounts();
}

// ---- the controls go through the character -----------------------------------------------

void PlayerWeaponManager::StartShoot(float holdDuration) {
  // This overload passes the hold time to the motor, while the one without arguments fires
  // directly through StartShooting with strength 0.
  if (player_) player_->StartShoot(holdDuration);
}
void PlayerWeaponManager::StopShooting() {
  if (player_) player_->StopShooting();
}
void PlayerWeaponManager::ThrowGrenade(int grenadeType) {
  if (player_) player_->ThrowGrenade(grenadeType);
}
void PlayerWeaponManager::OnCursorFindAim() {
  if (player_) player_->OnCursorFindAim();
}
void PlayerWeaponManager::OnCursorLostAim() {
  if (player_) player_->OnCursorLostAim();
}

// ---- grenades -----------------------------------------------------------------------------

int PlayerWeaponManager::GrenadeCount(BulletType type) const {
  switch (type) {
    case BulletType::Grenade: return grenadesCount;
    case BulletType::SmokeGrenade: return smokeGrenadesCount;
    case BulletType::MolotovGrenade: return molotovGrenadesCount;
    // -1 marks a kind that is not counted, as distinct from 0, which means none left.
    default: return -1;
  }
}

bool PlayerWeaponManager::FindedGrenade(int count, BulletType type) {
  int* n = nullptr;
  int cap = 0;
  switch (type) {
    case BulletType::Grenade: n = &grenadesCount, cap = MAX_GRENADES; break;
    case BulletType::SmokeGrenade: n = &smokeGrenadesCount, cap = MAX_SMOKE_GRENADES; break;
    case BulletType::MolotovGrenade: n = &molotovGrenadesCount, cap = MAX_MOLOTOV_GRENADES; break;
    // A kind without a counter is reported as taken, though nothing changes.
    default: return true;
  }
  // False means the player is full and the find was not used. With a cap of 3, finding 5 while
  // holding 2 gives 3 and returns true; holding 3 returns false.
  if (*n >= cap) return false;
  *n = std::min(cap, *n + count);
  ShowGrenadeCounts();
  return true;
}

void PlayerWeaponManager::ShowGrenadeCounts() const {
  if (!isLocalPlayer()) return;
  if (IGameWindow* w = GameWindowLink::Get()) w->SetGrenades(grenadesCount, smokeGrenadesCount, molotovGrenadesCount);
}

void PlayerWeaponManager::ThrowGrenadeFor(int grenadeType) {
  // Only starts the throw: throwing is set when the call arrives, and the count drops later, when
  // the animation releases the grenade.
  if (!isMine() || throwing) return;
  const BulletType t = static_cast<BulletType>(grenadeType);
  if (GrenadeCount(t) == 0) return;
  if (net::NetView* v = view()) v->RPC(this, "ThrowGrenadeRPC", Target::All, static_cast<uint8_t>(grenadeType));
}

void PlayerWeaponManager::ThrowGrenadeRPC(uint8_t grenadeType, const CallInfo& info) {
  if (!info.fromOwner()) return;
  // Kept for ThrowGrenadeAnimEvent, which takes no argument and reads the kind from here.
  thrownGrenadeType = grenadeType;
  throwing = true;
  if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->ThrowGrenade();
  // The weapon is told while its object is still active; hiding it comes after.
  if (CurrentWeapon) CurrentWeapon->OnPlyerThrowGrenade();
  HideCurrentGun(true);
}

void PlayerWeaponManager::ThrowGrenadeAnimEvent() {
  CharacterAnimation* a = player_ ? player_->animation() : nullptr;
  // The grenade in the hand disappears on every peer, but only the owner goes on to spend one and
  // launch the flying one.
  if (a && a->grenade) a->grenade->SetActive(false);
  if (!isMine() || !throwing) return;
  const BulletType t = static_cast<BulletType>(thrownGrenadeType);
  switch (t) {
    case BulletType::Grenade: grenadesCount = std::max(0, grenadesCount - 1); break;
    case BulletType::SmokeGrenade: smokeGrenadesCount = std::max(0, smokeGrenadesCount - 1); break;
    case BulletType::MolotovGrenade: molotovGrenadesCount = std::max(0, molotovGrenadesCount - 1); break;
    default: break;
  }
  ShowGrenadeCounts();
  // The hand grenade's transform still gives the launch point although the object was just hidden.
  // Next in line are the weapon's first bullet pivot and this object itself.
  Transform* pivot = a && a->grenade ? &a->grenade->transform() : FirstBulletPivot();
  if (!pivot) pivot = &transform();
  // Lobbed so that it comes down on what the aim cross meets, or as far
  // toward it as the throw reaches. The direction's length is the speed it
  // leaves the hand at (never more than the arm's strength).
  const float g = -PhysicsWorld::Of(context()).gravity().y;
  // ThrowDirection returns a unit vector and has to be scaled by the speed, while LobVelocity
  // already returns a velocity.
  const vec3 dir = t == BulletType::MolotovGrenade
                       ? ThrowDirection(pivot->position(), bulletTargetPoint, ThrowSpeed(t), g, transform().forward()) *
                             ThrowSpeed(t)
                       : LobVelocity(pivot->position(), bulletTargetPoint, ThrowSpeed(t), g, transform().forward());
  if (net::NetView* v = view())
    v->RPC(this, "ThrowGrenadeEvR", Target::All, pivot->position(), dir, static_cast<uint8_t>(thrownGrenadeType));
}

void PlayerWeaponManager::ThrowGrenadeEvR(vec3 pos, vec3 dir, uint8_t grenadeType, const CallInfo& info) {
  if (!info.fromOwner()) return;
  // Only the three hand grenades are thrown; any other kind is ignored.
  if (!IsHandGrenade(static_cast<BulletType>(grenadeType))) return;
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  // The length of dir is the throw's speed, up to the arm's strength (a
  // molotov flies at its own speed whatever it says).
  const float speed = mathf::Magnitude(dir);
  // A speed near zero would spoil the division and leave LookRotation without a direction; a value
  // that is not finite is dropped as well.
  if (!pool || !std::isfinite(speed) || speed < 1e-4f) return;
  GameObject* g = pool->SpawnGrenade(pos, mathf::LookRotation(dir / speed), grenadeType);
  auto* b = g ? g->GetComponent<BaseGrenade>() : nullptr;
  if (!b) return;
  // The thrower's view and id are filled in before OnSpawn and Throw, and isOriginal is true only
  // on the owner's peer, which tells its grenade from the copies.
  b->parentView = view();
  b->parentViewID = view() ? view()->viewID : 0;
  b->isOriginal = isMine();
  b->OnSpawn();
  // The received speed is capped: a length of 20 still flies at 13.
  b->Throw(std::min(speed, kHandThrowStrength), 11.0f);
}

void PlayerWeaponManager::ThrowGrenadeAnimEventEnd() {
  CharacterAnimation* a = player_ ? player_->animation() : nullptr;
  // Repeated here so that the hand grenade goes away even if the release event did not run.
  if (a && a->grenade) a->grenade->SetActive(false);
  // There is no owner check, because ThrowGrenadeRPC set the flag and hid the gun on each peer,
  // and each has to undo that itself.
  throwing = false;
  HideCurrentGun(false);
}

// ---- inspect ---------------------------------------------------------------------------------

void PlayerWeaponManager::InspectWeapon() {
  // These conditions are tested on the owner only; InspectWeaponRPC just plays the animation on
  // the others.
  if (!isMine() || !player_ || !player_->IsAlive() || player_->isInCar) return;
  CharacterAnimation* a = player_->animation();
  if (!a || !a->animator) return;
  a->PlayWeaponInspect();
  if (net::NetView* v = view()) v->RPC(this, "InspectWeaponRPC", Target::Others);
}

void PlayerWeaponManager::InspectWeaponRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  if (CharacterAnimation* a = player_ ? player_->animation() : nullptr) a->PlayWeaponInspect();
}

}  // namespace roost
