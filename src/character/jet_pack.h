#pragma once
// The character's jetpack: while running it holds the owner's character in a
// steady climb (gravity is off in jet flight). Fuel is spent nowhere; it
// only decides whether a flight may start.

#include <vector>

#include "platform/engine/component.h"

namespace roost {

class CharacterMotor;

class JetPack : public Component {
  ROOST_COMPONENT(JetPack)
 public:
  static constexpr float kClimbSpeed = 6.5f;
  static void Describe(TypeBuilder<JetPack>& t);

  bool isRunning = false;
  float fuelCount = 20.0f;
  std::vector<GameObject*> jetFlames;  // shown while the engine runs
  CharacterMotor* myPlayer = nullptr;

  void StartFlight();
  void StopFlight();
  void AddFuel(float count);
  void StartEngine();
  void StopEngine();
  void UpdateUI();

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace roost
