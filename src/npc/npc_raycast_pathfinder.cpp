#include "npc/npc_raycast_pathfinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/engine/context.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace roost {

namespace {

constexpr int NeighborDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int NeighborDz[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// Not the exact square root of two: routes tie-break the same on every peer.
constexpr float NeighborCost[8] = {1.414f, 1.0f, 1.414f, 1.0f, 1.0f, 1.414f, 1.0f, 1.414f};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kGroundSkin = 0.05f;

using Scratch = NpcRaycastPathfinder::Scratch;

inline int CellIndex(int x, int z, int side) { return x + z * side; }

float Heuristic(int x, int z, int gx, int gz, float cellSize) {
  const float dx = static_cast<float>(x - gx), dz = static_cast<float>(z - gz);
  return cellSize * std::sqrt(dx * dx + dz * dz);
}

void HeapifyUp(Scratch& s, int i) {
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (!(s.fScore[s.openHeap[i]] < s.fScore[s.openHeap[parent]])) break;
    std::swap(s.openHeap[i], s.openHeap[parent]);
    i = parent;
  }
}

void HeapifyDown(Scratch& s, int i) {
  for (;;) {
    const int l = 2 * i + 1, r = l + 1;
    if (l >= s.heapCount) return;
    int child = l;
    if (r < s.heapCount && s.fScore[s.openHeap[r]] < s.fScore[s.openHeap[l]]) child = r;
    if (!(s.fScore[s.openHeap[child]] < s.fScore[s.openHeap[i]])) return;
    std::swap(s.openHeap[i], s.openHeap[child]);
    i = child;
  }
}

void Push(Scratch& s, int cell) {
  if (s.heapCount >= NpcRaycastPathfinder::ScratchCells) return;
  s.openHeap[s.heapCount] = cell;
  HeapifyUp(s, s.heapCount++);
}

int PopMin(Scratch& s) {
  const int top = s.openHeap[0];
  s.openHeap[0] = s.openHeap[--s.heapCount];
  if (s.heapCount > 0) HeapifyDown(s, 0);
  return top;
}

bool TryGetWalkablePoint(Scratch& s, PhysicsWorld& physics, const vec3& probe, float agentRadius, float agentHeight,
                         float groundProbeUp, float groundProbeDown, int obstacleLayers, const Transform* ignoreRoot,
                         vec3& ground) {
  RaycastHit hit;
  ++s.stats.groundRays;
  if (!physics.Raycast(probe + vec3(0, groundProbeUp, 0), vec3(0, -1, 0), hit, groundProbeUp + groundProbeDown,
                       layermask::Everything, QueryTriggers::Ignore)) {
    ground = probe;
    return false;
  }
  ground = hit.point;
  const float r = std::max(0.1f, 0.92f * agentRadius);
  const float half = std::max(agentHeight, 2.0f * r) * 0.5f;
  const float segment = std::max(0.0f, half - r);
  // A capsule whose bottom touches the ground exactly meets the ground itself
  // about half the time; a little skin keeps the floor from blocking.
  const vec3 centre = ground + vec3(0, half + kGroundSkin, 0);
  ++s.stats.capsuleTests;
  const int n = physics.OverlapCapsuleNonAlloc(centre - vec3(0, segment, 0), centre + vec3(0, segment, 0), r,
                                               std::span<Collider*>(s.overlap), obstacleLayers, QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i)
    if (!NpcRaycastPathfinder::ShouldIgnore(s.overlap[i], ignoreRoot)) return false;
  return true;
}

bool TryWorldToCell(const vec3& world, const vec3& origin, float cell, int side, int& x, int& z) {
  // nearbyint rounds a value exactly halfway to the even integer.
  x = static_cast<int>(std::nearbyint((world.x - origin.x) / cell));
  z = static_cast<int>(std::nearbyint((world.z - origin.z) / cell));
  return x >= 0 && x < side && z >= 0 && z < side;
}

bool TryFindNearestWalkable(const Scratch& s, const vec3& world, int side, int& bx, int& bz) {
  float best = kInf;
  bool found = false;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const int i = CellIndex(x, z, side);
      if (!s.walkable[i]) continue;
      const float dx = s.world[i].x - world.x, dz = s.world[i].z - world.z;
      const float d = dx * dx + dz * dz;
      if (d < best) {
        best = d;
        bx = x;
        bz = z;
        found = true;
      }
    }
  return found;
}

