#include "match/maze_generator.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(MazeGenerator)

void MazeGenerator::Describe(TypeBuilder<MazeGenerator>& t) {
  t.Field("wallPrefab", &MazeGenerator::wallPrefab)
      .Field("floorPrefab", &MazeGenerator::floorPrefab)
      .Field("exitPrefab", &MazeGenerator::exitPrefab)
      .Field("width", &MazeGenerator::width)
      .Field("height", &MazeGenerator::height)
      .Field("fixedSeed", &MazeGenerator::fixedSeed);
}

namespace {

// splitmix64: tiny, fast and the same on every platform (the standard
// distributions are not), so two peers with one seed carve one maze.
struct MazeRandom {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) without modulo bias.
  int Below(int n) {
    const uint64_t un = static_cast<uint64_t>(n);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % un;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(r % un);
  }
};

// A maze larger than this would be hundreds of thousands of pieces; the
// authored map is 21 x 21.
constexpr int kMaxSide = 201;

}  // namespace

MazeGrid MazeGenerator::Generate(int w, int h, uint32_t seed) {
  w = std::clamp(w, 3, kMaxSide);
  h = std::clamp(h, 3, kMaxSide);
  if (w % 2 == 0) ++w;
  if (h % 2 == 0) ++h;
  MazeGrid g;
  g.width = w;
  g.height = h;
  g.cells.assign(static_cast<size_t>(w) * h, MazeGrid::Wall);
  MazeRandom rnd{seed};

  struct Cell {
    int x, y;
  };
  static constexpr Cell kSteps[4] = {{0, 2}, {0, -2}, {-2, 0}, {2, 0}};
  std::vector<Cell> stack;
  stack.reserve(static_cast<size_t>(w) * h / 4 + 1);
  g.at(1, 1) = MazeGrid::Open;
  stack.push_back({1, 1});
  Cell candidates[4];
  while (!stack.empty()) {
    const Cell c = stack.back();
    int n = 0;
    for (const Cell& s : kSteps) {
      const Cell nc{c.x + s.x, c.y + s.y};
      if (nc.x > 0 && nc.x < w - 1 && nc.y > 0 && nc.y < h - 1 && g.at(nc.x, nc.y) == MazeGrid::Wall)
        candidates[n++] = nc;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const Cell next = candidates[rnd.Below(n)];
    g.at(c.x + (next.x - c.x) / 2, c.y + (next.y - c.y) / 2) = MazeGrid::Open;
    g.at(next.x, next.y) = MazeGrid::Open;
    stack.push_back(next);
  }

  std::vector<int> open;
  for (int i = 1; i <= w - 2; ++i)
    if (g.at(i, h - 2) == MazeGrid::Open) open.push_back(i);
  if (!open.empty()) {
    g.exitColumn = open[static_cast<size_t>(rnd.Below(static_cast<int>(open.size())))];
    g.at(g.exitColumn, h - 1) = MazeGrid::Exit;
  }
  return g;
}

void MazeGenerator::Start() {
  if (width % 2 == 0) ++width;
  if (height % 2 == 0) ++height;
  net::NetworkService& net = net::NetworkService::For(context());
  net::NetSession& session = net.session();
  propertiesSub_ = Subscription(net.propertiesChanged, [this, &session](const net::PropertiesChange& c) {
    // Only the master client picks the maze: any other peer could otherwise
    // make every client tear down and rebuild its walls at will.
    if (c.actor != session.masterActor()) return;
    auto it = c.changes.find(SeedProperty);
    if (it == c.changes.end()) return;
    if (const int32_t* s = it->second.get<int32_t>(); s && (!built_ || static_cast<uint32_t>(*s) != seed_))
      Build(static_cast<uint32_t>(*s));
  });

  // A fresh seed for every match, from the master client; the others wait
  // for it (or take the one already in the room when they join late).
  const uint32_t local = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                               reinterpret_cast<uintptr_t>(this));
  if (!session.inRoom()) {
    Build(fixedSeed > 0 ? static_cast<uint32_t>(fixedSeed) : local & 0x7FFFFFFF);
    return;
  }
  if (session.isMasterClient()) {
    const int32_t seed = static_cast<int32_t>(local & 0x7FFFFFFF);
    session.SetRoomProperties({{SeedProperty, wire::Value(seed)}});
    Build(static_cast<uint32_t>(seed));
    return;
  }
  auto it = session.roomProperties().find(SeedProperty);
  if (it != session.roomProperties().end())
    if (const int32_t* s = it->second.get<int32_t>()) {
      Build(static_cast<uint32_t>(*s));
      return;
    }
  // No seed yet (or a master that writes none): walls from the room's name,
  // the same for everyone in the room, until the master's seed arrives.
  uint32_t h = 2166136261u;
  for (unsigned char ch : session.roomName()) h = (h ^ ch) * 16777619u;
  Build(h & 0x7FFFFFFF);
}

void MazeGenerator::Build(uint32_t seed) {
  seed_ = seed;
  maze_ = Generate(width, height, seed);
  built_ = true;
  ClearPieces();
  SpawnMaze();
}

int MazeGenerator::pieceCount() const {
  int n = 0;
  for (Transform* c : transform().children())
    if (!c->gameObject().pendingDestroy()) ++n;
  return n;
}

void MazeGenerator::ClearPieces() {
  const std::vector<Transform*>& kids = transform().children();
  for (size_t i = kids.size(); i-- > 0;)
    if (!kids[i]->gameObject().pendingDestroy()) context().Destroy(&kids[i]->gameObject());
}

void MazeGenerator::SpawnMaze() {
  Context& ctx = context();
  GameObject* wall = wallPrefab.prototype();
  GameObject* floor = floorPrefab.prototype();
  GameObject* exit = exitPrefab.prototype();
  vec3 size(1.0f);
  quat wallRot = mathf::kIdentity, floorRot = mathf::kIdentity, exitRot = mathf::kIdentity;
  if (wall) {
    size = wall->transform().localScale();
    if (MeshRenderer* r = wall->GetComponentInChildren<MeshRenderer>(true))
      if (const Mesh* m = r->ResolvedMesh()) size *= m->boundsExtents() * 2.0f;
    wallRot = wall->transform().localRotation();
  }
  if (floor) floorRot = floor->transform().localRotation();
  if (exit) exitRot = exit->transform().localRotation();
  const vec3 p = transform().position();
  auto place = [&](const TemplateRef& t, GameObject* proto, vec3 at, const quat& rot) {
    GameObject* g = ctx.Instantiate(t.name, at, rot, &transform());
    if (!g) return;
    g->name = t.name;
    g->transform().SetLocalScale(proto->transform().localScale());
  };
  for (int x = 0; x < maze_.width; ++x) {
    for (int y = 0; y < maze_.height; ++y) {
      const float cx = p.x + size.x * x, cz = p.z + size.z * y;
      if (floor) place(floorPrefab, floor, vec3(cx, p.y, cz), floorRot);
      const uint8_t cell = maze_.at(x, y);
      if (cell == MazeGrid::Wall) {
        if (wall) place(wallPrefab, wall, vec3(cx, p.y + size.y / 2, cz), wallRot);
      } else if (cell == MazeGrid::Exit && exit) {
        place(exitPrefab, exit, vec3(cx, p.y, cz), exitRot);
      }
    }
  }
}

}  // namespace roost
