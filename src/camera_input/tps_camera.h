#pragma once
// The third-person camera over the shoulder: a pivot that follows the local
// character, turned by the controls' look drags, with the camera behind it
// pulled in where walls are in the way. It points the character at what is
// 10 units ahead and finds the aim point under the aim cross.

#include <vector>

#include "camera_input/base_camera.h"
#include "camera_input/tps_cam_settings.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Camera;
class CharacterMotor;

class TPSCamera : public BaseCamera {
  ROOST_COMPONENT(TPSCamera)
 public:
  std::vector<TPSCamSettings> SettingsList;
  int LayerCast = -1;
  float smoothTime2 = 0.025f;
  float sensitivityX = 1.38f;
  float sensitivityMultiplayer = 1.0f;
  static void Describe(TypeBuilder<TPSCamera>& t);

  bool hasCurrent = false;
  TPSCamSettings currentSettings;
  Transform* pivotParent = nullptr;
  Transform* pivot = nullptr;
  float prevClosestDistance = 0.0f, currentClosestDistance = 0.0f, closestDistance = 0.0f;
  bool isInSniperMode = false;
  vec2 smallMouseDelta{0.0f}, bigMouseDelta{0.0f}, prevBigMouseDelta{0.0f};
  float startParentAng = 0.0f, startPivotAng = 0.0f, angX = 0.0f, angY = 0.0f;
  vec3 aimPoint{0.0f};

  static Event<>& Enabled();

  void Enable() override;
  void Disable() override;
  void EnterSniperMode() override;
  void SetSettingsList(const std::vector<TPSCamSettings>& presets);
  void SwitchMode(CamMode mode);
  void ToggleModes();
  void ToggleSniperMode();
  void ExitSniperMode();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Initialise();
  void PlacePivot(float shoulder);
  Camera* cam() const;
  vec2 deltaVel_{0.0f};
  float distanceVel_ = 0.0f;
  vec3 camVel_{0.0f};
  float pivotLocalHeight_ = 0.0f;
  // The pivots are a root of their own, which a scene change or the end of
  // the game may destroy before this camera.
  Weak<GameObject> pivotObject_;
};

}  // namespace roost
