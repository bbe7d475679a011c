#pragma once
// The chase camera of a car: it trails the car from behind and above, lags
// a little on turns and pulls back as the car speeds up.

#include "camera_input/base_camera.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "vehicles/car_controller.h"

namespace roost {

class Camera;

class CarCamera : public BaseCamera {
  ROOST_COMPONENT(CarCamera)
 public:
  static void Describe(TypeBuilder<CarCamera>& t);

  CarCamParams camParams;
  float xInputAxis = 0.0f;
  float yInputAxis = 1.0f;  // -1 looks backward
  bool stayFlat = true;
  float positionLag = 0.05f, rotationLag = 0.22f, targetLag = 0.09f, speedLagFactor = 0.04f;
  float lookSpeed = 12.0f;  // degrees per unit of mouse axis
  float lookReturn = 1.5f;  // seconds without looking before it swings back

  void SetTarget(Transform* target) override;
  void Enable() override;
  void Disable() override;
  void EnterBackViewMode() { yInputAxis = -1.0f; }
  void OutFromBackViewMode() { yInputAxis = 1.0f; }
  bool IsInBackViewMode() const { return yInputAxis == -1.0f; }
  void SetInput(float x, float y) { xInputAxis = x, yInputAxis = y; }
  Transform* target() const { return target_.get() ? &target_->transform() : nullptr; }

  void LateUpdate() override;
  // One step of the follow, for the frame loop and for tests.
  void Follow(float dt);

 private:
  void Reset();
  vec3 TargetForward(const Transform& t) const;
  vec3 TargetUp(const Transform& t) const;
  bool followPitch_ = false;
  // Mouse or right-stick look: the camera swings round the car and
  // settles back behind it a moment after the look stops.
  void ReadLook(float dt);
  float lookYaw_ = 0.0f;
  float lookIdle_ = 0.0f;
  Weak<GameObject> target_;
  vec3 lookDir_{0, 0, 1};
  vec3 forwardLook_{0, 0, 1}, upLook_{0, 1, 0};
  vec3 smoothedTargetPos_{0.0f};
  vec3 positionVelocity_{0.0f};
};

}  // namespace roost
