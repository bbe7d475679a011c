#include "vehicles/vehicle.h"

#include <cmath>

#include "camera_input/car_or_player_switcher.h"
#include "character/character_motor.h"
#include "character/damage.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

using net::CallInfo;
using net::Target;

ROOST_COMPONENT_IMPL(Vehicle)

void Vehicle::Describe(TypeBuilder<Vehicle>& t) {
  t.Field("vehicleType", &Vehicle::kind)
      .Field("maxHP", &Vehicle::maxHP)
      .Field("PlayerPlacePivot", &Vehicle::seatObject)
      .Field("hudPivot", &Vehicle::hudObject)
      .Field("FumePivot", &Vehicle::fumeObject)
      .Field("expPoints", &Vehicle::expPoints)
      .Field("gunController", &Vehicle::gunController)
      .Method("DisablePhysics", &Vehicle::DisablePhysics)
      .Method("FireMountedGun", &Vehicle::FireMountedGun)
      .Rpc("ApplyDamageRPC", &Vehicle::ApplyDamageRPC)
      .Rpc("UpdateHp", &Vehicle::UpdateHp)
      .Rpc("OnPlayerSitMeRPC", &Vehicle::OnPlayerSitMeNet)
      .Rpc("OnPlayerLeaveMeRPC", &Vehicle::OnPlayerLeaveMeRPC)
      .Rpc("StartShootRPC", &Vehicle::StartShootRPC)
      .Rpc("StopShootRPC", &Vehicle::StopShootRPC)
      .Rpc("PushBulletRPC", &Vehicle::PushBulletRPC);
}

namespace {

CharacterMotor* CharacterOfView(Context& ctx, int32_t viewId) {
  if (viewId <= 0) return nullptr;
  net::NetView* v = net::NetworkService::For(ctx).FindView(viewId);
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}

}  // namespace

net::NetView* Vehicle::view() const { return gameObject().GetComponent<net::NetView>(); }
Rigidbody* Vehicle::body() const { return gameObject().GetComponent<Rigidbody>(); }

bool Vehicle::IsMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}

void Vehicle::Awake() {
  playerPlacePivot = seatObject ? &seatObject->transform() : nullptr;
  hudPivot = hudObject ? &hudObject->transform() : nullptr;
  FumePivot = fumeObject ? &fumeObject->transform() : nullptr;
  if (!gameObject().GetComponent<DamageReciver2>()) gameObject().AddComponent<DamageReciver2>();
  if (gunController) {
    gunController->shootRPCDelegate = this;
    gunController->ownerView = view();
  }
}

void Vehicle::Start() { StartSequence(StartRoutine()); }

Sequence Vehicle::StartRoutine() {
  hp_ = maxHP;
  isClone = !IsMine();
  co_await NextFrame{};
  OnStarted();
}

void Vehicle::OnDestroy() {
  RemoveTeamIndicator();
  if (GameObject* f = fire_.get()) context().Destroy(f);
}

// ---- seat ------------------------------------------------------------------------------

bool Vehicle::IsFreeForSit() const {
  const bool empty = !playerPlacePivot || playerPlacePivot->childCount() == 0;
  return hp_ > 0.0f && empty && !myDriver.get();
}

bool Vehicle::AreFreeForSitting() {
  isBusyByPlayer = playerPlacePivot && playerPlacePivot->childCount() > 0;
  return IsFreeForSit();
}

bool Vehicle::IsTakenByOther(const CharacterMotor& character) const {
  CharacterMotor* d = myDriver.get();
  if (d && d != &character) return true;
  if (playerPlacePivot)
    for (Transform* c : playerPlacePivot->children())
      if (c->gameObject().GetComponent<CharacterMotor>() != &character) return true;
  return false;
}

void Vehicle::IgnoreDriver(CharacterMotor& driver, bool ignore) {
  // The rider's own colliders sit inside the vehicle's: left touching, they
  // would push the vehicle out from under its seat.
  PhysicsWorld& world = PhysicsWorld::Of(context());
  const auto mine = gameObject().GetComponentsInChildren<Collider>(true);
  for (Collider* d : driver.gameObject().GetComponentsInChildren<Collider>(true))
    for (Collider* v : mine)
      if (&v->gameObject().transform() != &d->gameObject().transform()) world.IgnoreCollision(d, v, ignore);
}

void Vehicle::SetDriver(CharacterMotor* character) {
  if (CharacterMotor* old = myDriver.get(); old && old != character) IgnoreDriver(*old, false);
  myDriver = character;
  if (!character) isBusyByPlayer = playerPlacePivot && playerPlacePivot->childCount() > 0;
}

