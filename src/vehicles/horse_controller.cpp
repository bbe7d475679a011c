/*
 * Walks a ridden horse with a CharacterController and derives its gait from how far it really
 * moved, so a peer that merely receives the pose animates it too. Update measures the last
 * movement, moves, then sets the gait, legs and hoof sound. The accel and steer values stay in
 * force until set again; leaving and crashing clear them.
 */
#include "vehicles/horse_controller.h"

#include <cmath>

#include "camera_input/car_or_player_switcher.h"
#include "character/character_motor.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/character_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(HorseController)

void HorseController::Describe(TypeBuilder<HorseController>& t) {
  t.Inherit<Vehicle>();
  t.Field("hoofSound", &HorseController::hoofSound);
  t.Field("camFollowSettings", &HorseController::camFollowSettings)
      .Field("maxSpeed", &HorseController::maxSpeed)
      .Field("maxRotationSpeed", &HorseController::maxRotationSpeed)
      .Field("legs", &HorseController::legs);
}

void HorseController::Awake() {
  Vehicle::Awake();
  characterController = gameObject().GetComponent<CharacterController>();
  animator = gameObject().GetComponentInChildren<Animator>();
  // Without this the first Update would measure a jump from the origin and show a run.
  prevPos_ = transform().position();
  SetMoveK(0.0f);
}

void HorseController::SetMoveK(float k) {
  moveK = k;
  if (animator) animator->SetFloat("moveK", k);
}

void HorseController::Update() {
  const vec3 p = transform().position();
  const vec3 d = p - prevPos_;
  // This is the squared distance of one frame times 70, not units per second. A step of about
  // 0.021 units reaches kRunThreshold. It is taken before Move, so this frame's walk shows in the
  // next one.
  currentSpeed = glm::dot(d, d) * 70.0f;
  prevPos_ = p;
  if (!crashed && Alive()) Move();
  SetMoveK(currentSpeed < kRunThreshold ? 0.0f : 1.0f);
  // The legs swing with the gait; a standing horse stands straight.
  const float dt = context().time().deltaTime;
  const float before = gaitPhase_;
  gaitPhase_ = moveK > 0.0f ? std::fmod(gaitPhase_ + dt * 11.0f, 2.0f * mathf::kPi) : 0.0f;
  // A pair of hooves strikes the ground twice a stride.
  const bool struck = moveK > 0.0f && (gaitPhase_ < before || (before < mathf::kPi && gaitPhase_ >= mathf::kPi));
  if (struck && hoofSound) hoofSound->PlayOneShot("hoof", 0.8f);
  // Odd legs are half a cycle away from even ones, so neighbours swing opposite ways.
  for (size_t i = 0; i < legs.size(); ++i)
    if (GameObject* leg = legs[i])
      leg->transform().SetLocalRotation(
          mathf::Euler(std::sin(gaitPhase_ + (i % 2 ? mathf::kPi : 0.0f)) * 35.0f * moveK, 0, 0));
}

void HorseController::Move() {
  // The rider's peer walks it; the others follow its replicated pose.
  if (!IsMine() || !characterController || !characterController->enabled()) return;
  // The turn is per frame; backing up turns the other way.
  const float turn = maxRotationSpeed * (accel < 0.0f ? -steer : steer);
  // Turn first, so that the step below already follows the new heading.
  if (turn != 0.0f) transform().Rotate(vec3(0.0f, turn, 0.0f));
  characterController->SimpleMove(transform().forward() * (accel * maxSpeed));
}

Sequence HorseController::LeaveSequence() {
  accel = steer = 0.0f;
  isBusyByPlayer = false;
  RemoveTeamIndicator();
  co_await NextFrame{};
  SetMoveK(0.0f);
}

// The crashed flag goes up first, which keeps Update from calling Move during the fall. Removal
// comes last, after the 0.5 s fall and a 1.2 s pause.
Sequence HorseController::CrashSequence() {
  crashed = true;
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer && d->isMine())
    if (CarOrPlayerSwitcher* s = CarOrPlayerSwitcher::instance(context())) s->GetOutFromCar();
  RemoveTeamIndicator();
  co_await NextFrame{};
  accel = steer = 0.0f;
  if (animator) animator->CrossFade("Die", 0.1f);
  // It falls on its side.
  const quat from = transform().rotation();
  const quat to = from * mathf::Euler(0.0f, 0.0f, 85.0f);
  for (float e = 0.0f; e < 0.5f;) {
    co_await NextFrame{};
    e += context().time().deltaTime;
    transform().SetRotation(mathf::Slerp(from, to, e / 0.5f));
  }
  co_await WaitSeconds{1.2f};
  DestroyEverywhere();
}

}  // namespace roost
