#pragma once
// Dark marks a car's back tyres leave where they slide (cornering hard,
// locked by the hand brake or the brake at speed) and the screech that goes
// with them. It works from the car's own motion, so a clone that is shown
// sliding leaves the same marks as its driver's car.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class AudioSource;
class CarController;
class TrailRenderer;
class VehicleWheel;

class TyreMarks : public Component {
  ROOST_COMPONENT(TyreMarks)
 public:
  static void Describe(TypeBuilder<TyreMarks>& t);

  // Authored.
  float slideSpeed = 3.0f;  // sideways speed at a tyre from which it marks
  float brakeSpeed = 6.0f;  // speed from which a locked tyre marks
  float markLife = 8.0f;    // seconds a mark stays on the ground
  float markWidth = 0.28f;
  AudioSource* screech = nullptr;

  // Whether the tyre marks now (for tests).
  bool sliding(int tyre) const { return tyres_[tyre].sliding; }
  int tyreCount() const { return count_; }
  float slip() const { return slip_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Tyre {
    Transform* pivot = nullptr;
    VehicleWheel* wheel = nullptr;
    float radius = 0.35f;
    // Two strips, so a new slide does not join the last one across the gap.
    std::array<TrailRenderer*, 2> marks{};
    int current = 0;
    bool sliding = false;
  };
  CarController* car_ = nullptr;
  std::array<Tyre, 2> tyres_{};
  int count_ = 0;
  vec3 lastPos_{0.0f};
  bool hasLast_ = false;
  float slip_ = 0.0f;
};

}  // namespace roost