void Vehicle::OnPlayerSitMe(CharacterMotor& character) {
  OnPlayerSitMeRPC(character.ViewId());
  const Target others = SeatTarget() == Target::AllBuffered ? Target::OthersBuffered : Target::Others;
  if (net::NetView* v = view()) v->RPC(this, "OnPlayerSitMeRPC", others, character.ViewId());
}

void Vehicle::OnPlayerSitMeNet(int32_t characterViewId, const CallInfo& info) {
  // Only the peer that plays the named character seats it, and only once
  // the character's own get-in has seated it here: which of two drivers
  // has the seat is settled by the get-in calls' order, and a sit call
  // that overtook them must not decide it.
  net::NetView* cv = net::NetworkService::For(context()).FindView(characterViewId);
  if (!cv || cv->owner() != info.sender) return;
  if (!myDriver.get() || myDriver.get() != cv->gameObject().GetComponent<CharacterMotor>()) return;
  OnPlayerSitMeRPC(characterViewId);
}

void Vehicle::OnPlayerSitMeRPC(int32_t characterViewId) {
  CharacterMotor* driver = CharacterOfView(context(), characterViewId);
  if (!driver) return;  // the driver left already
  if (IsTakenByOther(*driver)) return;
  if (net::NetView* cv = driver->gameObject().GetComponent<net::NetView>()) driverActor_ = cv->owner();
  // Everyone but the driver sees who drives (the driver's peer rarely owns
  // the vehicle yet when it sits, and would label its own car).
  if (ShowsTeamIndicator() && !driver->isMine()) CreateTeamIndicator();
  IgnoreDriver(*driver, true);
  myDriver = driver;
  OnSeated(driver);
  isBusyByPlayer = true;
}

void Vehicle::OnPlayerLeaveMe(CharacterMotor&) {
  if (!IsMine()) RemoveTeamIndicator();
  if (net::NetView* v = view()) v->RPC("OnPlayerLeaveMeRPC", SeatTarget());
}

void Vehicle::OnPlayerLeaveMeRPC(const CallInfo& info) {
  // Only the peer whose character sat here lets it go.
  if (driverActor_ < 0 || info.sender != driverActor_) return;
  driverActor_ = -1;
  StartSequence(LeaveSequence());
}

Sequence Vehicle::LeaveSequence() {
  isBusyByPlayer = false;
  RemoveTeamIndicator();
  co_return;
}

void Vehicle::LateUpdate() {
  // A driver whose vehicle is not its peer's asks for it again: of two
  // players who pressed for the seat at once, the one left standing may
  // have had its request for the vehicle answered after the driver's.
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer && d->isMine() && !IsMine()) {
    const double now = context().time().time;
    if (now - ownershipAsked_ > 0.5) {
      ownershipAsked_ = now;
      if (net::NetView* v = view()) v->RequestOwnership();
    }
  }
  // The seat carries the driver: the car may be moved by the stream or by
  // physics after the character's own update.
  if (!playerPlacePivot) return;
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer)
    d->transform().SetPositionAndRotation(playerPlacePivot->position(), playerPlacePivot->rotation());
}

void Vehicle::OnOwnerTransfer(bool hasBecomeClone) {
  if (hasBecomeClone) {
    EnablePhysics(false);
    return;
  }
  // Back with the driver who sits here (it had gone to someone who pressed
  // for the seat at the same moment): the driver drives it again.
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer && d->isMine()) EnablePhysics(true);
}

void Vehicle::DisablePhysics() {
  if (!isBusyByPlayer) EnablePhysics(false);
}

// ---- damage ----------------------------------------------------------------------------

void Vehicle::ApplyDamage(float val, int32_t fromWhom) {
  net::NetView* v = view();
  if (!v || hp_ <= 0.0f || !std::isfinite(val)) return;
  // Truncated toward zero: a graze of 0.9 leaves the vehicle as it was.
  v->RPC("ApplyDamageRPC", Target::All, static_cast<int32_t>(val), fromWhom);
}

void Vehicle::ApplyHeal(float val) {
  if (std::isfinite(val) && val > 0.0f) hp_ += val;
}

void Vehicle::ApplyDamageRPC(int32_t dmg, int32_t fromWhom, const CallInfo&) {
  if (!IsMine() || dmg < 0) return;
  if (hp_ == 0.0f) return;
  hp_ = std::max(0.0f, hp_ - static_cast<float>(dmg));
  if (crashed) return;
  if (net::NetView* v = view()) v->RPC("UpdateHp", SeatTarget(), hp_, fromWhom);
}