// In place on purpose: a cell cleared earlier in the pass no longer holds up
// the cells visited after it, so a lone pillar top never survives.
void ApplyStepHeightFilter(Scratch& s, int side, float maxStepHeight) {
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const int i = CellIndex(x, z, side);
      if (!s.walkable[i]) continue;
      bool supported = false;
      for (int k = 0; k < 8 && !supported; ++k) {
        const int nx = x + NeighborDx[k], nz = z + NeighborDz[k];
        if (nx < 0 || nz < 0 || nx >= side || nz >= side) continue;
        const int j = CellIndex(nx, nz, side);
        supported = s.walkable[j] && std::fabs(s.world[j].y - s.world[i].y) <= maxStepHeight;
      }
      if (!supported) s.walkable[i] = false;
    }
}

// Keeps the first and last points and drops every point between two points
// that see each other, walking forward from the last kept one.
void SimplifyPath(std::vector<vec3>& path, float radius, int layers, const Transform* ignoreRoot) {
  if (path.size() < 3) return;
  size_t kept = 0;  // path[0..kept] is the output so far
  for (size_t k = 1; k + 1 < path.size(); ++k) {
    if (!NpcRaycastPathfinder::HasLineOfSight(path[kept], path[k + 1], radius, layers, ignoreRoot))
      path[++kept] = path[k];
  }
  path[++kept] = path.back();
  path.resize(kept + 1);
}

}  // namespace

NpcRaycastPathfinder::Scratch::Scratch() { path.reserve(ScratchCells); }

NpcRaycastPathfinder::Scratch& NpcRaycastPathfinder::ScratchOf() { return Context::Current().Get<Scratch>(); }

const NpcRaycastPathfinder::Stats& NpcRaycastPathfinder::LastStats() { return ScratchOf().stats; }

bool NpcRaycastPathfinder::ShouldIgnore(const Collider* collider, const Transform* ignoreRoot) {
  return ignoreRoot && collider && collider->transform().IsChildOf(ignoreRoot);
}

bool NpcRaycastPathfinder::HasLineOfSight(const vec3& from, const vec3& to, float radius, int layers,
                                          const Transform* ignoreRoot) {
  const vec3 a = from + vec3(0, 0.9f, 0), b = to + vec3(0, 0.9f, 0);
  const float d = glm::length(b - a);
  if (d < 0.05f) return true;
  RaycastHit hit;
  if (!PhysicsWorld::Current().SphereCast(a, 0.85f * radius, (b - a) / d, hit, d, layers, QueryTriggers::Ignore))
    return true;
  return ShouldIgnore(hit.collider, ignoreRoot);
}

