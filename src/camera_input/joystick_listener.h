#pragma once
// Whoever the movement stick steers: the on-foot controls, or a vehicle's
// input while the player drives.

#include "platform/engine/mathf.h"

namespace roost {

class IJoystickListener {
 public:
  virtual ~IJoystickListener() = default;
  // x strafe right, y forward; length 0..1.
  virtual void SetDelta(vec2 delta) = 0;
};

}  // namespace roost
