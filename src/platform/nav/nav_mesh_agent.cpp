/*
 * Gives an object a place in the navigation crowd and passes its destination on. Enabling it
 * registers it with the context's NavMeshWorld, whose fixed step moves the transform and fills in
 * velocity, remaining distance and arrival. crowdIndex_ links the two sides, and a negative value
 * means the agent is not on the mesh.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/nav/nav_impl.h"
#include "platform/nav/nav_mesh_world.h"

namespace roost {

ROOST_COMPONENT_IMPL(NavMeshAgent)

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
}

void NavMeshAgent::OnEnable() { NavMeshWorld::Of(context()).AddAgent(this); }

void NavMeshAgent::OnDisable() {
  NavMeshWorld::Of(context()).RemoveAgent(this);
  velocity_ = vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const { return crowdIndex_ >= 0; }

bool NavMeshAgent::SetDestination(const vec3& target) {
  auto& n = NavMeshWorld::Of(context()).impl();
  destination_ = target;
  hasTarget_ = true;
  arrived_ = false;
  remaining_ = INFINITY;
  // An agent that cannot be placed keeps hasTarget_ set, so a later Place in the world's step
  // still sends it to this destination.
  if (crowdIndex_ < 0) n.Place(this);
  if (crowdIndex_ < 0) {
    status_ = NavPathStatus::Invalid;
    return false;
  }
  n.Retarget(this);
  if (status_ == NavPathStatus::Invalid) hasTarget_ = false;
  return status_ != NavPathStatus::Invalid;
}

void NavMeshAgent::ResetPath() {
  hasTarget_ = false;
  remaining_ = INFINITY;
  auto& n = NavMeshWorld::Of(context()).impl();
  if (n.crowd && crowdIndex_ >= 0) n.crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const vec3& position) {
  auto& n = NavMeshWorld::Of(context()).impl();
  dtPolyRef ref;
  vec3 on;
  // Tested before Unplace, so a failed warp leaves the agent where it was with its path intact.
  if (!n.Nearest(position, 2.0f, ref, on)) return false;
  n.Unplace(this);
  transform().SetPosition(on + vec3(0, baseOffset, 0));
  n.Place(this);
  return crowdIndex_ >= 0;
}

}  // namespace roost
