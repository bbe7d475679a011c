/*
 * Merges touch buttons, keys, mouse and gamepad into drive commands and writes them every Update
 * to the car the local player sits in. When that car changes, the old one is released first and
 * the values start again from zero. The shooting_ flag pairs a started burst with one stop,
 * whichever input ends it, and the end of the match stops everything too.
 */
#include "vehicles/car_input_controller.h"

#include <algorithm>

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "vehicles/car_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(CarInputController)

void CarInputController::Describe(TypeBuilder<CarInputController>& t) {
  t.Field("shootBtn", &CarInputController::shootBtn);
  t.Method("OnAccelDown", &CarInputController::OnAccelDown)
      .Method("OnAccelUp", &CarInputController::OnAccelUp)
      .Method("OnBrakeDown", &CarInputController::OnBrakeDown)
      .Method("OnBrakeUp", &CarInputController::OnBrakeUp)
      .Method("OnLeftDown", &CarInputController::OnLeftDown)
      .Method("OnLeftUp", &CarInputController::OnLeftUp)
      .Method("OnRightDown", &CarInputController::OnRightDown)
      .Method("OnRightUp", &CarInputController::OnRightUp)
      // Named apart from the on-foot fire button's calls, which reach the
      // same canvas object.
      .Method("CarShootBtnDown", &CarInputController::ShootBtnDown)
      .Method("CarShootBtnUp", &CarInputController::ShootBtnUp)
      .Method("StopAllActions", &CarInputController::StopAllActions);
}

void CarInputController::Awake() {
  finishSub_ = GameController::events().MatchFinidhed.Add([this] { StopAllActions(); });
}

// The handler captures this, so it has to go before the object does, or the next match end would
// call into a destroyed component.
void CarInputController::OnDestroy() { GameController::events().MatchFinidhed.Remove(finishSub_); }

CarController* CarInputController::LocalCar() const {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  if (!m || !m->isInCar) return nullptr;
  // Another kind of vehicle fails the cast and gives null, which Update treats as not sitting in a
  // car.
  return dynamic_cast<CarController*>(m->myCar.get());
}

void CarInputController::Update() {
  CarController* car = LocalCar();
  if (car != carController) {
    // StopAllActions works on carController, so it must run before the pointer is replaced;
    // otherwise the stop would reach the new car and the old one would go on shooting.
    if (carController) StopAllActions();
    carController = car;
    accel = brake = steer = ebrake = 0.0f;
    if (shootBtn) shootBtn->SetActive(car && car->Shootable());
  }
  if (!car) return;
  if (car->Alive()) ReadKeysAndPad(*car);
  // With neither gas nor brake the hand brake is raised to at least kRestingBrake; a stronger pull
  // from the key or pad is kept.
  ebrake = std::max(ebrake, accel == 0.0f && brake == 0.0f ? kRestingBrake : 0.0f);
  car->accel = accel;
  car->brake = brake;
  car->steer = steer;
  car->ebrake = ebrake;
}

void CarInputController::ReadKeysAndPad(CarController& car) {
  GameInputController* gi = GameInputController::instance();
  const bool blocked = gi && gi->host && gi->host->BlocksPlay();
  Input& in = context().Get<Input>();
  float v = blocked ? 0.0f : in.GetAxisRaw("Vertical");
  float h = blocked ? 0.0f : in.GetAxisRaw("Horizontal");
  float hand = !blocked && in.GetKey(Key::Space) ? 1.0f : 0.0f;
  bool fireDown = !blocked && gi && gi->cursorCaptured() && in.GetMouseButtonDown(MouseButton::Left);
  // The mouse release is read even while play is blocked, so a burst begun before a menu opened
  // can still end.
  bool fireUp = in.GetMouseButtonUp(MouseButton::Left);
  if (Gamepad* gp = context().TryGet<Gamepad>(); gp && gp->connected() && !blocked) {
    const vec2 stick = gp->leftStick();
    // Keys, stick and triggers add up and are clamped below: 0.5 of stick and 0.8 of right trigger
    // give 1, while equal triggers cancel out.
    v += stick.y + gp->GetAxis(PadAxis::RightTrigger) - gp->GetAxis(PadAxis::LeftTrigger);
    h += stick.x;
    if (gp->GetButton(PadButton::South)) hand = 1.0f;
    fireDown = fireDown || gp->GetButtonDown(PadButton::West);
    fireUp = fireUp || gp->GetButtonUp(PadButton::West);
  }
  v = std::clamp(v, -1.0f, 1.0f);
  h = std::clamp(h, -1.0f, 1.0f);
  // The touch buttons hold their values while pressed; keys and sticks
  // speak when touched.
  if (!accelBtn_ && !brakeBtn_) {
    accel = std::max(v, 0.0f);
    // One signed axis feeds two pedals: v = -0.4 gives accel 0 and brake 0.4.
    brake = std::max(-v, 0.0f);
  }
  if (!steerBtn_) steer = h;
  ebrake = hand;
  if (fireDown && car.Shootable()) ShootBtnDown();
  if (fireUp && shooting_) ShootBtnUp();
}

void CarInputController::ShootBtnDown() {
  // A repeated press, from a second device for example, does not start another burst.
  if (!carController || shooting_) return;
  shooting_ = true;
  carController->StartShoot(0.0f);
}

void CarInputController::ShootBtnUp() {
  if (!shooting_) return;
  shooting_ = false;
  if (carController) carController->StopShooting();
}

void CarInputController::StopAllActions() {
  if (CarController* car = carController) {
    car->accel = accel, car->brake = brake, car->steer = steer, car->ebrake = ebrake;
  }
  // The burst is stopped through ShootBtnUp, so nothing is sent to the car if it was not shooting.
  ShootBtnUp();
  accel = brake = steer = 0.0f;
  accelBtn_ = brakeBtn_ = steerBtn_ = false;
}

}  // namespace roost
