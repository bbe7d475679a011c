// The on-foot controls from a gamepad: the left stick walks (through the
// stick controller, beside the keys), the right stick looks, the triggers
// fire and aim, the face buttons jump, reload, use and switch the camera,
// the bumpers change weapon, d-pad up throws a grenade, start pauses and
// back shows the players list. While a panel is over the play (pause, a
// table, a prompt), the pad moves through the panel's buttons instead.

#include <algorithm>

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/input/gamepad.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"

namespace roost {

namespace {

// The look settings, read when a look begins rather than every frame.
float LookSensitivity(Context& ctx) {
  return std::clamp(ctx.Get<PreferenceStore>().GetFloat("MouseSensitivity", 1.0f), 0.1f, 5.0f);
}
bool LookInvertY(Context& ctx) { return ctx.Get<PreferenceStore>().GetInt("InvertY", 0) != 0; }

}  // namespace

void GameInputController::UpdateGamepad() {
  Gamepad* gp = context().TryGet<Gamepad>();
  if (!gp || !gp->connected()) return;
  const Gamepad& pad = *gp;
  CharacterMotor* m = localPlayer();
  GameController* gc = GameController::instance(context());
  const bool blocked = host && host->BlocksPlay();
  const bool playing = m && m->IsAlive() && !(gc && gc->matchFinished) && !blocked;
  // The d-pad and south button move through panels only while one is up.
  context().Get<UiSystem>().navigator().enabled = !playing;

  if (pad.GetButtonDown(PadButton::Start) && host) {
    if (host->IsPaused())
      host->OnPauseExit();
    else
      host->OnPause();
    return;
  }
  if (!playing) {
    if (padFiring_) {
      padFiring_ = false;
      if (IWeaponControls* w = weapons()) w->StopShooting();
      if (m) m->StopShoot();
    }
    if (fingerId == kPadTrack) {
      StopTracking();
      events().RotationFinished.Raise();
    }
    return;
  }

  // Looking: the stick moves a virtual pointer the look code follows like a
  // finger, or the captured mouse's pointer when the mouse looks too.
  vec2 stick = pad.rightStick();
  if (stick != vec2(0.0f)) {
    if (fingerId != kPadTrack && fingerId != kLockedMouseTrack) {
      if (fingerId >= 0) StopTracking();
      padSensitivity_ = LookSensitivity(context());
      padInvertY_ = LookInvertY(context());
      padPointer_ = vec2(0.0f);
      BeginTracking(kPadTrack, padPointer_);
    }
    if (padInvertY_) stick.y = -stick.y;
    const float dt = context().time().unscaledDeltaTime;
    // Degrees a second into pointer pixels through the look gradients.
    const vec2 pixels(_inwWidthGrad > 0.0f ? kPadTurnSpeed / _inwWidthGrad : 0.0f,
                      _inwHeightGrad > 0.0f ? kPadTurnSpeed / _inwHeightGrad : 0.0f);
    const vec2 step = stick * pixels * (padSensitivity_ * dt);
    if (fingerId == kLockedMouseTrack)
      lockedPointer_ += step;
    else
      padPointer_ += step;
  } else if (fingerId == kPadTrack) {
    StopTracking();
    events().RotationFinished.Raise();
  }

  // Seated, the sticks and triggers drive (the vehicle's input reads them);
  // B gets out.
  if (m->isInCar) {
    if (pad.GetButtonDown(PadButton::East)) LeaveCarBtnClick();
    if (host && pad.GetButtonDown(PadButton::Back)) host->ShowPlayersList();
    return;
  }

  // The triggers: right fires while held, left holds the aim.
  if (pad.TriggerDown(PadAxis::RightTrigger)) {
    padFiring_ = true;
    if (IWeaponControls* w = weapons())
      w->StartShoot(0.0f);
    else
      m->StartShoot();
  }
  if (pad.TriggerUp(PadAxis::RightTrigger) && padFiring_) {
    padFiring_ = false;
    if (IWeaponControls* w = weapons()) w->StopShooting();
    m->StopShoot();
  }
  if (pad.TriggerDown(PadAxis::LeftTrigger) || pad.TriggerUp(PadAxis::LeftTrigger)) EnterSniperModeBtnClick();

  if (pad.GetButtonDown(PadButton::South)) OnJumpBtn();
  if (pad.GetButtonDown(PadButton::West)) ReloadBtnClick();
  if (pad.GetButtonDown(PadButton::East)) {
    // A vehicle close by takes B first; otherwise it uses.
    if (m->myCar.get()) EnterCarBtnClick();
    if (!m->isInCar && host) host->OnUseButtonClick();
  }
  if (pad.GetButtonDown(PadButton::North)) ChangeCameraType();
  if (pad.GetButtonDown(PadButton::DpadUp)) GrenadeThrowBtnClick(2);
  if (host && pad.GetButtonDown(PadButton::RightShoulder)) host->OnNextWeapon(1);
  if (host && pad.GetButtonDown(PadButton::LeftShoulder)) host->OnNextWeapon(-1);
  if (host && pad.GetButtonDown(PadButton::Back)) host->ShowPlayersList();
}

}  // namespace roost
