/*
 * Turns touches, a captured or free mouse, keys and on-screen buttons into the local character's
 * look offset, movement, shots and camera or vehicle changes. Looking is one drag at a time: a
 * press begins tracking a pointer, UpdateLook turns its distance from the start into yaw and pitch
 * in moveOffset, and the end of the drag saves that offset as the base for the next. The character
 * and its weapon manager are looked up at each use, so most actions do nothing while there is
 * none. Both on-screen buttons and desktop keys end in the same handlers for jumping, cameras,
 * vehicles and reloading.
 */
#include "camera_input/game_input_controller.h"

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/control_contracts.h"
#include "camera_input/joystick_controller.h"
#include "camera_input/long_tap_button.h"
#include "character/character_input_controller.h"
#include "character/character_motor.h"
#include "character/jet_pack.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/store/preference_store.h"
#include "platform/ui/toggle.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameInputController)

namespace {
// Set on the settings screen.
constexpr const char* kMouseSensitivityKey = "MouseSensitivity";
constexpr const char* kInvertYKey = "InvertY";
}  // namespace

// ShootBtnUp is overloaded, so the cast picks the version without an argument; the one that takes
// a hold time is attached to the long-tap button in Start.
void GameInputController::Describe(TypeBuilder<GameInputController>& t) {
  t.Field("myJoystick", &GameInputController::myJoystick)
      .Field("shootLongTapBtn", &GameInputController::shootLongTapBtn)
      .Field("shootNormalBtn", &GameInputController::shootNormalBtn)
      .Field("sniperModeBtn", &GameInputController::sniperModeBtn)
      .Field("autoshootToggle", &GameInputController::autoshootToggle)
      .Field("mouseLookScale", &GameInputController::mouseLookScale)
      .Method("ShootBtnDown", &GameInputController::ShootBtnDown)
      .Method("ShootBtnUp", static_cast<void (GameInputController::*)()>(&GameInputController::ShootBtnUp))
      .Method("GeneralListenerAreaTouchDown", &GameInputController::GeneralListenerAreaTouchDown)
      .Method("GeneralListenerAreaTouchUp", &GameInputController::GeneralListenerAreaTouchUp)
      .Method("OnJumpBtn", &GameInputController::OnJumpBtn)
      .Method("OnJumpBtnUp", &GameInputController::OnJumpBtnUp)
      .Method("ChangeCameraType", &GameInputController::ChangeCameraType)
      .Method("OnToggleCamerasBtnTap", &GameInputController::OnToggleCamerasBtnTap)
      .Method("EnterSniperModeBtnClick", &GameInputController::EnterSniperModeBtnClick)
      .Method("EnterCarBtnClick", &GameInputController::EnterCarBtnClick)
      .Method("LeaveCarBtnClick", &GameInputController::LeaveCarBtnClick)
      .Method("OnJetpackBtnTap", &GameInputController::OnJetpackBtnTap)
      .Method("ReloadBtnClick", &GameInputController::ReloadBtnClick)
      .Method("StopAll", &GameInputController::StopAll);
}

// The events belong to the current context rather than to a controller, so listeners can subscribe
// before one exists.
GameInputController::Events& GameInputController::events() { return Context::Current().Get<Events>(); }
GameInputController* GameInputController::instance() { return Instance<GameInputController>::Get(); }

void GameInputController::Awake() {
  Instance<GameInputController>::Set(this);
  if (myJoystick) myJoystick->myInputListener = this;
  EnterSniperMode(false);
  autoshootEnabled = StorageController::AutoshootEnabled();
  // The callback holds this object, so the id is kept and OnDestroy removes it; a match that ended
  // later would otherwise call into a destroyed controller.
  finishSub_ = GameController::events().MatchFinidhed.Add([this] { StopAll(); });
}

