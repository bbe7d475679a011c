#pragma once
// The helicopter's camera rides on the helicopter's camera point, with no
// lag at all.

#include "camera_input/base_camera.h"
#include "platform/engine/life.h"

namespace roost {

class HeliCamera : public BaseCamera {
  ROOST_COMPONENT(HeliCamera)
 public:
  static void Describe(TypeBuilder<HeliCamera>& t);

  void SetTarget(Transform* target) override;
  void SeTarget(Transform* target) { SetTarget(target); }
  void Enable() override;
  void Disable() override;
  Transform* target() const;

 private:
  void Attach();
  Weak<GameObject> target_;
};

}  // namespace roost
