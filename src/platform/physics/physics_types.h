#pragma once
// Small value types shared by the physics components and queries.

#include <cstdint>
#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How a force or torque is applied.
enum class ForceMode {
  Force = 0,           // continuous, uses mass (newtons)
  Acceleration = 5,    // continuous, ignores mass
  Impulse = 1,         // instant, uses mass
  VelocityChange = 2,  // instant, ignores mass
};

// Whether a query reports trigger volumes.
enum class QueryTriggers {
  UseGlobal = 0,  // the world's queriesHitTriggers setting
  Ignore = 1,
  Collide = 2,
};

// The fixed world is every collider without a body that does not ride on
// one; the moving world is everything else (bodies, characters).
enum class QueryScope { All, Fixed, Moving };

// Axes a rigid body may not move or turn along (world axes), as flags.
namespace constraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = 14;
constexpr int FreezeRotation = 112;
constexpr int FreezeAll = 126;
}  // namespace constraints

namespace layermask {
constexpr int Everything = ~0;
// Every layer but the one ray casts skip by convention (layer 2).
constexpr int DefaultRaycastLayers = ~(1 << 2);
inline int Of(int layer) { return 1 << layer; }
inline bool Contains(int mask, int layer) { return (mask & (1 << layer)) != 0; }
}  // namespace layermask

// Queries reach "infinitely far" up to this distance.
constexpr float kMaxQueryDistance = 100000.0f;

struct RaycastHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  Transform* transform() const;
  GameObject* gameObject() const;
};

// An axis-aligned box in world space.
struct Bounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};
  vec3 min() const { return center - extents; }
  vec3 max() const { return center + extents; }
  vec3 size() const { return extents * 2.0f; }
  bool Contains(const vec3& p) const;
};

struct ContactPoint {
  vec3 point{0.0f};
  vec3 normal{0.0f};  // points from the other collider toward this one
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a component hears about a collision, seen from its own side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other's body, if it has one
  Collider* thisCollider = nullptr;
  vec3 relativeVelocity{0.0f};  // the other's velocity relative to ours, before the step
  vec3 impulse{0.0f};
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace roost