void Vehicle::UpdateHp(float newVal, int32_t fromWho, const CallInfo& info) {
  if (!info.fromOwner() || !std::isfinite(newVal) || crashed) return;
  hp_ = std::max(0.0f, newVal);
  if (hp_ == 0.0f) {
    crashed = true;
    // Only a character that exists and plays here earns the destruction.
    if (CharacterMotor* killer = CharacterOfView(context(), fromWho); killer && killer->isMine())
      killer->AddExp(expPoints);
    StartSequence(CrashSequence());
  } else if (HasFire() && hp_ <= 0.3f * maxHP && !fire_.get()) {
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance(); pool && !pool->carFire.empty()) {
      Transform* at = FumePivot ? FumePivot : &transform();
      if (GameObject* f = context().Instantiate(pool->carFire, at->position(), at->rotation())) {
        f->transform().SetParent(at, true);
        fire_ = f;
      }
    }
  }
  OnHpShown();
}

Sequence Vehicle::CrashSequence() {
  crashed = true;
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer) {
    // The driver is thrown out alive through the usual way out.
    if (d->isMine())
      if (CarOrPlayerSwitcher* s = CarOrPlayerSwitcher::instance(context())) s->GetOutFromCar();
  }
  RemoveTeamIndicator();
  co_await NextFrame{};
  Transform* at = FumePivot ? FumePivot : &transform();
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance(); pool && !pool->carExplosion.empty())
    pool->ShowEffect(pool->carExplosion, at->position(), at->rotation(), 3.0f);
  if (IsMine())
    if (Rigidbody* rb = body()) rb->AddTorque(vec3(0, 160, 0), ForceMode::Impulse);
  co_await WaitSeconds{2.7f};
  DestroyEverywhere();
}

void Vehicle::DestroyEverywhere() {
  if (IsMine()) net::NetworkService::For(context()).Destroy(&gameObject());
}

// ---- team indicator ---------------------------------------------------------------------

int32_t Vehicle::HudViewId() const {
  net::NetView* v = view();
  return v ? v->viewID : 0;
}

MatchCharacter* Vehicle::HudDriver() const { return myDriver.get(); }

void Vehicle::CreateTeamIndicator() {
  if (indicator_) return;
  if (IHudOverlays* o = HudLink::Of(context()).overlays) {
    o->CreateCarTeamIndicator(*this);
    indicator_ = true;
  }
}

void Vehicle::RemoveTeamIndicator() {
  if (!indicator_) return;
  indicator_ = false;
  if (IHudOverlays* o = HudLink::Of(context()).overlays) o->RemoveCarTeamIndicator(*this);
}

// ---- mounted gun ----------------------------------------------------------------------------

void Vehicle::StartShoot(float) {
  if (net::NetView* v = view(); v && gunController) v->RPC("StartShootRPC", Target::All);
}

void Vehicle::StopShooting() {
  if (net::NetView* v = view(); v && gunController) v->RPC("StopShootRPC", Target::All);
}

void Vehicle::PushBulletForRPC(const vec3& pos, const vec3& rot, float time) {
  if (net::NetView* v = view()) v->RPC("PushBulletRPC", Target::All, pos, rot, time);
}

void Vehicle::StartShootRPC(const CallInfo& info) {
  if (!gunController || info.sender != driverActor_) return;
  gunController->StartShooting(0.0f);
  // A mounted gun has no hands to pace it: the owner's vehicle fires it at
  // its rate.
  if (IsMine() && !IsInvoking("FireMountedGun")) {
    const GunInfo* g = gunController->gunInfo();
    const float rate = g && g->firerate() > 0.0f ? g->firerate() : 2.0f;
    InvokeRepeating("FireMountedGun", 0.0f, 1.0f / rate);
  }
}

void Vehicle::StopShootRPC(const CallInfo& info) {
  if (!gunController || info.sender != driverActor_) return;
  gunController->StopShooting();
  CancelInvoke("FireMountedGun");
}

void Vehicle::FireMountedGun() {
  if (!gunController || crashed || !isBusyByPlayer) {
    CancelInvoke("FireMountedGun");
    return;
  }
  gunController->PushBullet();
}

void Vehicle::PushBulletRPC(const vec3& pos, const vec3& rot, float time, const CallInfo& info) {
  if (!gunController || !info.fromOwner()) return;
  gunController->ShootFromRPC(pos, rot, time);
}

}  // namespace roost
