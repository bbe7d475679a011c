#pragma once
// Volumes of an arena: a zone that hurts what stays inside, the floor that
// removes what falls through the world, and a one-time jump scare.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class AudioSource;
class Collider;

class DamageZome : public Component {
  ROOST_COMPONENT(DamageZome)

 public:
  float damagePeriod = 1.0f;
  float damageVal = 5.0f;
  static void Describe(TypeBuilder<DamageZome>& t);

  struct Target {
    Weak<Component> receiver;  // the damage receiver (an IDamageReciver)
    float lastDmgTime = -10.0f;
  };
  const std::vector<Target>& targets() const { return targets_; }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void FixedUpdate() override;

 private:
  void DropVanished();
  std::vector<Target> targets_;
};

class FloorTrigger : public Component {
  ROOST_COMPONENT(FloorTrigger)

 public:
  void OnTriggerEnter(Collider& other) override;
};

class ScreamerTrigger : public Component {
  ROOST_COMPONENT(ScreamerTrigger)

 public:
  AudioSource* audioSource = nullptr;
  std::string sound;
  GameObject* screamObject = nullptr;
  float destroyDelay = 2.0f;
  bool isTriggered = false;
  static void Describe(TypeBuilder<ScreamerTrigger>& t);

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace roost
