/*
 * Finds the helicopter the local player sits in, merges the panel's stick and lift buttons with
 * keys and pad through ReadPilotControls, and passes the result on as delta and lift. The stick
 * and lift callbacks only store values, which Update reads on its next run. The shooting_ flag
 * pairs a StartShoot with one StopShooting, whichever input fired.
 */
#include "vehicles/heli_input_controller.h"

#include <algorithm>

#include "camera_input/joystick_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/pilot_controls.h"

namespace roost {

ROOST_COMPONENT_IMPL(HeliInputController)

void HeliInputController::Describe(TypeBuilder<HeliInputController>& t) {
  t.Field("myJoystick", &HeliInputController::myJoystick).Field("shootBtn", &HeliInputController::shootBtn);
  t.Method("OnEngineUpBtnDown", &HeliInputController::OnEngineUpBtnDown)
      .Method("OnEngineUpBtnUp", &HeliInputController::OnEngineUpBtnUp)
      .Method("OnEngineDownBtnDown", &HeliInputController::OnEngineDownBtnDown)
      .Method("OnEngineDownBtnUp", &HeliInputController::OnEngineDownBtnUp)
      .Method("HeliShootBtnDown", &HeliInputController::ShootBtnDown)
      .Method("HeliShootBtnUp", &HeliInputController::ShootBtnUp);
}

void HeliInputController::OnEnable() {
  if (myJoystick) myJoystick->myInputListener = this;
}

void HeliInputController::SetDelta(vec2 delta) {
  // The stick also speaks for the keys when no finger is on it; those are
  // read below with the pad.
  stick_ = myJoystick && myJoystick->isActive ? delta : vec2(0.0f);
}

void HeliInputController::Update() {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  HelicopterController* heli = m && m->isInCar ? dynamic_cast<HelicopterController*>(m->myCar.get()) : nullptr;
  if (heli != myHeli) {
    // Release the gun while myHeli still names the old helicopter; after the assignment the stop
    // would go to the new one or to nobody.
    if (shooting_) ShootBtnUp();
    myHeli = heli;
    liftBtn_ = 0.0f;
    stick_ = vec2(0.0f);
    if (myJoystick) myJoystick->myInputListener = this;
    if (shootBtn) shootBtn->SetActive(heli && heli->Shootable());
  }
  if (!heli) return;
  const PilotControls c = ReadPilotControls(context(), stick_, liftBtn_);
  joystickDelta = c.stick;
  heli->SetDelta(joystickDelta);
  // Sources can add up past the range: Space gives 1 and a full right trigger adds 1, so 2 becomes
  // 1 here.
  lift = std::clamp(c.climb, -1.0f, 1.0f);
  heli->SetLiftForce(lift);
  // The press comes before the release, so a click that starts and ends within one frame still
  // stops the gun.
  if (c.fireDown && heli->Shootable()) ShootBtnDown();
  if (c.fireUp && shooting_) ShootBtnUp();
}

void HeliInputController::ShootBtnDown() {
  if (!myHeli || shooting_) return;
  shooting_ = true;
  myHeli->StartShoot(0.0f);
}

void HeliInputController::ShootBtnUp() {
  if (!shooting_) return;
  shooting_ = false;
  if (myHeli) myHeli->StopShooting();
}

}  // namespace roost