void GameInputController::Start() {
  // Set in Awake too; repeating it here covers a joystick assigned between the two calls.
  if (myJoystick) myJoystick->myInputListener = this;
  if (autoshootToggle) {
    // Showing the stored choice must not count as a tap, or OnAutoshootToggle would write it back
    // and raise AutoshootToggled.
    autoshootToggle->SetIsOnWithoutNotify(autoshootEnabled);
    autoshootToggle->onValueChanged.Add([this](bool on) { OnAutoshootToggle(on); });
  }
  // The press begins looking and sets the fire mode; the release passes the hold in periods,
  // capped at one full charge, so 0.5 stays 0.5 and 1.4 becomes 1.
  if (auto* charge = shootLongTapBtn ? shootLongTapBtn->GetComponent<LongTapButton>() : nullptr) {
    charge->TouchDown.Add([this] { ShootBtnDown(); });
    charge->TouchUp.Add([this](float periods) { ShootBtnUp(mathf::Clamp01(periods)); });
  }
  RefreshFireButtons();
}

void GameInputController::OnDestroy() {
  GameController::events().MatchFinidhed.Remove(finishSub_);
  // The pointer lock is kept on the screen, not here, so it would outlast this object and leave
  // the player without a pointer.
  CaptureCursor(false);
  Instance<GameInputController>::Clear(this);
}

