#pragma once
// Inside the navigation world: the Detour mesh, query and crowd. Only this
// folder's .cpp files include it.

#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/engine/mathf.h"

namespace roost {

class Context;
class NavMeshAgent;

namespace nav_detail {

constexpr int kMaxAgents = 256;
constexpr unsigned short kWalkFlag = 1;

struct NavImpl {
  ~NavImpl();
  void Clear();

  Context* ctx = nullptr;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  std::vector<NavMeshAgent*> agents;
  int polygons = 0;
  float maxAgentRadius = 0.5f;

  bool Nearest(const vec3& p, float radius, dtPolyRef& ref, vec3& out) const;
  void Place(NavMeshAgent* a);
  void Unplace(NavMeshAgent* a);
  void Retarget(NavMeshAgent* a);
};

}  // namespace nav_detail
}  // namespace roost
