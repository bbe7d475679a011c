#pragma once
// A character's weapons: every weapon of the catalogue under one container,
// one shown at a time; the hand grenades; and the remote calls of firing,
// reloading, switching, throwing and inspecting. It sits on the character's
// replicated object. Each call from the network is taken only from the
// character's owner (the relay's sender stamp), so another peer cannot fire,
// switch or throw for someone else.

#include <cstdint>
#include <string>
#include <vector>

#include "camera_input/control_contracts.h"
#include "character/character_contracts.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/mathf.h"

namespace roost {

namespace net {
struct CallInfo;
class NetView;
}  // namespace net
class BaseWeaponScript;
class CharacterMotor;
struct TPSCamSettings;

class PlayerWeaponManager : public Component,
                            public ICharacterWeapons,
                            public IWeaponControls,
                            public IWeaponSelection {
  ROOST_COMPONENT(PlayerWeaponManager)
 public:
  static void Describe(TypeBuilder<PlayerWeaponManager>& t);

  BaseWeaponScript* CurrentWeapon = nullptr;
  BaseWeaponScript* gun = nullptr;
  int CurrentWeaponIndex = 0;
  Event<> WeaponSwitched;
  // A weapon's icon or list changed (the weapon picker listens).
  Event<BaseWeaponScript*> WeaponIconChanged;
  Event<> WeaponListChanged;
  // The owner fired a shot (first-person recoil listens).
  Event<BaseWeaponScript*> ShotFired;
  std::vector<BaseWeaponScript*> BoughtWeapons;
  vec3 bulletTargetPoint{0.0f};
  GameObject* gunsContainer = nullptr;
  // Templates put under the container; empty: every weapon of the catalogue.
  std::vector<std::string> weaponTemplates;
  int grenadesCount = 0, smokeGrenadesCount = 0, molotovGrenadesCount = 0;
  int MAX_GRENADES = 3, MAX_SMOKE_GRENADES = 2, MAX_MOLOTOV_GRENADES = 2;
  std::vector<BaseWeaponScript*> buffedredGuns;
  std::string defaultBattleRoyaleGunId = "Pistol";
  double lastShootTime = -1000.0;
  int thrownGrenadeType = 2;
  bool throwing = false;

  CharacterMotor* player() const { return player_; }
  net::NetView* view() const;
  bool isMine() const;
  // Owned here and played by this peer's player, not a bot: its HUD and cameras.
  bool isLocalPlayer() const;

  // ---- selection ----
  void SelectWeapon(const std::string& weaponID) override;
  void SelectWeapon(int index);
  void SelectNextWeapon(int sign) override;
  void SelectWeaponById(int id) override;
  void AddWeapon(const std::string& gunId) override;
  bool FindedGrenade(int count, BulletType type) override;
  void OnRespawn() override;
  float WeaponIndexForAnimator() const;
  Transform* FirstBulletPivot() const;
  void ApplyMeleeAttack();
  // What the player may pick now, in the rack's order (see Offered).
  std::vector<BaseWeaponScript*> AllPlayerGuns() const;
  // Whether the picker, the wheel and the number keys offer this weapon: in
  // battle royale the ones found, elsewhere the ones the player bought (bots
  // and other peers' copies carry the whole rack).
  bool Offered(BaseWeaponScript* w) const;
  void EquipGun(const std::string& gunId);
  void EquipSelectedGun();
  void HideCurrentGun(bool hide);
  std::string SelectedGunId() const;
  int IndexOf(const BaseWeaponScript* w) const;

  // ---- firing (owner side; the character calls these) ----
  bool CanStartShoot() const override;
  void StartShooting(float holdStrength) override;
  void StartShoot() override { StartShooting(0.0f); }
  void StopShoot() override;
  void PushBullet() override;
  void SendPushBullet(const vec3& pos, const vec3& rot, float time);
  void SendThrowBullet(const vec3& pos, const vec3& rot, float strength);
  void SendReload();
  void ThrowGrenadeFor(int grenadeType) override;
  void InspectWeapon() override;
  bool IsAttackHeld() const;
  void OnShotFired(BaseWeaponScript& w);
  void OnWeaponShown(BaseWeaponScript& w);
  // The character's third-person presets with those of the weapon (distance
  // not 0) in place of the same mode's.
  std::vector<TPSCamSettings> CameraPresetsFor(const BaseWeaponScript& w) const;
  // Animation events, forwarded by the model's relay.
  void OnShootCycleEnded();
  void OnReloadFinished();
  void PlayReloadSound();
  void ThrowGrenadeAnimEvent();
  void ThrowGrenadeAnimEventEnd();

  // ---- remote calls ----
  void StartShootRPC(float strength, const net::CallInfo& info);
  void StopShootingRPC(const net::CallInfo& info);
  void PushBulletRPC(vec3 pos, vec3 rot, float timeSinceGameStart, const net::CallInfo& info);
  void ThrowBulletRPC(vec3 pos, vec3 rot, float strength, const net::CallInfo& info);
  void ReloadR(const net::CallInfo& info);
  void CreateWeaponRPC(uint8_t weaponId, const net::CallInfo& info);
  void ThrowGrenadeRPC(uint8_t grenadeType, const net::CallInfo& info);
  void ThrowGrenadeEvR(vec3 pos, vec3 dir, uint8_t grenadeType, const net::CallInfo& info);
  void InspectWeaponRPC(const net::CallInfo& info);

  // ---- what the character asks ----
  void ResetAmmoCount() override;
  bool OnFindAmmo() override;
  std::string CurrentGunId() const override;
  bool HasCurrentWeapon() const override { return CurrentWeapon != nullptr; }
  bool IsLoopShooting() const override;
  bool HasShootCycle() const override;
  bool IsReloading() const override;
  float AnimIndex() const override { return WeaponIndexForAnimator(); }

  // ---- the controls ----
  void StartShoot(float holdDuration) override;
  void StopShooting() override;
  void ThrowGrenade(int grenadeType) override;
  void Reload() override;
  void NextWeapon(int sign) override { SelectNextWeapon(sign); }
  void SelectWeaponAt(int index) override;
  void SetBulletTargetPoint(const vec3& point) override { bulletTargetPoint = point; }
  ShootBtnMode shootBtnMode() const override;
  Transform* FpsCameraPivot() override;
  float AutoshootAimDelay() const override;
  void OnCursorFindAim() override;
  void OnCursorLostAim() override;

  int GrenadeCount(BulletType type) const;

  void Awake() override;
  void Start() override;

 private:
  void BuildWeapons();
  void ShowWeapon(int index);
  void DoStartShoot(float strength);
  void DoStopShooting();
  void ShowGrenadeCounts() const;
  void ApplyCameraPresets(const BaseWeaponScript& w);
  CharacterMotor* player_ = nullptr;
  bool firing_ = false;  // between a fire start and its stop, on this peer
};

}  // namespace roost
