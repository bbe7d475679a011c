#pragma once
// A walkable route between two nearby points without any prebuilt navigation
// data: a small square grid is laid over the area between start and goal,
// each cell is probed with a ground ray and an overlap test of the agent's
// capsule, cells that cannot be stepped onto from a neighbour are dropped,
// and an eight-neighbour A* runs over the rest. The scratch storage is kept
// per game and sized for the largest grid, so a search allocates nothing;
// it is shared, so searches must not overlap (the creatures run at most one
// per frame between them).
//
// Grids sit on one lattice per cell size, so creatures wandering the same
// ground probe the same points again and again: what the fixed world says
// about a point (its ground, whether a capsule fits there) is kept across
// searches until the fixed world changes. Bodies and characters are asked
// anew every search, and only when one stands in the grid's area. Where the
// fixed world around a grid is upright boxes (most of our maps), the points
// not known yet are worked out from the boxes at once instead of a ray and
// an overlap test each.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

class Collider;
class Transform;

class NpcRaycastPathfinder {
 public:
  static constexpr int MaxGridSide = 25;
  static constexpr int MaxGridCells = 441;  // 21 x 21, the largest grid used
  static constexpr int ScratchCells = MaxGridSide * MaxGridSide;
  static constexpr int OverlapCapacity = 12;

  // What the last search of this game did, for tests and measurements.
  struct Stats {
    int side = 0;
    int groundRays = 0;
    int capsuleTests = 0;
    int expanded = 0;
    int cachedCells = 0;  // cells answered from what earlier searches learnt
    int boxCells = 0;     // cells worked out from the boxes around the grid
  };

  // Clears `outWaypoints`, then on success fills it with the ground points of
  // the route from the first step after the start to the goal's cell.
  // Colliders at or under `ignoreRoot` are never obstacles.
  static bool TryFindPath(const vec3& worldStart, const vec3& worldGoal, float cellSize, int gridHalfExtentCells,
                          float agentRadius, float agentHeight, float groundProbeUp, float groundProbeDown,
                          float maxStepHeight, int obstacleLayers, std::vector<vec3>* outWaypoints,
                          const Transform* ignoreRoot);

  static bool HasLineOfSight(const vec3& from, const vec3& to, float radius, int layers, const Transform* ignoreRoot);
  static bool ShouldIgnore(const Collider* collider, const Transform* ignoreRoot);
  static const Stats& LastStats();
  // Forgets what searches learnt about the fixed world (for measurements:
  // it is forgotten by itself when the fixed world changes).
  static void ForgetGround();
  // On by default; off, every new point is asked of the physics world (for
  // tests and measurements that compare the two).
  static void SetBoxShortcut(bool on);

  // The per-game scratch (public so the game can create it ahead of play).
  static constexpr int GroundCacheSize = 4096;  // a power of two
  static constexpr int MoverCapacity = 32;
  // One lattice point as the fixed world has it for one agent shape.
  struct GroundEntry {
    int32_t x = 0, z = 0, y = 0;
    uint32_t profile = 0;
    uint32_t stamp = 0;  // the fixed world's stamp when learnt; 0: empty
    vec3 ground{0.0f};
    uint8_t state = 0;  // 0 no ground, 1 ground but the capsule does not fit, 2 fits
  };

  static constexpr int FixedNearCapacity = 64;
  // An upright box of the fixed world near the grid.
  struct FixedBox {
    vec3 centre{0.0f};
    quat toLocal{1, 0, 0, 0};
    vec3 half{0.0f};
    bool obstacle = false;  // on the agent's obstacle layers
  };

  struct Scratch {
    Scratch();
    std::array<bool, ScratchCells> walkable{};
    std::array<vec3, ScratchCells> world{};
    std::array<int, ScratchCells> openHeap{};
    int heapCount = 0;
    std::array<float, ScratchCells> gScore{};
    std::array<float, ScratchCells> fScore{};
    std::array<int, ScratchCells> cameFrom{};
    std::array<bool, ScratchCells> closed{};
    std::vector<vec3> path;
    std::array<Collider*, OverlapCapacity> overlap{};
    std::array<Collider*, MoverCapacity> movers{};
    std::array<GroundEntry, GroundCacheSize> ground{};
    std::array<Collider*, FixedNearCapacity> fixedNear{};
    std::array<FixedBox, FixedNearCapacity> boxes{};
    int boxCount = 0;
    int boxState = 0;  // this search: 0 not looked, 1 boxes only, 2 ask the physics world
    bool boxShortcut = true;
    Stats stats;
  };
  static Scratch& ScratchOf();
};

}  // namespace roost
