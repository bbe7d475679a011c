#include "vehicles/plane_input_controller.h"

#include <algorithm>

#include "camera_input/joystick_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "vehicles/pilot_controls.h"
#include "vehicles/plane_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlaneInputController)

void PlaneInputController::Describe(TypeBuilder<PlaneInputController>& t) {
  t.Field("myJoystick", &PlaneInputController::myJoystick)
      .Field("shootBtn", &PlaneInputController::shootBtn)
      .Method("PlaneUpBtnDown", &PlaneInputController::OnEngineUpBtnDown)
      .Method("PlaneUpBtnUp", &PlaneInputController::OnEngineUpBtnUp)
      .Method("PlaneDownBtnDown", &PlaneInputController::OnEngineDownBtnDown)
      .Method("PlaneDownBtnUp", &PlaneInputController::OnEngineDownBtnUp)
      .Method("PlaneShootBtnDown", &PlaneInputController::ShootBtnDown)
      .Method("PlaneShootBtnUp", &PlaneInputController::ShootBtnUp);
}

void PlaneInputController::OnEnable() {
  if (myJoystick) myJoystick->myInputListener = this;
}

void PlaneInputController::SetDelta(vec2 delta) {
  // Only a finger on the panel's stick speaks through it; the keys are read
  // below, where they meet the pad.
  stick_ = myJoystick && myJoystick->isActive ? delta : vec2(0.0f);
}

void PlaneInputController::Update() {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  PlaneController* plane = m && m->isInCar ? dynamic_cast<PlaneController*>(m->myCar.get()) : nullptr;
  if (plane != myHeli) {
    if (shooting_) ShootBtnUp();
    myHeli = plane;
    liftBtn_ = 0.0f;
    stick_ = vec2(0.0f);
    if (myJoystick) myJoystick->myInputListener = this;
    if (shootBtn) shootBtn->SetActive(plane && plane->Shootable());
  }
  if (!plane) return;
  // The plane's lift is the pitch, nose down positive: a climb is the nose
  // pulled up, so its buttons and the shared keys are read with the sign turned.
  const PilotControls c = ReadPilotControls(context(), stick_, -liftBtn_);
  joystickDelta = c.stick;
  plane->SetDelta(joystickDelta);
  lift = std::clamp(-c.climb, -1.0f, 1.0f);
  plane->SetAccel(lift);
  if (c.fireDown && plane->Shootable()) ShootBtnDown();
  if (c.fireUp && shooting_) ShootBtnUp();
}

void PlaneInputController::ShootBtnDown() {
  if (!myHeli || shooting_) return;
  shooting_ = true;
  myHeli->StartShoot(0.0f);
}

void PlaneInputController::ShootBtnUp() {
  if (!shooting_) return;
  shooting_ = false;
  if (myHeli) myHeli->StopShooting();
}

}  // namespace roost
