/*
 * Owns the navigation mesh and moves the agents on it. Build collects static triangles from the
 * physics world, replaces the mesh, query and crowd, and puts the registered agents back. Each
 * fixed step passes changed agent settings to the crowd, advances it, and copies positions and
 * progress back to the components. Agents outlive a rebuild: the list in NavImpl keeps them, while
 * their crowdIndex_ is valid only for the current crowd.
 */
#include "platform/nav/nav_mesh_world.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/nav/nav_impl.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/physics/physics_world.h"

namespace roost {
namespace nav_detail {

NavImpl::~NavImpl() { Clear(); }

// The crowd and the query point into the mesh, so they are freed first. Agents keep their
// crowdIndex_ here, which is why Build unplaces them beforehand.
void NavImpl::Clear() {
  if (crowd) dtFreeCrowd(crowd);
  if (query) dtFreeNavMeshQuery(query);
  if (mesh) dtFreeNavMesh(mesh);
  crowd = nullptr;
  query = nullptr;
  mesh = nullptr;
  polygons = 0;
}

bool NavImpl::Nearest(const vec3& p, float radius, dtPolyRef& ref, vec3& out) const {
  if (!query) return false;
  // Half sizes of the search box. The vertical one is at least 2, so a narrow search still finds
  // ground somewhat above or below the point.
  const float ext[3] = {radius, std::max(radius, 2.0f), radius};
  float nearest[3];
  ref = 0;
  // Detour reports success with a zero reference when the box holds no polygon, so both are
  // checked.
  if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return false;
  out = vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

static void Params(const NavMeshAgent& a, dtCrowdAgentParams& p) {
  std::memset(&p, 0, sizeof p);
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.isStopped ? 0.0f : a.speed;
  // The ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
  // ahead to shorten its path.
  p.collisionQueryRange = a.radius * 12.0f;
  p.pathOptimizationRange = a.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                  DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
}

void NavImpl::Place(NavMeshAgent* a) {
  if (!crowd || a->crowdIndex_ >= 0) return;
  // The transform sits baseOffset above the mesh, so the offset is taken off here and added back
  // in OnFixedStep.
  vec3 feet = a->transform().position() - vec3(0, a->baseOffset, 0);
  dtPolyRef ref;
  vec3 on;
  if (!Nearest(feet, std::max(a->radius * 2.0f, 1.0f), ref, on)) return;
  dtCrowdAgentParams p;
  Params(*a, p);
  a->crowdIndex_ = crowd->addAgent(&on.x, &p);
  // A new crowd slot knows no target, so a destination set earlier, or before a rebuild, is
  // requested again.
  if (a->crowdIndex_ >= 0 && a->hasTarget_) Retarget(a);
}

void NavImpl::Unplace(NavMeshAgent* a) {
  if (crowd && a->crowdIndex_ >= 0) crowd->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
}

void NavImpl::Retarget(NavMeshAgent* a) {
  a->arrived_ = false;
  if (!crowd || a->crowdIndex_ < 0) return;
  dtPolyRef ref;
  vec3 on;
  if (!Nearest(a->destination_, 2.0f, ref, on)) {
    a->status_ = NavPathStatus::Invalid;
    // Without this the agent would go on walking to its previous destination.
    crowd->resetMoveTarget(a->crowdIndex_);
    return;
  }
  crowd->requestMoveTarget(a->crowdIndex_, ref, &on.x);
  a->status_ = NavPathStatus::Complete;
}

}  // namespace nav_detail

using namespace nav_detail;

NavMeshWorld::NavMeshWorld() : impl_(std::make_unique<NavImpl>()) { priority = -90; }

NavMeshWorld::~NavMeshWorld() {
  if (impl_->ctx) impl_->ctx->RemoveSystem(this);
}

NavMeshWorld& NavMeshWorld::Of(Context& ctx) {
  NavMeshWorld& w = ctx.Get<NavMeshWorld>();
  // ctx doubles as the mark that the world is registered, so the system is added only on first
  // use.
  if (!w.impl_->ctx) {
    w.impl_->ctx = &ctx;
    ctx.AddSystem(&w);
  }
  return w;
}

bool NavMeshWorld::hasMesh() const { return impl_->mesh != nullptr; }
int NavMeshWorld::polygonCount() const { return impl_->polygons; }

bool NavMeshWorld::Build() {
  Context& ctx = *impl_->ctx;
  std::vector<vec3> verts;
  std::vector<int> tris;
  PhysicsWorld::Of(ctx).CollectStaticTriangles(settings.walkableLayers, verts, tris);
  // Must precede Clear, while the old crowd that the indices belong to still exists.
  for (NavMeshAgent* a : impl_->agents) impl_->Unplace(a);
  impl_->Clear();
  // The splash, the menu and the editor have nothing to walk on: no mesh is
  // what they should get, not a warning on every start.
  if (tris.empty()) {
    ctx.log().Debug("No navigation mesh: the scene has no static geometry");
    return false;
  }
  std::string error;
  int polys = 0;
  dtNavMesh* mesh = BuildNavMesh(verts, tris, settings, polys, error);
  if (!mesh) {
    ctx.log().Warning("Navigation mesh not built: " + error);
    return false;
  }
  impl_->mesh = mesh;
  impl_->polygons = polys;
  impl_->query = dtAllocNavMeshQuery();
  impl_->crowd = dtAllocCrowd();
  float maxRadius = settings.agentRadius;
  for (NavMeshAgent* a : impl_->agents) maxRadius = std::max(maxRadius, a->radius);
  // The crowd is sized for this radius. The minimum of 2 leaves room for wider agents that join
  // after the build.
  impl_->maxAgentRadius = std::max(maxRadius, 2.0f);
  if (!impl_->query || dtStatusFailed(impl_->query->init(mesh, 2048)) || !impl_->crowd ||
      !impl_->crowd->init(kMaxAgents, impl_->maxAgentRadius, mesh)) {
    impl_->Clear();
    ctx.log().Warning("Navigation mesh not built: out of memory");
    return false;
  }
  impl_->filter.setIncludeFlags(kWalkFlag);
  for (NavMeshAgent* a : impl_->agents) impl_->Place(a);
  return true;
}

bool NavMeshWorld::SamplePosition(const vec3& near, vec3& onMesh, float searchRadius) const {
  dtPolyRef ref;
  return impl_->Nearest(near, searchRadius, ref, onMesh);
}

bool NavMeshWorld::CalculatePath(const vec3& from, const vec3& to, std::vector<vec3>& corners) const {
  corners.clear();
  dtPolyRef a, b;
  vec3 pa, pb;
  if (!impl_->Nearest(from, 2.0f, a, pa) || !impl_->Nearest(to, 2.0f, b, pb)) return false;
  dtPolyRef path[256];
  int n = 0;
  if (dtStatusFailed(impl_->query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, path, &n, 256)) || n == 0) return false;
  float straight[256 * 3];
  int ns = 0;
  vec3 end = pb;
  // When the target cannot be reached, findPath ends at the closest polygon it got to. The end
  // point is moved onto that polygon, so corners holds the partial route although the result is
  // false.
  if (path[n - 1] != b) impl_->query->closestPointOnPoly(path[n - 1], &pb.x, &end.x, nullptr);
  impl_->query->findStraightPath(&pa.x, &end.x, path, n, straight, nullptr, nullptr, &ns, 256);
  for (int i = 0; i < ns; ++i) corners.push_back(vec3(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]));
  return path[n - 1] == b;
}

