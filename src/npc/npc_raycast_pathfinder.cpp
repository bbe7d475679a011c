#include "npc/npc_raycast_pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "platform/engine/context.h"
#include "platform/engine/transform.h"
#include "platform/physics/box_collider.h"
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

// Probe heights are rounded to this, so searches from nearly the same height
// share what they learn.
constexpr float kProbeBand = 0.5f;

struct AgentShape {
  float radius, half, segment;
};

AgentShape ShapeOf(float agentRadius, float agentHeight) {
  const float r = std::max(0.1f, 0.92f * agentRadius);
  const float half = std::max(agentHeight, 2.0f * r) * 0.5f;
  return {r, half, std::max(0.0f, half - r)};
}

uint32_t Mix(uint32_t h, uint32_t v) {
  h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
  return h;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Everything a lattice point's answer depends on besides the point itself.
uint32_t ProfileOf(float cell, float agentRadius, float agentHeight, float up, float down, int layers) {
  uint32_t h = 2166136261u;
  for (float f : {cell, agentRadius, agentHeight, up, down}) h = Mix(h, Bits(f));
  return Mix(h, static_cast<uint32_t>(layers));
}

// The fixed world in the grid's volume, as upright boxes when that is all it
// is there; otherwise (another shape, a tilted box, too many) the physics
// world is asked point by point.
struct GridVolume {
  vec3 centre, half;
};

void GatherBoxes(Scratch& s, PhysicsWorld& physics, const GridVolume& v, int obstacleLayers,
                 const Transform* ignoreRoot) {
  s.boxState = 2;
  s.boxCount = 0;
  if (!s.boxShortcut) return;
  const int n = physics.OverlapBoxScoped(QueryScope::Fixed, v.centre, v.half, std::span<Collider*>(s.fixedNear),
                                         layermask::Everything, QueryTriggers::Ignore);
  if (n >= NpcRaycastPathfinder::FixedNearCapacity) return;
  for (int i = 0; i < n; ++i) {
    const Collider* c = s.fixedNear[i];
    if (c->shapeKind() != ShapeKind::Box || NpcRaycastPathfinder::ShouldIgnore(c, ignoreRoot)) return;
    const Transform& t = c->transform();
    const quat rot = t.rotation();
    const vec3 up = rot * vec3(0, 1, 0);
    if (std::fabs(up.x) > 1e-4f || std::fabs(up.z) > 1e-4f || up.y < 0.0f) return;
    NpcRaycastPathfinder::FixedBox& b = s.boxes[s.boxCount++];
    b.centre = t.TransformPoint(c->center);
    b.toLocal = glm::inverse(rot);
    b.half = glm::abs(static_cast<const BoxCollider*>(c)->size * t.lossyScale()) * 0.5f;
    b.obstacle = layermask::Contains(obstacleLayers, c->gameObject().layer());
  }
  s.boxState = 1;
}

// The ground under `probe` from the boxes: the highest top face the downward
// ray meets. False when the ray starts inside a box (the physics world knows
// best what that means).
bool BoxGround(const Scratch& s, const vec3& probe, float up, float down, bool& hit, vec3& ground) {
  const float top = probe.y + up, bottom = probe.y - down;
  hit = false;
  float best = bottom;
  for (int i = 0; i < s.boxCount; ++i) {
    const NpcRaycastPathfinder::FixedBox& b = s.boxes[i];
    const vec3 l = b.toLocal * vec3(probe.x - b.centre.x, 0.0f, probe.z - b.centre.z);
    if (std::fabs(l.x) > b.half.x || std::fabs(l.z) > b.half.z) continue;
    const float faceTop = b.centre.y + b.half.y, faceBottom = b.centre.y - b.half.y;
    if (top <= faceTop && top >= faceBottom) return false;
    if (top > faceTop && faceTop >= best) {
      best = faceTop;
      hit = true;
    }
  }
  ground = hit ? vec3(probe.x, best, probe.z) : probe;
  return true;
}

// Does an upright capsule (a vertical segment from y0 to y1 at x, z and
// radius r) overlap an obstacle box? The nearest points of a vertical
// segment and an upright box part into the flat and the height distance.
bool BoxesBlock(const Scratch& s, float x, float z, float y0, float y1, float r) {
  for (int i = 0; i < s.boxCount; ++i) {
    const NpcRaycastPathfinder::FixedBox& b = s.boxes[i];
    if (!b.obstacle) continue;
    const vec3 l = b.toLocal * vec3(x - b.centre.x, 0.0f, z - b.centre.z);
    const float dx = std::max(std::fabs(l.x) - b.half.x, 0.0f), dz = std::max(std::fabs(l.z) - b.half.z, 0.0f);
    const float dy = std::max({b.centre.y - b.half.y - y1, y0 - (b.centre.y + b.half.y), 0.0f});
    if (dx * dx + dy * dy + dz * dz < r * r) return true;
  }
  return false;
}

// What the fixed world says about one lattice point: a ray for the ground,
// then the capsule standing on it.
const NpcRaycastPathfinder::GroundEntry& FixedGround(Scratch& s, PhysicsWorld& physics, uint32_t stamp,
                                                     uint32_t profile, int32_t x, int32_t z, int32_t y,
                                                     const vec3& probe, const AgentShape& a, float groundProbeUp,
                                                     float groundProbeDown, int obstacleLayers,
                                                     const Transform* ignoreRoot, const GridVolume& volume) {
  const uint32_t key =
      Mix(Mix(Mix(profile, static_cast<uint32_t>(x)), static_cast<uint32_t>(z)), static_cast<uint32_t>(y));
  constexpr int kMask = NpcRaycastPathfinder::GroundCacheSize - 1;
  constexpr int kProbes = 4;
  NpcRaycastPathfinder::GroundEntry* slot = nullptr;
  for (int k = 0; k < kProbes; ++k) {
    NpcRaycastPathfinder::GroundEntry& e = s.ground[(key + k) & kMask];
    if (e.stamp == stamp && e.x == x && e.z == z && e.y == y && e.profile == profile) {
      ++s.stats.cachedCells;
      return e;
    }
    if (!slot && e.stamp != stamp) slot = &e;
  }
  if (!slot) slot = &s.ground[key & kMask];  // all taken: the newest wins
  NpcRaycastPathfinder::GroundEntry e;
  e.x = x;
  e.z = z;
  e.y = y;
  e.profile = profile;
  e.stamp = stamp;
  ++s.stats.groundRays;
  if (s.boxState == 0) GatherBoxes(s, physics, volume, obstacleLayers, ignoreRoot);
  if (s.boxState == 1) {
    bool onBox = false;
    if (BoxGround(s, probe, groundProbeUp, groundProbeDown, onBox, e.ground)) {
      ++s.stats.boxCells;
      ++s.stats.capsuleTests;
      const float y0 = e.ground.y + kGroundSkin + a.half - a.segment;
      e.state = !onBox ? 0 : BoxesBlock(s, probe.x, probe.z, y0, y0 + 2.0f * a.segment, a.radius) ? 1 : 2;
      *slot = e;
      return *slot;
    }
  }
  RaycastHit hit;
  if (!physics.RaycastScoped(QueryScope::Fixed, probe + vec3(0, groundProbeUp, 0), vec3(0, -1, 0), hit,
                             groundProbeUp + groundProbeDown, layermask::Everything, QueryTriggers::Ignore)) {
    e.ground = probe;
    e.state = 0;
  } else {
    e.ground = hit.point;
    // A capsule whose bottom touches the ground exactly meets the ground
    // itself about half the time; a little skin keeps the floor from blocking.
    const vec3 centre = e.ground + vec3(0, a.half + kGroundSkin, 0);
    ++s.stats.capsuleTests;
    const int n =
        physics.OverlapCapsuleScoped(QueryScope::Fixed, centre - vec3(0, a.segment, 0), centre + vec3(0, a.segment, 0),
                                     a.radius, std::span<Collider*>(s.overlap), obstacleLayers, QueryTriggers::Ignore);
    e.state = 2;
    for (int i = 0; i < n; ++i)
      if (!NpcRaycastPathfinder::ShouldIgnore(s.overlap[i], ignoreRoot)) e.state = 1;
    // A fixed collider under the agent itself is this search's business only.
    for (int i = 0; i < n; ++i)
      if (NpcRaycastPathfinder::ShouldIgnore(s.overlap[i], ignoreRoot)) e.stamp = 0;
  }
  *slot = e;
  return *slot;
}

// Does a body or character stand where the capsule would?
bool MoverInTheWay(Scratch& s, PhysicsWorld& physics, const vec3& ground, const AgentShape& a, int obstacleLayers,
                   const Transform* ignoreRoot) {
  const vec3 centre = ground + vec3(0, a.half + kGroundSkin, 0);
  ++s.stats.capsuleTests;
  const int n =
      physics.OverlapCapsuleScoped(QueryScope::Moving, centre - vec3(0, a.segment, 0), centre + vec3(0, a.segment, 0),
                                   a.radius, std::span<Collider*>(s.overlap), obstacleLayers, QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i)
    if (!NpcRaycastPathfinder::ShouldIgnore(s.overlap[i], ignoreRoot)) return true;
  return false;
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

void NpcRaycastPathfinder::ForgetGround() { ScratchOf().ground.fill(GroundEntry{}); }

void NpcRaycastPathfinder::SetBoxShortcut(bool on) { ScratchOf().boxShortcut = on; }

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
  s.boxState = 0;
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
  // On the lattice of this cell size, at a rounded height: see the top.
  const int32_t cx0 = static_cast<int32_t>(std::lround(mid.x / cell)) - h;
  const int32_t cz0 = static_cast<int32_t>(std::lround(mid.z / cell)) - h;
  const int32_t band = static_cast<int32_t>(std::lround(mid.y / kProbeBand));
  const float probeY = band * kProbeBand;
  const vec3 origin(cx0 * cell, probeY, cz0 * cell);
  PhysicsWorld& physics = PhysicsWorld::Current();
  const AgentShape shape = ShapeOf(agentRadius, agentHeight);
  const uint32_t stamp = physics.fixedWorldStamp();
  const uint32_t profile = ProfileOf(cell, agentRadius, agentHeight, groundProbeUp, groundProbeDown, obstacleLayers);

  // Bodies and characters in the grid's area, other than the agent: when
  // there are none, no cell needs asking about them.
  bool movers = false;
  GridVolume volume;
  {
    const float extent = h * cell + shape.radius;
    const float top = probeY + groundProbeUp + 2.0f * shape.half, bottom = probeY - groundProbeDown;
    volume.centre = vec3((cx0 + h) * cell, 0.5f * (top + bottom), (cz0 + h) * cell);
    volume.half = vec3(extent, 0.5f * (top - bottom), extent) + vec3(0.1f);
    const int n = physics.OverlapBoxScoped(QueryScope::Moving, volume.centre, volume.half,
                                           std::span<Collider*>(s.movers), obstacleLayers, QueryTriggers::Ignore);
    for (int i = 0; i < n && !movers; ++i) movers = !ShouldIgnore(s.movers[i], ignoreRoot);
  }

  int walkableCount = 0;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      const int i = CellIndex(x, z, side);
      const vec3 probe(origin.x + x * cell, probeY, origin.z + z * cell);
      const GroundEntry& e = FixedGround(s, physics, stamp, profile, cx0 + x, cz0 + z, band, probe, shape,
                                         groundProbeUp, groundProbeDown, obstacleLayers, ignoreRoot, volume);
      s.world[i] = e.ground;
      s.walkable[i] =
          e.state == 2 && !(movers && MoverInTheWay(s, physics, e.ground, shape, obstacleLayers, ignoreRoot));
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
