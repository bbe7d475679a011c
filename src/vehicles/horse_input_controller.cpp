/*
 * Finds the horse the local player rides and feeds it a throttle and a steer, summed from the
 * panel's buttons and stick, the keys and the pad. Panel callbacks only store values; Update
 * combines them and writes both to the horse, so letting go brings them back to zero.
 */
#include "vehicles/horse_input_controller.h"

#include <algorithm>

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/joystick_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "vehicles/horse_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(HorseInputController)

void HorseInputController::Describe(TypeBuilder<HorseInputController>& t) {
  t.Field("myJoystick", &HorseInputController::myJoystick);
  // The registered names differ from the C++ ones, so a lookup by name needs these strings.
  t.Method("HorseAccelDown", &HorseInputController::OnAccelDown)
      .Method("HorseAccelUp", &HorseInputController::OnAccelUp)
      .Method("HorseBrakeDown", &HorseInputController::OnBrakeDown)
      .Method("HorseBrakeUp", &HorseInputController::OnBrakeUp)
      .Method("HorseLeftDown", &HorseInputController::OnLeftDown)
      .Method("HorseLeftUp", &HorseInputController::OnLeftUp)
      .Method("HorseRightDown", &HorseInputController::OnRightDown)
      .Method("HorseRightUp", &HorseInputController::OnRightUp);
}

void HorseInputController::OnEnable() {
  if (myJoystick) myJoystick->myInputListener = this;
}

// A delta that arrives while the stick is not active is stored as zero; Update reads the key axes
// itself and would otherwise count them twice.
void HorseInputController::SetDelta(vec2 delta) { stick_ = myJoystick && myJoystick->isActive ? delta : vec2(0.0f); }

void HorseInputController::Update() {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  HorseController* horse = m && m->isInCar ? dynamic_cast<HorseController*>(m->myCar.get()) : nullptr;
  if (horse != horseController) {
    horseController = horse;
    // Panel input held on the last ride must not carry over to a new horse.
    accelBtn_ = steerBtn_ = 0.0f;
    stick_ = vec2(0.0f);
    if (myJoystick) myJoystick->myInputListener = this;
  }
  if (!horse) return;
  GameInputController* gi = GameInputController::instance();
  const bool blocked = gi && gi->host && gi->host->BlocksPlay();
  Input& in = context().Get<Input>();
  // Sources add up and are clamped at the end. W with the brake button gives 1 - 1 = 0, and W with
  // a full stick gives 2, cut to 1.
  float v = accelBtn_ + stick_.y, h = steerBtn_ + stick_.x;
  if (!blocked) {
    v += in.GetAxisRaw("Vertical");
    h += in.GetAxisRaw("Horizontal");
    if (Gamepad* gp = context().TryGet<Gamepad>(); gp && gp->connected()) {
      v += gp->leftStick().y;
      h += gp->leftStick().x;
    }
  }
  accel = std::clamp(v, -1.0f, 1.0f);
  steer = std::clamp(h, -1.0f, 1.0f);
  horse->SetAccel(accel);
  horse->SetSteer(steer);
}

}  // namespace roost
