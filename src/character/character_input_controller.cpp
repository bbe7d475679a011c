/*
 * Turns held buttons into single start and stop calls on the character's motor, by comparing the
 * fed frame with the held flags left by the one before.
 */
#include "character/character_input_controller.h"

#include "character/character_motor.h"
#include "character/jet_pack.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(CharacterInputController)

CharacterMotor* CharacterInputController::motor() const { return gameObject().GetComponent<CharacterMotor>(); }

void CharacterInputController::Disable() {
  // A disabled Feed returns early and would not see the fire button go up, so the weapon has to be
  // released here.
  StopAll();
  SetEnabled(false);
}

void CharacterInputController::SetDelta(const vec2& move) {
  if (CharacterMotor* m = motor(); m && enabled()) m->moveNormalDir = move;
}

void CharacterInputController::Feed(const CharacterInput& in) {
  CharacterMotor* m = motor();
  if (!m || !enabled() || m->isPaused) return;
  m->moveNormalDir = in.move;
  if (in.hasLookPoint) m->SetTargetAndLookPoint(in.lookPoint, in.camMode);
  // Jumping does nothing in free flight.
  if (in.jump && !jumpHeld_ && !m->isNoclipMode) m->Jump();
  // Recorded in free flight too, so a button still held on leaving it does not cause a jump.
  jumpHeld_ = in.jump;
  if (in.fire && !fireHeld_) m->StartShoot();
  if (!in.fire && fireHeld_) m->StopShoot();
  fireHeld_ = in.fire;
}

void CharacterInputController::StopAll() {
  CharacterMotor* m = motor();
  // With the flags cleared, a button still held counts as a new press at the next Feed.
  jumpHeld_ = false;
  if (!m) return;
  m->moveNormalDir = vec2(0.0f);
  if (fireHeld_) m->StopShoot();
  fireHeld_ = false;
  if (m->myJetPack && m->myJetPack->isRunning) m->myJetPack->StopFlight();
}

}  // namespace roost
