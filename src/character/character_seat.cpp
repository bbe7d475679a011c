// CharacterMotor in vehicles and in the air: the seat calls, jet flight on
// every peer, and the bodyguard it calls.

#include "character/character_contracts.h"
#include "character/character_input_controller.h"
#include "character/character_motor.h"
#include "character/jet_pack.h"
#include "character/player_clothing_manager.h"
#include "core/data_model.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/character_controller.h"

namespace roost {

using net::CallInfo;
using net::Target;

namespace {
ISittableVehicle* VehicleOn(GameObject& g, Component*& component) {
  for (auto& c : g.components())
    if (auto* v = dynamic_cast<ISittableVehicle*>(c.get()); v && !c->destroyed()) {
      component = c.get();
      return v;
    }
  return nullptr;
}
}  // namespace

void CharacterMotor::OnEnterCar(ISittableVehicle& car) {
  auto* component = dynamic_cast<Component*>(&car);
  net::NetView* carView = component ? component->gameObject().GetComponentInParent<net::NetView>() : nullptr;
  if (!carView) return;
  if (isMine()) {
    SetNoclipMode(false);
    if (!carView->isMine()) carView->RequestOwnership();
    mySittingCarViewId = carView->viewID;
  }
  if (net::NetView* v = view()) v->RPC("OnEnterCarRPC", Target::All, carView->viewID);
}

void CharacterMotor::OnEnterCarRPC(int32_t carViewId, const CallInfo& info) {
  if (!info.fromOwner()) return;
  SeatOn(carViewId);
}

void CharacterMotor::SeatOn(int32_t carViewId) {
  isInCar = true;
  net::NetView* carView = net::NetworkService::For(context()).FindView(carViewId);
  Component* component = nullptr;
  ISittableVehicle* car = carView ? VehicleOn(carView->gameObject(), component) : nullptr;
  // A seat someone else took first is not shared.
  if (car && car->IsTakenByOther(*this)) {
    isInCar = false;
    if (isMine()) mySittingCarViewId = -1;
    return;
  }
  if (car) {
    transform().SetParent(&carView->transform());
    if (isMine())
      car->OnPlayerSitMe(*this);
    else
      car->OnPlayerSitMeRPC(ViewId());
    if (Transform* seat = car->PlayerPlacePivot()) {
      transform().SetParent(seat, false);
      transform().SetLocalPosition(vec3(0.0f));
    } else {
      transform().SetLocalPosition(vec3(0.0f));
    }
    if (CharacterInputController* in = input()) in->Disable();
    if (CharacterController* cc = capsule()) cc->SetEnabled(false);
    car->SetDriver(this);
    transform().SetLocalRotation(mathf::kIdentity);
    myCar = component;
    // Both wings are on the controls: the weapon in hand is put away while
    // seated, on every peer.
    ShowHeldWeapon(false);
    PlayerSitCar.Raise(component);
  }
  if (shadowObject) shadowObject->SetActive(false);
}

void CharacterMotor::OnLeaveCar(ISittableVehicle& car) {
  auto* component = dynamic_cast<Component*>(&car);
  net::NetView* carView = component ? component->gameObject().GetComponentInParent<net::NetView>() : nullptr;
  if (net::NetView* v = view()) v->RPC("OnLeaveCarRPC", Target::All, carView ? carView->viewID : -1);
}

void CharacterMotor::OnLeaveCarRPC(int32_t carViewId, const CallInfo& info) {
  if (!info.fromOwner()) return;
  StandUp(carViewId);
}

void CharacterMotor::ShowHeldWeapon(bool show) {
  if (PlayerClothingManager* wear = clothing(); wear && wear->gunsContainer) wear->gunsContainer->SetActive(show);
}

void CharacterMotor::StandUp(int32_t carViewId) {
  isInCar = false;
  mySittingCarViewId = -1;
  net::NetView* carView = net::NetworkService::For(context()).FindView(carViewId);
  Component* component = nullptr;
  ISittableVehicle* car = carView ? VehicleOn(carView->gameObject(), component) : nullptr;
  if (car) {
    PlayerLeaveCar.Raise(component);
    if (isMine()) {
      car->OnPlayerLeaveMe(*this);
      if (CharacterInputController* in = input()) in->Enable();
      const Transform& ct = carView->transform();
      transform().SetParent(nullptr);
      transform().SetPositionAndRotation(ct.position() + vec3(0, 2, 0), mathf::Euler(0, ct.eulerAngles().y, 0));
    }
    car->SetDriver(nullptr);
  }
  transform().SetParent(nullptr);
  ShowHeldWeapon(true);
  const vec3 e = transform().eulerAngles();
  transform().SetEulerAngles(vec3(0, e.y, 0));
  // A leave heard after the death does not stand the body back up.
  if (CharacterController* cc = capsule(); cc && IsAlive()) {
    cc->SetEnabled(true);
    cc->detectCollisions = !isNoclipMode;
  }
}

// ---- jet flight ----------------------------------------------------------------------

void CharacterMotor::OnStartJetFlying() {
  isJetFlying = true;
  if (myJetPack) myJetPack->StartEngine();
  if (isMine())
    if (net::NetView* v = view()) v->RPC("OnStartJetFlyingRPC", Target::Others);
}

void CharacterMotor::OnStopJetFlying() {
  isJetFlying = false;
  if (myJetPack) myJetPack->StopEngine();
  if (isMine())
    if (net::NetView* v = view()) v->RPC("OnStopJetFlyingRPC", Target::Others);
}

void CharacterMotor::OnStartJetFlyingRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isJetFlying = true;
  if (myJetPack) myJetPack->StartEngine();
}

void CharacterMotor::OnStopJetFlyingRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isJetFlying = false;
  if (myJetPack) myJetPack->StopEngine();
}

// ---- bodyguard ---------------------------------------------------------------------------

void CharacterMotor::CallBodyguard(const std::string& guardId) {
  DataModel* dm = DataModel::instance();
  const std::string name = dm ? dm->GetGuardTemplateName(guardId) : std::string();
  if (name.empty()) return;
  const Transform& t = transform();
  const vec3 at = t.position() + t.forward() * 3.0f - t.right() * 2.0f;
  GameObject* g = net::NetworkService::For(context()).Instantiate(name, at, t.rotation());
  if (!g) return;
  myBodyguard = g;
  for (auto& c : g->components())
    if (auto* guard = dynamic_cast<IBodyguard*>(c.get())) guard->SetOwner(this);
}

void CharacterMotor::DestroyCurrentBodyguard() {
  if (GameObject* g = myBodyguard.get()) net::NetworkService::For(context()).Destroy(g);
  myBodyguard = nullptr;
}

}  // namespace roost
