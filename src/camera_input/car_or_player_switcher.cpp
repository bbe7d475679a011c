/*
 * Chooses which camera shows the own player and moves the view between first person, third person,
 * vehicles and the killer. Nearly every change goes through Activate, which ends sniper mode,
 * disables the other cameras and records the new one in active_. thirdPerson_ holds the view used
 * on foot, and wasTPSBeforeVehicle keeps it through a ride. Death, respawn, leaving a vehicle and
 * continued play arrive as events subscribed in Awake, and the controls host is told when sniper,
 * vehicle or on-foot mode begins.
 */
#include "camera_input/car_or_player_switcher.h"

#include "camera_input/base_camera.h"
#include "camera_input/control_contracts.h"
#include "camera_input/fps_camera.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/killer_camera.h"
#include "camera_input/tps_camera.h"
#include "character/character_contracts.h"
#include "character/character_motor.h"
#include "character/player_clothing_manager.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"

namespace roost {

ROOST_COMPONENT_IMPL(BaseCamera)
ROOST_COMPONENT_IMPL(CarOrPlayerSwitcher)

void CarOrPlayerSwitcher::Describe(TypeBuilder<CarOrPlayerSwitcher>& t) {
  t.Field("fpsCamera", &CarOrPlayerSwitcher::fpsCamera)
      .Field("tpsCamera", &CarOrPlayerSwitcher::tpsCamera)
      .Field("killerCamera", &CarOrPlayerSwitcher::killerCamera)
      .Field("carCamera", &CarOrPlayerSwitcher::carCamera)
      .Field("heliCamera", &CarOrPlayerSwitcher::heliCamera)
      .Field("horseCamera", &CarOrPlayerSwitcher::horseCamera)
      .Method("TottleCameras", &CarOrPlayerSwitcher::TottleCameras)
      .Method("ToggleSniperMode", &CarOrPlayerSwitcher::ToggleSniperMode)
      .Method("EnterCar", &CarOrPlayerSwitcher::EnterCar)
      .Method("GetOutFromCar", &CarOrPlayerSwitcher::GetOutFromCar);
}

namespace {

// Null before the game controller or the own player exists, or if that player is not a
// CharacterMotor, so callers must check.
CharacterMotor* LocalPlayer(Context& ctx) {
  GameController* gc = GameController::instance(ctx);
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

// The object of the attacker that killed the character: its killer's
// character, or null after a fall or a bot's hit.
GameObject* KillerOf(CharacterMotor* m) {
  // Ids of 0 or below are not looked up. A view that is gone, or whose object is no character,
  // also gives null, and the killer camera then falls back to the own character.
  if (!m || m->lastKillerId <= 0) return nullptr;
  net::NetView* v = net::NetworkService::For(m->context()).FindView(m->lastKillerId);
  return v && v->gameObject().GetComponent<MatchCharacter>() ? &v->gameObject() : nullptr;
}

IControlsHost* Host() {
  GameInputController* in = GameInputController::instance();
  return in ? in->host : nullptr;
}

}  // namespace

CarOrPlayerSwitcher* CarOrPlayerSwitcher::instance(Context& ctx) { return Instance<CarOrPlayerSwitcher>::Get(ctx); }

void CarOrPlayerSwitcher::Awake() {
  Instance<CarOrPlayerSwitcher>::Set(this);
  // Only the camera in use runs; first person comes up first.
  if (tpsCamera) tpsCamera->SetEnabled(false);
  if (killerCamera) killerCamera->SetEnabled(false);
  for (BaseCamera* c : {carCamera, heliCamera, horseCamera})
    if (c) c->SetEnabled(false);
  // Only recorded here, not enabled: the first-person camera has to be running already.
  active_ = fpsCamera;
  auto& ev = GameController::events();
  killedSub_ = ev.OurPlayerKilled.Add([this] { OnOurPlayerDied(KillerOf(LocalPlayer(context()))); });
  continueSub_ = ev.ContinueMatch.Add([this] { OnContinueMatch(); });
  // Sniper mode, its overlay and its narrow view end with the cycle.
  finishSub_ = ev.MatchFinidhed.Add([this] { ExitSniperMode(); });
  // These two events belong to the character and not to the match, so they are hooked up whenever
  // an own player is created.
  createdSub_ = ev.OurPlayerCreated.Add([this](MatchCharacter* c) {
    if (auto* m = dynamic_cast<CharacterMotor*>(c)) {
      m->PlayerRespawned.Add([this](CharacterMotor*) { OnOurPlayerRespawned(); });
      m->PlayerLeaveCar.Add([this](Component*) { OnOurPlayerLeftVehicle(); });
    }
  });
}

void CarOrPlayerSwitcher::Start() {}

void CarOrPlayerSwitcher::OnDestroy() {
  // The handlers capture this, and the events do not belong to the switcher, so they must be
  // removed before it goes.
  auto& ev = GameController::events();
  ev.OurPlayerKilled.Remove(killedSub_);
  ev.ContinueMatch.Remove(continueSub_);
  ev.MatchFinidhed.Remove(finishSub_);
  ev.OurPlayerCreated.Remove(createdSub_);
  Instance<CarOrPlayerSwitcher>::Clear(this);
}

BaseCamera* CarOrPlayerSwitcher::footCamera() const {
  return thirdPerson_ ? static_cast<BaseCamera*>(tpsCamera) : static_cast<BaseCamera*>(fpsCamera);
}

// Sniper mode ends first, while the camera that was zoomed is still the active one.
// BaseCamera::Disable does nothing by itself, so a camera stops running only if its class
// overrides it. A null camera leaves none active.
void CarOrPlayerSwitcher::Activate(BaseCamera* cam) {
  ExitSniperMode();
  for (BaseCamera* c : {static_cast<BaseCamera*>(fpsCamera), static_cast<BaseCamera*>(tpsCamera),
                        static_cast<BaseCamera*>(killerCamera), carCamera, heliCamera, horseCamera})
    if (c && c != cam && c->enabled()) c->Disable();
  active_ = cam;
  if (cam) cam->Enable();
}

void CarOrPlayerSwitcher::TottleCameras() {
  CharacterMotor* m = LocalPlayer(context());
  // Ignored while dead or seated, since switching would take the view from the killer or vehicle
  // camera.
  if (!m || !m->IsAlive() || m->isInCar) return;
  thirdPerson_ = !thirdPerson_;
  Activate(footCamera());
  ShowOwnHead(*m);
}

void CarOrPlayerSwitcher::ShowOwnHead(CharacterMotor& m) const {
  // The own head is hidden in first person only, so it does not fill the view.
  if (PlayerClothingManager* wear = m.clothing()) {
    thirdPerson_ ? wear->ShowHead() : wear->HideHead();
    wear->ShowOwnBody(thirdPerson_);
  }
}

void CarOrPlayerSwitcher::ToggleSniperMode() {
  BaseCamera* cam = active_.get();
  // The killer camera has no sniper mode, and without an active camera there is nothing to zoom.
  if (!cam || cam == killerCamera) return;
  sniper_ = !sniper_;
  if (cam == fpsCamera && fpsCamera) fpsCamera->EnterSniperMode(sniper_);
  if (cam == tpsCamera && tpsCamera) sniper_ ? tpsCamera->EnterSniperMode() : tpsCamera->ExitSniperMode();
  if (IControlsHost* h = Host()) h->OnEnterSniperMode(sniper_);
}

void CarOrPlayerSwitcher::ExitSniperMode() {
  // Activate calls this on every switch; the early return keeps the controls host from being told
  // of an end to a mode that was not on.
  if (!sniper_) return;
  sniper_ = false;
  if (fpsCamera) fpsCamera->EnterSniperMode(false);
  if (tpsCamera) tpsCamera->ExitSniperMode();
  if (IControlsHost* h = Host()) h->OnEnterSniperMode(false);
}

void CarOrPlayerSwitcher::EnterCar() {
  CharacterMotor* m = LocalPlayer(context());
  if (!m || m->isInCar || !m->IsAlive()) return;
  auto* car = dynamic_cast<ISittableVehicle*>(m->myCar.get());
  if (!car || !car->IsFreeForSit()) return;
  // The vehicle last offered may have been left far behind.
  Component* carComponent = m->myCar.get();
  // myCar can still name a vehicle the player has walked away from, so being free is not enough:
  // it must also lie within kEnterReach.
  if (mathf::Distance(carComponent->transform().position(), m->transform().position()) > kEnterReach) return;
  ExitSniperMode();
  // Saved before boarding because the fallback below may set thirdPerson_ to true. A player who
  // boarded in first person saves false, rides in third person if the vehicle has no camera, and
  // gets first person back on leaving.
  wasTPSBeforeVehicle = thirdPerson_;
  if (PlayerClothingManager* wear = m->clothing()) wear->ShowHead();
  m->OnEnterCar(*car);
  if (!m->isInCar) return;  // someone else sat there first
  BaseCamera* cam = nullptr;
  Transform* follow = car->CameraPivot() ? car->CameraPivot() : &carComponent->transform();
  switch (car->vehicleType()) {
    case VehicleType::Heli: cam = heliCamera; break;
    case VehicleType::Horse: cam = horseCamera; break;
    // A plane is chased like a car, pitching with it.
    case VehicleType::Plane: cam = carCamera; break;
    case VehicleType::Car:
    case VehicleType::Moto: cam = carCamera; break;
  }
  if (cam) {
    // The target is set before the camera is enabled, so it does not start on an earlier vehicle.
    cam->SetTarget(follow);
    Activate(cam);
  } else {
    // No camera for this kind yet: the third-person one follows the rider.
    thirdPerson_ = true;
    Activate(footCamera());
  }
  if (IControlsHost* h = Host()) h->OnEnterVehicleMode(car->vehicleType());
}

// Only asks the character to leave. The view changes in OnOurPlayerLeftVehicle when PlayerLeaveCar
// fires, so other ways of leaving that raise the event take the same path.
void CarOrPlayerSwitcher::GetOutFromCar() {
  CharacterMotor* m = LocalPlayer(context());
  if (!m || !m->isInCar) return;
  if (auto* car = dynamic_cast<ISittableVehicle*>(m->myCar.get())) m->OnLeaveCar(*car);
}

void CarOrPlayerSwitcher::OnOurPlayerLeftVehicle() {
  thirdPerson_ = wasTPSBeforeVehicle;
  CharacterMotor* m = LocalPlayer(context());
  // A death's own camera takes over right after; only the controls change.
  if (m && m->IsAlive()) {
    Activate(footCamera());
    ShowOwnHead(*m);
  } else {
    for (BaseCamera* c : {carCamera, heliCamera, horseCamera})
      if (c && c->enabled()) c->Disable();
  }
  if (IControlsHost* h = Host()) h->OnEnterPlayerMode();
}

void CarOrPlayerSwitcher::OnOurPlayerDied(GameObject* killer) {
  // Comes before the camera check, so the controls are let go even in a scene without a killer
  // camera.
  if (GameInputController* in = GameInputController::instance()) in->StopAll();
  if (!killerCamera) return;
  CharacterMotor* m = LocalPlayer(context());
  Activate(killerCamera);
  Transform* t = killer ? &killer->transform() : (m ? &m->transform() : nullptr);
  killerCamera->SetTarget(t);
}

void CarOrPlayerSwitcher::ActivateKillercamera(Transform* target) {
  if (!killerCamera) return;
  Activate(killerCamera);
  killerCamera->SetTarget(target);
}

void CarOrPlayerSwitcher::DisableKillerCamera(bool) {
  CharacterMotor* m = LocalPlayer(context());
  // Read before Respawn, because the respawn event can run OnOurPlayerRespawned, which replaces
  // active_. thirdPerson_ is cleared beforehand for the same reason: that handler then picks the
  // first-person camera.
  const bool watching = killerCamera && active_.get() == killerCamera;
  if (watching) thirdPerson_ = false;
  if (m) m->Respawn();
  if (!watching) return;
  // Needed only when the respawn did not already switch the view, for example because there was no
  // player to respawn.
  if (active_.get() == killerCamera) Activate(fpsCamera);
  if (m) ShowOwnHead(*m);
}

void CarOrPlayerSwitcher::OnOurPlayerRespawned() {
  // A respawn changes the view only if the killer camera has it. The null check matters when
  // neither is set, since two nulls would compare equal.
  if (active_.get() != killerCamera || !killerCamera) return;
  Activate(footCamera());
}

void CarOrPlayerSwitcher::OnContinueMatch() {
  // Play goes on after a cycle: the on-foot camera the cycle's end let go of
  // takes the view again (a seated player keeps the vehicle's camera).
  CharacterMotor* m = LocalPlayer(context());
  if (m && m->isInCar) return;
  // The on-foot choice in thirdPerson_ still holds, so the player returns to the same view; this
  // also takes over from the killer camera if the cycle ended during a death.
  Activate(footCamera());
  if (m) ShowOwnHead(*m);
}

}  // namespace roost
