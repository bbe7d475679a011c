#pragma once
// What makes a car that is driven elsewhere look driven here without
// simulating it: its wheel models steer and spin from the two numbers the
// owner streams, and its engine hums.

#include <vector>

#include "platform/engine/component.h"

namespace roost {

class AudioSource;
class CarController;

class CarCloneAssist : public Component {
  ROOST_COMPONENT(CarCloneAssist)
 public:
  static void Describe(TypeBuilder<CarCloneAssist>& t);

  static constexpr float kSteerDegrees = 32.0f;
  static constexpr float kSpinPerSpeed = 160.0f;  // degrees a second per unit of speed (a 0.35 wheel)

  float speed = 0.0f;  // squared speed, negative when reversing
  float steer = 0.0f;
  std::vector<Transform*> FrontWheelBodyes, BackWheelBodies;
  AudioSource* engineAudioSource = nullptr;
  CarController* car = nullptr;

  void OnPhysicsToggle(bool enabled);
  void StopEngineSound(bool stop);
  // Degrees each wheel model has turned about its axle so far.
  float spinAngle() const { return spin_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float spin_ = 0.0f;
};

}  // namespace roost
