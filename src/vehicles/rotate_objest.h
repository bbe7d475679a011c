#pragma once
// Spins its object at a set rate (a rotor) while it runs.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class RotateObjest : public Component {
  ROOST_COMPONENT(RotateObjest)
 public:
  static void Describe(TypeBuilder<RotateObjest>& t);

  vec3 angles{0.0f, 720.0f, 0.0f};  // degrees per second about x, y, z

  void StartRotating() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  void SetSpeed(const vec3& speeds) { angles = speeds; }
  void Update() override;
};

}  // namespace roost