void NavMeshWorld::OnSceneLoaded() {
  if (buildOnSceneLoad) Build();
}

void NavMeshWorld::AddAgent(NavMeshAgent* a) {
  if (std::find(impl_->agents.begin(), impl_->agents.end(), a) == impl_->agents.end()) impl_->agents.push_back(a);
  impl_->Place(a);
}

void NavMeshWorld::RemoveAgent(NavMeshAgent* a) {
  impl_->Unplace(a);
  std::erase(impl_->agents, a);
}

void NavMeshWorld::OnFixedStep(float dt) {
  NavImpl& n = *impl_;
  if (!n.crowd) return;
  for (NavMeshAgent* a : n.agents) {
    // Retried every step, so an agent that started off the mesh joins once it comes near enough.
    if (a->crowdIndex_ < 0) n.Place(a);
    if (a->crowdIndex_ < 0) continue;
    // appliedParams_ starts as all -1, which the stopped entry (0 or 1) can never equal, so the
    // first step always applies the settings.
    float now[5] = {a->speed, a->acceleration, a->radius, a->height, a->isStopped ? 1.0f : 0.0f};
    if (std::memcmp(now, a->appliedParams_, sizeof now) != 0) {
      dtCrowdAgentParams p;
      Params(*a, p);
      n.crowd->updateAgentParameters(a->crowdIndex_, &p);
      std::memcpy(a->appliedParams_, now, sizeof now);
      if (a->isStopped) {
        // Stop at once rather than coasting.
        dtCrowdAgent* ag = n.crowd->getEditableAgent(a->crowdIndex_);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
      }
    }
  }
  n.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : n.agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = n.crowd->getAgent(a->crowdIndex_);
    vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    a->velocity_ = vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    Transform& t = a->transform();
    t.SetPosition(pos + vec3(0, a->baseOffset, 0));
    vec3 flat(a->velocity_.x, 0, a->velocity_.z);
    // Below a speed of 0.1 (0.01 squared) the direction is too unsteady to turn toward.
    if (a->updateRotation && mathf::SqrMagnitude(flat) > 0.01f) {
      quat want = mathf::LookRotation(flat);
      // Limits the turn per step: 120 degrees per second at a dt of 0.02 gives 2.4 degrees.
      t.SetRotation(mathf::RotateTowards(t.rotation(), want, a->angularSpeed * dt));
    }
    if (!a->hasTarget_) {
      a->remaining_ = INFINITY;
      continue;
    }
    // Distance along the corners the crowd is steering through.
    float left = 0.0f;
    vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
      vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
      left += mathf::Distance(prev, c);
      prev = c;
    }
    // The crowd holds only the next few corners. If the last one is not the end of the path, the
    // rest is estimated as a straight line to the target. Corners 3 and then 4 units apart, with
    // the end in sight, give 7.
    const bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInSight) left += mathf::Distance(prev, vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]));
    a->remaining_ = left;
    // A path that ends on a polygon other than the target's stops short of it.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() != ag->targetRef)
      a->status_ = NavPathStatus::Partial;
    // The minimum of 0.05 lets an agent with a stopping distance of 0 arrive without hitting the
    // point exactly.
    if (left <= std::max(a->stoppingDistance, 0.05f)) {
      a->arrived_ = true;
      n.crowd->resetMoveTarget(a->crowdIndex_);
      dtCrowdAgent* edit = n.crowd->getEditableAgent(a->crowdIndex_);
      dtVset(edit->vel, 0, 0, 0);
      dtVset(edit->dvel, 0, 0, 0);
      // From the next step on remaining_ reads infinity, while arrived_ stays true until a new
      // destination is set.
      a->hasTarget_ = false;
      a->remaining_ = left;
    }
  }
}

}  // namespace roost
