#pragma once
// The hub of the on-foot controls. Drags on the look area (the right side,
// the fire button included) become look offsets for the cameras, the stick's
// output becomes the local character's movement, and every button of the
// game window lands here and goes on to the character, its weapons or the
// camera switcher. On a desktop the same paths run from the keyboard and the
// mouse: a click into the look area captures the pointer and the mouse then
// steers the view until Esc, the pause button or a panel frees it.

#include <cstdint>

#include "camera_input/joystick_listener.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/mathf.h"
#include "platform/engine/sequence.h"

namespace roost {

class CarOrPlayerSwitcher;
class CharacterMotor;
class IControlsHost;
class IWeaponControls;
class JoystickController;
class Toggle;

class GameInputController : public Component, public IJoystickListener {
  ROOST_COMPONENT(GameInputController)
 public:
  static constexpr float kPitchUp = 60.0f;
  static constexpr float kPitchDown = -70.0f;
  static constexpr int kMouseTrack = 1;        // fingerId while the mouse drags
  static constexpr int kLockedMouseTrack = 2;  // fingerId while the pointer is captured
  // fingerId while a gamepad's right stick looks; far above any finger number.
  static constexpr int kPadTrack = 1 << 20;
  // A gamepad's right stick pushed all the way turns this many degrees a
  // second (times the look sensitivity setting).
  static constexpr float kPadTurnSpeed = 200.0f;

  JoystickController* myJoystick = nullptr;
  GameObject* shootLongTapBtn = nullptr;
  GameObject* shootNormalBtn = nullptr;
  GameObject* sniperModeBtn = nullptr;
  Toggle* autoshootToggle = nullptr;
  // The captured mouse turns the view this many times as fast as a drag.
  float mouseLookScale = 0.5f;
  static void Describe(TypeBuilder<GameInputController>& t);

  vec2 mouseDelta{0.0f};
  vec2 joystickDelta{0.0f};
  ShootBtnMode shootBtnMode = ShootBtnMode::ShootOnDown;
  vec2 moveOffset{0.0f};
  vec2 baseMoveOffset{0.0f};
  bool autoshootEnabled = false;
  float _inwWidthGrad = 0.0f, _inwHeightGrad = 0.0f;
  int fingerId = -1;
  vec3 startTouchPos{0.0f}, prevTouchPos{0.0f}, curTouchPos{0.0f};
  float shootBtnDownTime = 0.0f, jumpBtnDownTime = 0.0f;
  IControlsHost* host = nullptr;  // the game window, while it exists

  struct Events {
    Event<> RotationStarted;
    Event<> RotationFinished;
    Event<bool> AutoshootToggled;
  };
  static Events& events();
  static GameInputController* instance();

  // ---- buttons ----
  void ShootBtnDown();
  void ShootBtnUp();
  void ShootBtnUp(float holdDuration);
  void GeneralListenerAreaTouchDown();
  void GeneralListenerAreaTouchUp();
  void OnJumpBtn();
  void OnJumpBtnUp() {}
  void ChangeCameraType();
  void OnToggleCamerasBtnTap() { ChangeCameraType(); }
  void EnterSniperModeBtnClick();
  void EnterCarBtnClick();
  void LeaveCarBtnClick();
  void OnJetpackBtnTap();
  void GrenadeThrowBtnClick(int grenadeType);
  void ReloadBtnClick();
  void OnAutoshootToggle(bool on);
  // The weapon in hand fires on press or on release; a weapon that fires on
  // release is charged on the long-tap button, which shows in place of the
  // plain fire button.
  void SetShootBtnMode(ShootBtnMode mode);
  void ShowSniperModeBtn(bool show);
  // Look gradients: degrees per pixel of drag.
  void EnterSniperMode(bool enter);
  void SetDelta(vec2 delta) override;
  // Stops jet flight, look tracking and the stick (death, pause, match end).
  void StopAll();
  // Start the hold-to-fly sequence (no control starts it in this layout).
  void StartHoldToFly();

  // ---- desktop ----
  bool cursorCaptured() const;
  void CaptureCursor(bool on);

  CharacterMotor* localPlayer() const;
  IWeaponControls* weapons() const;
  CarOrPlayerSwitcher* switcher() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateLook();
  void UpdateDesktop();
  void UpdateGamepad();  // in gamepad_controls.cpp
  void BeginTracking(int id, vec2 position);
  void StopTracking();
  void RefreshFireButtons();
  Sequence HoldToFly();
  int finishSub_ = -1;
  vec2 lockedPointer_{0.0f};
  int64_t capturedFrame_ = -1;
  bool lookedFromMouse_ = false;
  vec2 padPointer_{0.0f};
  bool padFiring_ = false;
  // The left press that captured the pointer: it fires nothing, nor does
  // its release.
  bool swallowLeft_ = false;
  float chargeStart_ = -1.0f;  // the captured mouse holds a charge since
  float padSensitivity_ = 1.0f;
  bool padInvertY_ = false;
  float mouseSensitivity_ = 1.0f;
  bool invertY_ = false;
  SequenceHandle holdToFly_{};
};

}  // namespace roost
