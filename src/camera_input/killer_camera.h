#pragma once
// After death: the camera backs away from where it was, turning to look at
// that spot, holds a moment, then keeps the target (the killer, or the body)
// in view from its side.

#include "camera_input/base_camera.h"
#include "platform/engine/life.h"
#include "platform/engine/sequence.h"

namespace roost {

class Camera;

class KillerCamera : public BaseCamera {
  ROOST_COMPONENT(KillerCamera)
 public:
  Weak<GameObject> target;
  bool lookingFX = false;
  static void Describe(TypeBuilder<KillerCamera>& t);

  void SetTarget(Transform* t) override;
  void Enable() override;
  void Disable() override;
  void LateUpdate() override;

 private:
  Sequence LookEffect();
  Camera* cam() const;
  SequenceHandle fx_{};
};

}  // namespace roost
