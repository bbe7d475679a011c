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
  // Two players may press for the same seat at once. The relay puts every
  // get-in into one order and the first in it has the seat on every peer:
  // ours takes the seat here at once and is checked again when the relay
  // hands it back; a get-in that comes before it there unseats us.
  if (!isMine()) return;
  pendingSeatViewId_ = carView->viewID;
  SeatOn(carView->viewID);
  if (net::NetView* v = view()) v->RPC("OnEnterCarRPC", Target::AllViaServer, carView->viewID);
}

void CharacterMotor::OnEnterCarRPC(int32_t carViewId, const CallInfo& info) {
  if (!info.fromOwner()) return;
  if (!isMine()) return SeatOn(carViewId);
  // Our own get-in back from the relay: still seated means it came first.
  if (pendingSeatViewId_ != carViewId) return;
  pendingSeatViewId_ = -1;
  if (!isInCar || mySittingCarViewId != carViewId) return;
  if (net::NetView* cv = net::NetworkService::For(context()).FindView(carViewId); cv && !cv->isMine())
    cv->RequestOwnership();  // a request of the loser's may have come after ours
}

CharacterMotor* CharacterMotor::SeatHolder(ISittableVehicle& car) {
  if (Transform* seat = car.PlayerPlacePivot())
    for (Transform* c : seat->children())
      if (auto* m = c->gameObject().GetComponent<CharacterMotor>()) return m;
  return nullptr;
}

void CharacterMotor::SeatOn(int32_t carViewId) {
  isInCar = true;
  net::NetView* carView = net::NetworkService::For(context()).FindView(carViewId);
  Component* component = nullptr;
  ISittableVehicle* car = carView ? VehicleOn(carView->gameObject(), component) : nullptr;
  // A seat someone else took first is not shared; only our own seat that
  // the relay has not confirmed yet gives way to a get-in it put first.
  if (car && car->IsTakenByOther(*this) && !isMine())
    if (CharacterMotor* holder = SeatHolder(*car);
        holder && holder != this && holder->isMine() && holder->pendingSeatViewId_ == carViewId) {
      holder->pendingSeatViewId_ = -1;
      holder->StandUp(carViewId);
    }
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
