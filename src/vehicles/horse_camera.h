#pragma once
// The riding camera: behind the horse at a distance, its yaw and height
// following the horse's with some damping.

#include "camera_input/base_camera.h"
#include "platform/engine/life.h"
#include "vehicles/car_controller.h"

namespace roost {

class HorseCamera : public BaseCamera {
  ROOST_COMPONENT(HorseCamera)
 public:
  static void Describe(TypeBuilder<HorseCamera>& t);

  CarCamParams camFollowSettings;
  float initNearDistance = 8.0f;
  float distance = 8.0f;
  float rotationDamping = 7.0f;
  float distanceDamping = 2.0f;
  float wantedDistance = 8.0f;

  void SetTarget(Transform* target) override;
  void SeTarget(Transform* target) { SetTarget(target); }
  void Enable() override;
  void Disable() override { SetEnabled(false); }
  void LateUpdate() override;

 private:
  Weak<GameObject> target_;
};

}  // namespace roost
