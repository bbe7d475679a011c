#pragma once
// Walks its object over the navigation mesh toward a destination, steering
// around other agents. The object's transform follows the agent.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

enum class NavPathStatus { Complete = 0, Partial = 1, Invalid = 2 };

class NavMeshAgent : public Component {
  ROOST_COMPONENT(NavMeshAgent)
 public:
  static void Describe(TypeBuilder<NavMeshAgent>& t);

  // Authored; changes reach the crowd at the next step.
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;  // degrees per second of turning toward the walk
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;
  bool updateRotation = true;

  // Starts walking; false when the destination is nowhere near the mesh.
  bool SetDestination(const vec3& target);
  void ResetPath();
  // Teleports onto the mesh; false when the point is off it.
  bool Warp(const vec3& position);
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
  bool isStopped = false;

  bool isOnNavMesh() const;
  bool hasPath() const { return hasTarget_; }
  vec3 destination() const { return destination_; }
  NavPathStatus pathStatus() const { return status_; }
  // Distance left along the path (infinity with no path).
  float remainingDistance() const { return remaining_; }
  // Reached the destination within the stopping distance.
  bool arrived() const { return arrived_; }
  vec3 velocity() const { return velocity_; }

  void OnEnable() override;
  void OnDisable() override;

  // World use.
  int crowdIndex_ = -1;
  bool hasTarget_ = false;
  bool arrived_ = false;
  vec3 destination_{0.0f};
  NavPathStatus status_ = NavPathStatus::Invalid;
  float remaining_ = INFINITY;
  vec3 velocity_{0.0f};
  float appliedParams_[5] = {-1, -1, -1, -1, -1};
};

}  // namespace roost
