#pragma once
// The walkable mesh of one context and the crowd of agents on it. The mesh
// is built from the static, non-trigger colliders on `walkableLayers` when a
// scene loads (or when asked); agents step with the physics.

#include <memory>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

class Context;
class NavMeshAgent;

namespace nav_detail {
struct NavImpl;
}

struct NavMeshSettings {
  float agentRadius = 0.4f;  // the character capsule's: a narrower mesh closes doorways a rooster walks through
  float agentHeight = 1.8f;  // the capsule is 1.7 m: 2 m left out doors under a lintel
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.2f;
  int walkableLayers = layermask::Everything;
};

class NavMeshWorld : public EngineSystem {
 public:
  NavMeshWorld();
  ~NavMeshWorld() override;

  static NavMeshWorld& Of(Context& ctx);

  NavMeshSettings settings;
  bool buildOnSceneLoad = true;

  // Builds from the current static geometry; false (and a log line) when
  // there is nothing to walk on. Agents already placed join the new mesh.
  bool Build();
  bool hasMesh() const;
  int polygonCount() const;

  // The nearest point of the mesh within `searchRadius`; false if none.
  bool SamplePosition(const vec3& near, vec3& onMesh, float searchRadius = 2.0f) const;
  // Corner points of the shortest path; false when either end is off the mesh.
  bool CalculatePath(const vec3& from, const vec3& to, std::vector<vec3>& corners) const;

  void OnFixedStep(float dt) override;
  void OnSceneLoaded() override;

  // Agent use.
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  nav_detail::NavImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<nav_detail::NavImpl> impl_;
};

}  // namespace roost
