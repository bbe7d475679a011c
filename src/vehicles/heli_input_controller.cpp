#include "vehicles/heli_input_controller.h"

#include <algorithm>

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/joystick_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "vehicles/helicopter_controller.h"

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
    if (shooting_) ShootBtnUp();
    myHeli = heli;
    liftBtn_ = 0.0f;
    stick_ = vec2(0.0f);
    if (myJoystick) myJoystick->myInputListener = this;
    if (shootBtn) shootBtn->SetActive(heli && heli->Shootable());
  }
  if (!heli) return;
  GameInputController* gi = GameInputController::instance();
  const bool blocked = gi && gi->host && gi->host->BlocksPlay();
  Input& in = context().Get<Input>();
  vec2 d = stick_;
  float up = liftBtn_;
  bool fireDown = false, fireUp = in.GetMouseButtonUp(MouseButton::Left);
  if (!blocked) {
    d += vec2(in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"));
    if (in.GetKey(Key::Space)) up = 1.0f;
    if (in.GetKey(Key::LeftShift) || in.GetKey(Key::C)) up = -1.0f;
    fireDown = context().screen().cursorLocked && in.GetMouseButtonDown(MouseButton::Left);
    if (Gamepad* gp = context().TryGet<Gamepad>(); gp && gp->connected()) {
      d += gp->leftStick();
      up += gp->GetAxis(PadAxis::RightTrigger) - gp->GetAxis(PadAxis::LeftTrigger);
      fireDown = fireDown || gp->GetButtonDown(PadButton::West);
      fireUp = fireUp || gp->GetButtonUp(PadButton::West);
    }
  }
  joystickDelta = vec2(std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f));
  heli->SetDelta(joystickDelta);
  lift = std::clamp(up, -1.0f, 1.0f);
  heli->SetLiftForce(lift);
  if (fireDown && heli->Shootable()) ShootBtnDown();
  if (fireUp && shooting_) ShootBtnUp();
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
