#pragma once
// One wheel of a WheeledVehicle (found among the vehicle's children). The
// object sits where the wheel's centre is with the suspension at rest; the
// suspension ray starts `suspensionRestLength` above it. Its first child, if
// any, is moved and spun like the simulated wheel so a wheel model can hang
// under it.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class WheeledVehicle;

class VehicleWheel : public Component {
  ROOST_COMPONENT(VehicleWheel)
 public:
  static void Describe(TypeBuilder<VehicleWheel>& t);

  // Authored.
  float radius = 0.35f;
  float width = 0.25f;
  float suspensionRestLength = 0.3f;
  float maxSuspensionTravel = 0.25f;
  float suspensionStiffness = 40.0f;  // per unit of the vehicle's mass
  float suspensionDamping = 5.0f;     // while extending
  float suspensionCompressionDamping = 4.0f;
  float friction = 1.6f;   // tyre grip
  bool steer = false;      // turned by steering
  bool drive = false;      // driven by the engine
  bool handBrake = false;  // held by the hand brake
  bool moveVisual = true;  // move the first child like the wheel

  // Readings for animating wheel models.
  float rpm() const { return rpm_; }
  float steerAngle() const { return steerAngle_; }  // degrees, positive to the right
  bool isGrounded() const { return grounded_; }
  // 0 at full extension, 1 fully compressed.
  float compression() const { return compression_; }
  vec3 contactPoint() const { return contactPoint_; }

  void OnEnable() override;
  void OnDisable() override;

  // Vehicle use.
  int index_ = -1;
  float rpm_ = 0.0f, steerAngle_ = 0.0f, compression_ = 0.0f;
  bool grounded_ = false;
  vec3 contactPoint_{0.0f};
  float spin_ = 0.0f;
};

}  // namespace roost