bool NpcRaycastPathfinder::TryFindPath(const vec3& worldStart, const vec3& worldGoal, float cellSize,
                                       int gridHalfExtentCells, float agentRadius, float agentHeight,
                                       float groundProbeUp, float groundProbeDown, float maxStepHeight,
                                       int obstacleLayers, std::vector<vec3>* outWaypoints,
                                       const Transform* ignoreRoot) {
  if (!outWaypoints) return false;
  outWaypoints->clear();
  Scratch& s = ScratchOf();
  s.stats = Stats{};
  const float dx = worldGoal.x - worldStart.x, dz = worldGoal.z - worldStart.z;
  const float distSq = dx * dx + dz * dz;
  if (distSq < 0.25f) return false;
  const float distance = std::sqrt(distSq);

  const float cell = std::max(cellSize, 0.45f);
  const int halfExt = std::clamp(gridHalfExtentCells, 4, 12);
  const float reach = std::min(cell * halfExt + std::max(distance, 2.0f * cell) * 0.5f, 12.0f * cell);
  int h = std::clamp(static_cast<int>(std::ceil(reach / cell)), 4, 12);
  while ((2 * h + 1) * (2 * h + 1) > MaxGridCells && h >= 5) --h;
  const int side = 2 * h + 1;
  s.stats.side = side;

  const vec3 mid = (worldStart + worldGoal) * 0.5f;
  const vec3 origin(mid.x - h * cell, mid.y, mid.z - h * cell);
  PhysicsWorld& physics = PhysicsWorld::Current();
  int walkableCount = 0;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const int i = CellIndex(x, z, side);
      const vec3 probe(origin.x + x * cell, mid.y, origin.z + z * cell);
      s.walkable[i] = TryGetWalkablePoint(s, physics, probe, agentRadius, agentHeight, groundProbeUp, groundProbeDown,
                                          obstacleLayers, ignoreRoot, s.world[i]);
      walkableCount += s.walkable[i] ? 1 : 0;
    }
  if (walkableCount < 4) return false;

  int sx = 0, sz = 0, gx = 0, gz = 0;
  if (!TryWorldToCell(worldStart, origin, cell, side, sx, sz) || !s.walkable[CellIndex(sx, sz, side)])
    if (!TryFindNearestWalkable(s, worldStart, side, sx, sz)) return false;
  if (!TryWorldToCell(worldGoal, origin, cell, side, gx, gz) || !s.walkable[CellIndex(gx, gz, side)])
    if (!TryFindNearestWalkable(s, worldGoal, side, gx, gz)) return false;

  ApplyStepHeightFilter(s, side, maxStepHeight);
  const int start = CellIndex(sx, sz, side), goal = CellIndex(gx, gz, side);
  if (!s.walkable[start] || !s.walkable[goal]) return false;

  const int cells = side * side;
  std::fill_n(s.gScore.begin(), cells, kInf);
  std::fill_n(s.fScore.begin(), cells, kInf);
  std::fill_n(s.cameFrom.begin(), cells, -1);
  std::fill_n(s.closed.begin(), cells, false);
  s.heapCount = 0;
  s.gScore[start] = 0.0f;
  s.fScore[start] = Heuristic(sx, sz, gx, gz, cell);
  Push(s, start);

  bool reached = false;
  while (s.heapCount > 0) {
    const int current = PopMin(s);
    if (s.closed[current]) continue;
    s.closed[current] = true;
    ++s.stats.expanded;
    if (current == goal) {
      reached = true;
      break;
    }
    const int cx = current % side, cz = current / side;
    for (int k = 0; k < 8; ++k) {
      const int nx = cx + NeighborDx[k], nz = cz + NeighborDz[k];
      if (nx < 0 || nz < 0 || nx >= side || nz >= side) continue;
      const int n = CellIndex(nx, nz, side);
      if (!s.walkable[n] || s.closed[n]) continue;
      // The height filter only asks that a cell has some neighbour within a
      // step; a route must also never jump the edge between two such areas.
      if (std::fabs(s.world[n].y - s.world[current].y) > maxStepHeight) continue;
      if (NeighborDx[k] != 0 && NeighborDz[k] != 0 &&
          (!s.walkable[CellIndex(nx, cz, side)] || !s.walkable[CellIndex(cx, nz, side)]))
        continue;  // no cutting corners
      const float tentative = s.gScore[current] + cell * NeighborCost[k];
      if (tentative < s.gScore[n]) {
        s.cameFrom[n] = current;
        s.gScore[n] = tentative;
        s.fScore[n] = tentative + Heuristic(nx, nz, gx, gz, cell);
        Push(s, n);
      }
    }
  }
  if (!reached) return false;

  // The route, goal first, without the start cell's own point.
  s.path.clear();
  for (int c = goal; c != -1 && c != start; c = s.cameFrom[c]) s.path.push_back(s.world[c]);
  std::reverse(s.path.begin(), s.path.end());
  SimplifyPath(s.path, agentRadius, obstacleLayers, ignoreRoot);
  outWaypoints->insert(outWaypoints->end(), s.path.begin(), s.path.end());
  return !outWaypoints->empty();
}

}  // namespace roost
