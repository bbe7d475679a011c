#pragma once
// What every drivable thing shares: hit points owned by the vehicle's owner,
// one seat for a driver whose peer takes the vehicle over, an optional
// mounted gun whose fire goes through the vehicle's view, and the crash that
// throws the driver out and ends in the vehicle's network destruction.
// Each kind switches its own physics and picks its own remote-call targets.

#include <cstdint>

#include "character/character_contracts.h"
#include "core/damage_contracts.h"
#include "core/identifiers.h"
#include "core/shooting_contracts.h"
#include "match/hud_link.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/net/net_view.h"
#include "platform/net/remote_method.h"

namespace roost {

namespace net {
class NetView;
}
class BaseWeaponScript;
class CharacterMotor;
class Rigidbody;

class Vehicle : public Component, public IDestroyable, public ISittableVehicle, public IHudVehicle, public IShootable {
  ROOST_COMPONENT(Vehicle)
 public:
  static void Describe(TypeBuilder<Vehicle>& t);

  // Authored.
  VehicleType kind = VehicleType::Car;
  float maxHP = 100.0f;
  GameObject* seatObject = nullptr;  // the seat: a seated driver hangs under it
  GameObject* hudObject = nullptr;   // where the team label floats
  GameObject* fumeObject = nullptr;  // where fire and the explosion show
  int expPoints = 10;
  BaseWeaponScript* gunController = nullptr;

  bool isClone = false;
  bool isBusyByPlayer = false;
  bool crashed = false;
  Weak<CharacterMotor> myDriver;

  float hp() const { return hp_; }
  bool Alive() const { return hp_ > 0.0f; }
  bool IsMine() const;
  bool AreFreeForSitting();
  bool Shootable() const { return gunController != nullptr; }
  net::NetView* view() const;
  Rigidbody* body() const;
  bool hasFire() const { return fire_.get() != nullptr; }

  // IDestroyable: the attacker's peer asks the owner for the hit.
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float val) override;
  void ApplyDamageRPC(int32_t dmg, int32_t fromWhom, const net::CallInfo& info);
  void UpdateHp(float newVal, int32_t fromWho, const net::CallInfo& info);

  // ISittableVehicle.
  VehicleType vehicleType() const override { return kind; }
  bool IsFreeForSit() const override;
  void OnPlayerSitMe(CharacterMotor& character) override;
  void OnPlayerSitMeRPC(int32_t characterViewId) override;
  void OnPlayerLeaveMe(CharacterMotor& character) override;
  void SetDriver(CharacterMotor* character) override;
  Transform* PlayerPlacePivot() override { return playerPlacePivot; }
  bool IsTakenByOther(const CharacterMotor& character) const override;

  // IHudVehicle.
  int32_t HudViewId() const override;
  Transform* HudPivot() const override { return hudPivot; }
  MatchCharacter* HudDriver() const override;
  float HudHealth() const override { return hp_; }
  float HudMaxHealth() const override { return maxHP; }

  // IShootable: the mounted gun's fire, through the vehicle's view.
  void StartShoot(float holdStrength) override;
  void StopShooting() override;
  void PushBulletForRPC(const vec3& pos, const vec3& rot, float timeSinceGameStart) override;
  void StartShootRPC(const net::CallInfo& info);
  void StopShootRPC(const net::CallInfo& info);
  void PushBulletRPC(const vec3& pos, const vec3& rot, float time, const net::CallInfo& info);

  // The kind's parts.
  virtual void EnablePhysics(bool) {}
  virtual void OnOwnerTransfer(bool hasBecomeClone);
  virtual void DisablePhysics();
  void OnPlayerSitMeNet(int32_t characterViewId, const net::CallInfo& info);
  void OnPlayerLeaveMeRPC(const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 protected:
  // The kind's answers to the seat and damage calls.
  virtual net::Target SeatTarget() const { return net::Target::All; }
  virtual bool ShowsTeamIndicator() const { return true; }
  virtual bool HasFire() const { return true; }
  virtual void OnSeated(CharacterMotor* driver) { (void)driver; }
  virtual Sequence LeaveSequence();
  virtual Sequence CrashSequence();
  virtual void OnHpShown() {}
  virtual void OnStarted() {}

  void IgnoreDriver(CharacterMotor& driver, bool ignore);
  void CreateTeamIndicator();
  void RemoveTeamIndicator();
  void FireMountedGun();
  // Destroy the vehicle everywhere (its owner only).
  void DestroyEverywhere();

  float hp_ = 0.0f;
  Transform* playerPlacePivot = nullptr;
  Transform* hudPivot = nullptr;
  Transform* FumePivot = nullptr;
  int32_t driverActor_ = -1;  // whose peer seated the driver: the only one who may unseat it
  bool indicator_ = false;
  double ownershipAsked_ = -1.0;
  Weak<GameObject> fire_;

 private:
  Sequence StartRoutine();
};

}  // namespace roost