CharacterMotor* GameInputController::localPlayer() const {
  GameController* gc = GameController::instance(context());
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

IWeaponControls* GameInputController::weapons() const {
  CharacterMotor* m = localPlayer();
  return m ? m->gameObject().GetComponentInChildren<IWeaponControls>(true) : nullptr;
}

CarOrPlayerSwitcher* GameInputController::switcher() const { return CarOrPlayerSwitcher::instance(context()); }

// ---- look -------------------------------------------------------------------------------

void GameInputController::EnterSniperMode(bool enter) {
  // Sets degrees of turn per pixel. Normally the height cancels out and both axes get 320 / width:
  // at 1600 by 800 that is 0.2 degrees per pixel each way. In sniper mode each axis spans 50
  // degrees over its own side, so the same screen gives 0.03125 across and 0.0625 up and down. The
  // floor of 1 keeps a screen with no size yet from dividing by zero.
  const Screen& s = context().screen();
  const float w = static_cast<float>(std::max(1, s.width)), h = static_cast<float>(std::max(1, s.height));
  _inwWidthGrad = (enter ? 50.0f : 320.0f) / w;
  _inwHeightGrad = (enter ? 50.0f : 320.0f * h / w) / h;
}

void GameInputController::BeginTracking(int id, vec2 p) {
  fingerId = id;
  // All three positions start equal, so the gap between this press and the place where the last
  // drag ended is not taken for movement.
  startTouchPos = prevTouchPos = curTouchPos = vec3(p, 0.0f);
  events().RotationStarted.Raise();
}

void GameInputController::StopTracking() {
  fingerId = -1;
  prevTouchPos = curTouchPos;
  mouseDelta = vec2(0.0f);
  // The next drag adds to this base: one that ends at a yaw of 30 degrees lets the next start from
  // 30. RotationFinished is left to the callers, because capturing the pointer ends one drag only
  // to begin another.
  baseMoveOffset = moveOffset;
}

// Also called by ShootBtnDown, so a finger on the fire button can turn the view while shooting.
void GameInputController::GeneralListenerAreaTouchDown() {
  Input& in = context().Get<Input>();
  if (in.touchSupported()) {
    // The last finger to land wins.
    const Touch* began = nullptr;
    for (const Touch& t : in.touches())
      if (t.phase == TouchPhase::Began) began = &t;
    if (began) BeginTracking(began->fingerId, began->position);
    return;
  }
  // A click into the view on a desktop captures the pointer for mouse look.
  if (!cursorCaptured() && localPlayer() && !(host && host->BlocksPlay())) {
    CaptureCursor(true);
    // The click that captures the pointer is still down when UpdateDesktop reads the buttons; the
    // flag keeps it from firing a shot and lasts until the button is up.
    swallowLeft_ = in.GetMouseButton(MouseButton::Left);
    return;
  }
  // Reached with a free pointer only when there is no local player or a panel blocks the play; the
  // plain mouse position is then dragged like a finger.
  if (!cursorCaptured()) BeginTracking(kMouseTrack, in.mousePosition());
}

void GameInputController::GeneralListenerAreaTouchUp() {
  if (fingerId == kLockedMouseTrack) return;  // the captured mouse keeps looking
  StopTracking();
  events().RotationFinished.Raise();
}

void GameInputController::UpdateLook() {
  Input& in = context().Get<Input>();
  // Negative means nothing is tracked, so the special ids for the mouse and the pad must not be
  // negative.
  if (fingerId < 0) {
    mouseDelta = vec2(0.0f);
    return;
  }
  prevTouchPos = curTouchPos;
  if (fingerId == kLockedMouseTrack) {
    // The frame that captured the pointer still carries the movement that
    // brought it there.
    if (context().time().frameCount != capturedFrame_) {
      // A locked pointer has no useful position, so its movements add up in lockedPointer_, a
      // made-up position that the drag arithmetic below treats like a finger's. A sensitivity of 2
      // makes a 10-pixel move count as 20, before mouseLookScale.
      vec2 d = in.mouseDelta() * (mouseLookScale * mouseSensitivity_);
      if (invertY_) d.y = -d.y;
      lockedPointer_ += d;
    }
    curTouchPos = vec3(lockedPointer_, 0.0f);
  } else if (fingerId == kPadTrack) {
    curTouchPos = vec3(padPointer_, 0.0f);
  } else if (in.touchSupported()) {
    const Touch* t = in.FindTouch(fingerId);
    if (!t) {
      // The finger lifted somewhere the look area never heard of.
      StopTracking();
      events().RotationFinished.Raise();
      return;
    }
    curTouchPos = vec3(t->position, 0.0f);
  } else {
    curTouchPos = vec3(in.mousePosition(), 0.0f);
  }
  // Pushing past a pitch limit drops the excess, so turning back acts at once.
  if ((moveOffset.y >= kPitchUp && mouseDelta.y > 0.0f) || (moveOffset.y <= kPitchDown && mouseDelta.y < 0.0f)) {
    // The test above sees the previous frame's mouseDelta, as the new one is worked out below. The
    // start moves on both axes, so the base must take the whole offset, or the yaw gathered in
    // this drag would be lost.
    startTouchPos = curTouchPos;
    baseMoveOffset = moveOffset;
  }
  mouseDelta = vec2(curTouchPos - prevTouchPos);
  // Worked out from the start of the drag rather than summed frame by frame. At 0.2 degrees per
  // pixel, 100 pixels right of the start with a base of 30 gives a yaw of 50. Yaw may grow without
  // limit; only pitch is clamped.
  moveOffset.x = (curTouchPos.x - startTouchPos.x) * _inwWidthGrad + baseMoveOffset.x;
  moveOffset.y =
      mathf::Clamp((curTouchPos.y - startTouchPos.y) * _inwHeightGrad + baseMoveOffset.y, kPitchDown, kPitchUp);
}

// ---- movement and buttons ----------------------------------------------------------------

void GameInputController::SetDelta(vec2 delta) {
  // Keys held while a panel is over the play (pause, players list, a text
  // being typed) do not walk the character.
  if (host && host->BlocksPlay()) delta = vec2(0.0f);
  // A blocked call carries on with zero instead of returning, so a character already walking gets
  // the stop as well.
  joystickDelta = delta;
  CharacterMotor* m = localPlayer();
  if (!m) return;
  if (CharacterInputController* ic = m->input())
    ic->SetDelta(delta);
  else
    m->moveNormalDir = delta;
}

void GameInputController::ShootBtnDown() {
  GeneralListenerAreaTouchDown();
  shootBtnDownTime = static_cast<float>(context().time().time);
  IWeaponControls* w = weapons();
  // The mode is taken from the weapon at each press; without a weapon manager the last one stays.
  // A weapon that fires on release leaves here without shooting and waits for ShootBtnUp.
  if (w) shootBtnMode = w->shootBtnMode();
  if (shootBtnMode != ShootBtnMode::ShootOnDown) return;
  if (w)
    w->StartShoot(0.0f);
  else if (CharacterMotor* m = localPlayer())
    m->StartShoot();
}

void GameInputController::ShootBtnUp() {
  GeneralListenerAreaTouchUp();
  IWeaponControls* w = weapons();
  CharacterMotor* m = localPlayer();
  if (shootBtnMode == ShootBtnMode::ShootOnUp) {
    if (w)
      w->StartShoot(0.0f);
    else if (m)
      m->StartShoot();
  }
  // The motor is told to stop even when the weapon manager took the shot, so neither is left
  // shooting.
  if (w) w->StopShooting();
  if (m) m->StopShoot();
}

// The charged release: the shot itself happens here, with its strength from the hold, and no
// StopShooting follows.
void GameInputController::ShootBtnUp(float holdDuration) {
  GeneralListenerAreaTouchUp();
  if (IWeaponControls* w = weapons()) w->StartShoot(holdDuration);
}

void GameInputController::OnJumpBtn() {
  CharacterMotor* m = localPlayer();
  if (!m || m->isNoclipMode) return;
  m->Jump();
  // HoldToFly measures the hold from this moment. A press refused above, in noclip, leaves the old
  // time in place.
  jumpBtnDownTime = static_cast<float>(context().time().time);
}

void GameInputController::ChangeCameraType() {
  if (CarOrPlayerSwitcher* s = switcher()) s->TottleCameras();
}

void GameInputController::EnterSniperModeBtnClick() {
  if (CarOrPlayerSwitcher* s = switcher()) s->ToggleSniperMode();
}

void GameInputController::EnterCarBtnClick() {
  if (CarOrPlayerSwitcher* s = switcher()) s->EnterCar();
}

void GameInputController::LeaveCarBtnClick() {
  if (CarOrPlayerSwitcher* s = switcher()) s->GetOutFromCar();
}

void GameInputController::OnJetpackBtnTap() {
  CharacterMotor* m = localPlayer();
  if (!m || CurrentGameMode() != GameMode::Sandbox) return;
  m->ToggleNoclipMode();
}

void GameInputController::GrenadeThrowBtnClick(int grenadeType) {
  if (IWeaponControls* w = weapons()) w->ThrowGrenade(grenadeType);
}

void GameInputController::ReloadBtnClick() {
  if (IWeaponControls* w = weapons()) w->Reload();
}

void GameInputController::OnAutoshootToggle(bool on) {
  autoshootEnabled = on;
  StorageController::SetAutoshootEnabled(on);
  RefreshFireButtons();
  events().AutoshootToggled.Raise(on);
}

void GameInputController::SetShootBtnMode(ShootBtnMode mode) {
  shootBtnMode = mode;
  RefreshFireButtons();
}

void GameInputController::RefreshFireButtons() {
  // Charging wins over auto-shoot: a weapon that fires on release shows the long-tap button even
  // with auto-shoot on. With no such button in the scene, charged stays false and the normal one
  // can still appear. Auto-shoot with a weapon that fires on press hides both.
  const bool charged = shootLongTapBtn && shootBtnMode == ShootBtnMode::ShootOnUp;
  if (shootNormalBtn) shootNormalBtn->SetActive(!autoshootEnabled && !charged);
  if (shootLongTapBtn) shootLongTapBtn->SetActive(charged);
}

void GameInputController::ShowSniperModeBtn(bool show) {
  if (sniperModeBtn) sniperModeBtn->SetActive(show);
}

void GameInputController::StopAll() {
  if (CharacterMotor* m = localPlayer()) {
    if (m->myJetPack && m->myJetPack->isRunning) m->myJetPack->StopFlight();
    if (CharacterInputController* ic = m->input()) ic->StopAll();
    m->moveNormalDir = vec2(0.0f);
  }
  // Without this a jump button still held could start the jet pack again after everything was
  // stopped.
  StopSequence(holdToFly_);
  if (fingerId >= 0) {
    StopTracking();
    events().RotationFinished.Raise();
  }
  if (myJoystick) myJoystick->StopActions();
  joystickDelta = vec2(0.0f);
}

void GameInputController::StartHoldToFly() {
  // Ends an earlier wait first, so that two never run side by side.
  StopSequence(holdToFly_);
  holdToFly_ = StartSequence(HoldToFly());
}

Sequence GameInputController::HoldToFly() {
  for (;;) {
    co_await NextFrame{};
    CharacterMotor* m = localPlayer();
    if (!m) continue;
    // On the ground the button must be held for more than 0.3 seconds; after more than 0.12
    // seconds in the air any hold will do. Pressed at 10.0 with the character still grounded,
    // flight waits until past 10.3, but a jump that passes 0.12 seconds in the air brings it
    // forward to the next check.
    const float need = m->timeInAir > 0.12f ? 0.0f : 0.3f;
    const float held = static_cast<float>(context().time().time) - jumpBtnDownTime;
    // The wait ends by itself only when flight starts; with no jet pack it goes on until the
    // sequence is stopped.
    if (held > need && m->myJetPack) {
      m->myJetPack->StartFlight();
      co_return;
    }
  }
}

// ---- desktop ----------------------------------------------------------------------------

bool GameInputController::cursorCaptured() const { return context().screen().cursorLocked; }

void GameInputController::CaptureCursor(bool on) {
  // Makes repeated calls harmless, so callers may free the pointer without asking whether it is
  // captured.
  if (on == cursorCaptured()) return;
  context().screen().cursorLocked = on;
  if (on) {
    // The settings screen is closed while the pointer is captured, so the
    // mouse settings are read here and hold until it is freed.
    PreferenceStore& prefs = context().Get<PreferenceStore>();
    mouseSensitivity_ = prefs.GetFloat(kMouseSensitivityKey, 1.0f);
    // Written as a negated test so that a NaN is caught along with zero and negative values, which
    // would freeze the view or turn it backwards.
    if (!(mouseSensitivity_ > 0.0f)) mouseSensitivity_ = 1.0f;
    invertY_ = prefs.GetInt(kInvertYKey, 0) == 1;
    // Saves the yaw and pitch of a drag in progress into the base, since BeginTracking below moves
    // the start point. The pointer is zeroed before that call, which takes it as the new start.
    if (fingerId >= 0) StopTracking();
    lockedPointer_ = vec2(0.0f);
    capturedFrame_ = context().time().frameCount;
    BeginTracking(kLockedMouseTrack, lockedPointer_);
  } else {
    // StopAll may already have ended this drag; the check keeps RotationFinished from being raised
    // a second time.
    if (fingerId == kLockedMouseTrack) {
      StopTracking();
      events().RotationFinished.Raise();
    }
    // With the pointer free, UpdateDesktop returns before it reads the mouse buttons, so the
    // release of a held fire button would go unseen.
    if (CharacterMotor* m = localPlayer()) m->StopShoot();
  }
}

void GameInputController::Update() {
  UpdateDesktop();
  UpdateGamepad();
  // Looking comes last, so a drag that UpdateDesktop ended by freeing the pointer turns nothing
  // more in this frame.
  UpdateLook();
}

void GameInputController::UpdateDesktop() {
  Input& in = context().Get<Input>();
  CharacterMotor* m = localPlayer();
  GameController* gc = GameController::instance(context());
  const bool blocked = host && host->BlocksPlay();
  const bool playing = m && m->IsAlive() && !(gc && gc->matchFinished) && !blocked;
  // Death, the end of the match or an opened panel frees the pointer; looking by mouse then takes
  // a new click into the view.
  if (cursorCaptured() && !playing) CaptureCursor(false);
  // Esc, Return and the letters belong to the text being typed.
  if (host && host->IsTyping()) return;

  // Handled before the blocked test below, because Esc also has to close the very panels that
  // block the play. One press does one thing: leave the captured view and pause, close the players
  // list, end the pause, or begin one.
  if (in.GetKeyDown(Key::Escape)) {
    if (cursorCaptured()) {
      CaptureCursor(false);
      if (host) host->OnPause();
    } else if (host && host->IsPlayersListShown()) {
      host->ClosePlayersList();
    } else if (host && host->IsPaused()) {
      host->OnPauseExit();
    } else if (host) {
      host->OnPause();
    }
    return;
  }
  // The return matters: the same press would otherwise go on to the Tab check further down, which
  // opens the list.
  if (in.GetKeyDown(Key::Tab) && host && host->IsPlayersListShown()) {
    host->ClosePlayersList();
    return;
  }
  if (blocked || !m) return;

  if (in.GetKeyDown(Key::Space)) OnJumpBtn();
  if (in.GetKeyDown(Key::V)) ChangeCameraType();
  if (in.GetKeyDown(Key::E) && host) host->OnUseButtonClick();
  if (in.GetKeyDown(Key::F)) {
    if (m->isInCar)
      LeaveCarBtnClick();
    else
      EnterCarBtnClick();
  }
  if (in.GetKeyDown(Key::R)) ReloadBtnClick();
  if (in.GetKeyDown(Key::H) && host) host->OnBodyguardKey();
  if (in.GetKeyDown(Key::G)) GrenadeThrowBtnClick(2);  // a hand grenade
  if (in.GetKeyDown(Key::J)) OnJetpackBtnTap();
  // Keys 1 to 9 pick slots 0 to 8, which relies on the digit keys being consecutive in Key.
  for (int i = 0; i < 9; ++i)
    if (in.GetKeyDown(static_cast<Key>(static_cast<int>(Key::Alpha1) + i)))
      if (IWeaponControls* w = weapons()) w->SelectWeaponAt(i);
  const float wheel = in.mouseScrollDelta().y;
  // Only the direction counts: a scroll of 3 in one frame still moves a single weapon on.
  if (wheel != 0.0f && host) host->OnNextWeapon(wheel > 0.0f ? 1 : -1);
  if (in.GetKeyDown(Key::T) && host) {
    CaptureCursor(false);
    host->OpenChat();
    return;
  }
  if (in.GetKeyDown(Key::Tab) && host) {
    CaptureCursor(false);
    host->ShowPlayersList();
    return;
  }

  // Seated, the vehicle's input takes the mouse buttons.
  if (!cursorCaptured() || m->isInCar) return;
  // The captured mouse: left fires, right holds the aim.
  // A weapon that fires on release charges while the button is held, as on
  // the long-tap button.
  if (swallowLeft_) {
    if (!in.GetMouseButton(MouseButton::Left)) swallowLeft_ = false;
  } else if (in.GetMouseButtonDown(MouseButton::Left)) {
    IWeaponControls* w = weapons();
    if (w && w->shootBtnMode() == ShootBtnMode::ShootOnUp)
      chargeStart_ = static_cast<float>(context().time().time);
    else if (w)
      w->StartShoot(0.0f);
    else
      m->StartShoot();
  }
  if (in.GetMouseButtonUp(MouseButton::Left)) {
    IWeaponControls* w = weapons();
    // A chargeStart_ of zero or more means a charge is running, and -1 that there is none; it is
    // reset after the shot so the next plain release goes to the stop branch.
    if (w && chargeStart_ >= 0.0f) {
      auto* charge = shootLongTapBtn ? shootLongTapBtn->GetComponent<LongTapButton>() : nullptr;
      // Falls back to 1.8 seconds when there is no long-tap button or its period is not positive,
      // which also avoids dividing by zero. With 1.8, a hold of 0.9 seconds gives 0.5, and 2.7
      // seconds is capped at 1.
      const float period = charge && charge->PeriodTime > 0.0f ? charge->PeriodTime : 1.8f;
      w->StartShoot(mathf::Clamp01((static_cast<float>(context().time().time) - chargeStart_) / period));
      chargeStart_ = -1.0f;
    } else {
      if (w) w->StopShooting();
      m->StopShoot();
    }
  }
  // The sniper button is a toggle, so it is pressed once on each edge: down flips the mode and up
  // flips it back.
  if (in.GetMouseButtonDown(MouseButton::Right) || in.GetMouseButtonUp(MouseButton::Right)) EnterSniperModeBtnClick();
}

}  // namespace roost
