#pragma once
// The first-person camera: it sits on the local character's camera point
// (the current weapon's, or the eye point), turns the body and the upper
// body by the controls' look offset, sways, bobs while walking, dips on
// landing, zooms in sniper mode, and finds the aim point under the aim cross,
// starting and stopping auto-shoot on enemies there.

#include <string>

#include "camera_input/base_camera.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/engine/sequence.h"

namespace roost {

class Camera;
class CharacterMotor;

class FPSCamera : public BaseCamera {
  ROOST_COMPONENT(FPSCamera)
 public:
  float normalFieldOfView = 65.0f;
  float sniperFieldOfView = 18.0f;
  float fovSmoothSpeed = 10.0f;
  float normalSmoothTime = 0.05f;
  float sniperSmoothTime = 0.15f;
  float weaponLagSpeed = 15.0f;
  float idleBreathFrequency = 1.1f;
  float idleBreathAmplitude = 0.01f;
  float walkBobFrequency = 10.5f;
  float walkBobHorizontalAmplitude = 0.015f;
  float walkBobVerticalAmplitude = 0.02f;
  float minWorldSpeedForBob = 0.2f;
  float blockedMoveDampSpeed = 12.0f;
  float tiltAmount = 0.8f;
  float leanAmount = 1.2f;
  float fallTiltAmount = 8.0f;
  float fallTiltSmooth = 5.0f;
  float landingKickDown = 0.08f;
  float landingKickSpeed = 14.0f;
  float landingRecoverSpeed = 7.0f;
  int layerMask = -1;
  float eyeHeight = 1.45f;  // the camera point made when the character has none
  static void Describe(TypeBuilder<FPSCamera>& t);

  bool isInSniperMode = false;
  bool allowUpdate = false;
  vec3 initAngles{0.0f};
  float camInitAng = -1.0f;
  vec3 moveOffset{0.0f};
  vec3 cameraBaseLocalPos{0.0f};
  bool hasTarget = false;
  float aimDelay = 0.0f;
  vec3 aimPoint{0.0f};  // the last aim point found

  static FPSCamera* instance();

  void Enable() override;
  void Disable() override;
  void EnterSniperMode() override { EnterSniperMode(!isInSniperMode); }
  void EnterSniperMode(bool on);
  vec3 GetCamLookBulletPoint();
  void OnGoToMainMenu();
  void OnRotationStarted();
  // A shot of the local player's weapon: the view kicks up by `recoil`
  // degrees, shakes, and the field of view widens by `fov`, all settling
  // back within a few tenths of a second.
  void AddKick(float recoil, float fov);
  // The weapon in hand changed: the camera moves to its camera point.
  void OnWeaponSwitched();
  float recoilPitch() const { return recoilPitch_; }
  float fovKick() const { return fovKick_; }

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Sequence StartUp();
  void AttachToPoint();
  void UpdateMotion(CharacterMotor& m, float dt);
  void UpdateAim(CharacterMotor& m, float dt);
  void ResetAim(CharacterMotor& m);
  Camera* cam() const;
  void FollowPoint(Transform& rig);
  Weak<Camera> camera_;      // the camera this one drives
  Weak<GameObject> follow_;  // the weapon's camera point the rig follows
  vec3 moveVel_{0.0f};
  float appliedYaw_ = 0.0f;
  float bobTime_ = 0.0f, motionBlend_ = 0.0f, blockedBlend_ = 0.0f, sideLean_ = 0.0f, noiseTimer_ = 0.0f;
  float fallTilt_ = 0.0f, landingOffsetY_ = 0.0f;
  bool wasGrounded_ = true;
  quat baseRot_{1.0f, 0.0f, 0.0f, 0.0f};
  float baseFov_ = 65.0f;
  float recoilPitch_ = 0.0f, fovKick_ = 0.0f, shake_ = 0.0f;
  int startedSub_ = -1, finishSub_ = -1, continueSub_ = -1, menuSub_ = -1;
};

}  // namespace roost
