#pragma once
// What anything that fires shares, the character and the vehicles that mount
// guns alike: fire starts and stops by intent, and guns whose projectiles
// must match on every peer send their release through the one who carries
// them. Throwers also send a strength.

#include "platform/engine/mathf.h"

namespace roost {

class IShootable {
 public:
  virtual ~IShootable() = default;
  virtual void StartShoot(float holdStrength) = 0;
  virtual void StopShooting() = 0;
  // Euler angles in degrees; the time is the sender's time since the match began.
  virtual void PushBulletForRPC(const vec3& pos, const vec3& rot, float timeSinceGameStart) = 0;
};

class IIShootableThrowable : public IShootable {
 public:
  virtual void ThrowBulletForRPC(const vec3& pos, const vec3& rot, float strength) = 0;
};

}  // namespace roost
