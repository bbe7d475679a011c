// The generated maze: its shape for many seeds and sizes, the pieces it
// builds in the Maze map, and one maze for every peer of a room.

#include <deque>
#include <set>

#include <gtest/gtest.h>

#include "match/maze_generator.h"
#include "online_fixture.h"
#include "platform/ui/ui_script.h"

namespace roost {
namespace {

// Open cells (exit included) reachable from (1, 1), and whether the exit is one.
std::pair<int, bool> Reach(const MazeGrid& g) {
  // A breadth-first walk over the four neighbours of each cell. Cells are stored column by column,
  // so (x, y) is at x * height + y, and seen uses the same layout as the grid.
  std::vector<bool> seen(g.cells.size(), false);
  std::deque<std::pair<int, int>> todo{{1, 1}};
  seen[1 * g.height + 1] = true;
  int count = 0;
  bool exit = false;
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop_front();
    ++count;
    exit |= g.at(x, y) == MazeGrid::Exit;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& s : d) {
      int nx = x + s[0], ny = y + s[1];
      // The bounds are tested before the cell is read, since the exit lies in the border row and
      // its neighbour beyond is outside the grid.
      if (nx < 0 || ny < 0 || nx >= g.width || ny >= g.height) continue;
      if (g.at(nx, ny) == MazeGrid::Wall || seen[nx * g.height + ny]) continue;
      // Marked when queued, not when taken out, so a cell reached from two sides is counted once.
      seen[nx * g.height + ny] = true;
      todo.push_back({nx, ny});
    }
  }
  return {count, exit};
}

TEST(MazeGrid, EveryMazeIsPerfectClosedAndHasOneExit) {
  // Besides the usual square there are even sizes, long narrow ones, the smallest grid of 3x3, and
  // 1x2, which has to be raised to a usable size.
  const std::pair<int, int> sizes[] = {{21, 21}, {20, 20}, {5, 31}, {3, 3}, {41, 9}, {1, 2}};
  for (auto [w, h] : sizes) {
    for (uint32_t seed : {1u, 2u, 77u, 123456u, 0x7FFFFFFFu}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " seed " + std::to_string(seed));
      MazeGrid g = MazeGenerator::Generate(w, h, seed);
      EXPECT_EQ(g.width % 2, 1);
      EXPECT_EQ(g.height % 2, 1);
      EXPECT_GE(g.width, std::max(w, 3));
      int open = 0, exits = 0, edges = 0;
      for (int x = 0; x < g.width; ++x) {
        for (int y = 0; y < g.height; ++y) {
          const uint8_t c = g.at(x, y);
          const bool border = x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1;
          if (c == MazeGrid::Exit) {
            ++exits;
            EXPECT_EQ(y, g.height - 1) << "the exit is in the far border row";
            EXPECT_EQ(x, g.exitColumn);
          } else if (border) {
            EXPECT_EQ(c, MazeGrid::Wall) << "open border at " << x << "," << y;
          }
          // Cells with both coordinates odd are the rooms and must be open for every seed; what
          // varies is which cells between them are opened.
          if (x % 2 == 1 && y % 2 == 1) { EXPECT_EQ(c, MazeGrid::Open) << x << "," << y; }
          if (c != MazeGrid::Wall) {
            ++open;
            // Looks only at the next cell in x and in y, so each pair of open neighbours is
            // counted once.
            if (x + 1 < g.width && g.at(x + 1, y) != MazeGrid::Wall) ++edges;
            if (y + 1 < g.height && g.at(x, y + 1) != MazeGrid::Wall) ++edges;
          }
        }
      }
      EXPECT_EQ(exits, 1);
      auto [reached, exit] = Reach(g);
      EXPECT_EQ(reached, open) << "every open cell is reachable from the start";
      EXPECT_TRUE(exit);
      // A connected set of cells with one link fewer than cells has no loops, so this needs the
      // reachability check above to mean anything. In a 3x3 grid the one room and the exit make 2
      // open cells and 1 link.
      EXPECT_EQ(edges, open - 1) << "exactly one path between any two cells";
    }
  }
  EXPECT_EQ(MazeGenerator::Generate(20, 21, 5).width, 21) << "an even size is raised by one";
  // The size is raised before anything is drawn from the seed, so 20 and 21 give the same cells.
  EXPECT_EQ(MazeGenerator::Generate(20, 21, 5).cells, MazeGenerator::Generate(21, 21, 5).cells);
}

TEST(MazeGrid, OneSeedOneMazeAndSeedsDiffer) {
  // The set compares whole grids, so 20 entries after 20 seeds means that no two mazes are equal.
  std::set<std::vector<uint8_t>> seen;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    EXPECT_EQ(MazeGenerator::Generate(21, 21, seed).cells, MazeGenerator::Generate(21, 21, seed).cells);
    seen.insert(MazeGenerator::Generate(21, 21, seed).cells);
  }
  EXPECT_EQ(seen.size(), 20u);
}

// Gives null both when the scene has no such object and when the object lacks the component;
// callers assert on it.
MazeGenerator* GeneratorIn(Context& ctx) {
  GameObject* g = ui::Find(ctx, "MazeGenerator");
  return g ? g->GetComponent<MazeGenerator>() : nullptr;
}

TEST(MazeMap, AMatchBuildsItsPiecesFromTheTemplates) {
  test::Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::Maze, "Maze"));
  MazeGenerator* gen = GeneratorIn(*g.ctx);
  ASSERT_NE(gen, nullptr);
  const MazeGrid& m = gen->maze();
  ASSERT_EQ(m.width, 21);
  int walls = 0;
  for (uint8_t c : m.cells) walls += c == MazeGrid::Wall;
  // That is 441 floors, plus one piece for each wall cell, plus the exit.
  EXPECT_EQ(gen->pieceCount(), 21 * 21 + walls + 1) << "a floor under every cell, a wall on every wall cell, one exit";
  EXPECT_NE(ui::Find(*g.ctx, "MazeWall"), nullptr);
  EXPECT_EQ(g.ctx->log().Count("error"), 0u);

  // Pieces stand on the cell grid from the generator's corner; walls on the ground.
  const vec3 p = gen->transform().position();
  for (Transform* t : gen->transform().children()) {
    if (t->gameObject().name != "MazeWall") continue;
    vec3 q = t->position() - p;
    EXPECT_FLOAT_EQ(q.y, 1.5f);
    // Cells are 3 units apart, so the offset from the corner is divided by 3 and rounded: 6 units
    // along x is column 2.
    int x = static_cast<int>(std::lround(q.x / 3.0f)), y = static_cast<int>(std::lround(q.z / 3.0f));
    EXPECT_EQ(m.at(x, y), MazeGrid::Wall) << x << "," << y;
  }

  // The seed went into the room, where a late joiner finds it.
  auto& props = g.net().session().roomProperties();
  ASSERT_TRUE(props.count(MazeGenerator::SeedProperty));
  // The room keeps the seed as a signed 32-bit value, so it is cast back to unsigned before
  // comparing; large seeds would be negative there.
  EXPECT_EQ(static_cast<uint32_t>(*props.at(MazeGenerator::SeedProperty).get<int32_t>()), gen->seed());

  // Rebuilding with another seed replaces every piece; without a floor
  // template only the walls and the exit are placed.
  ContextScope s(*g.ctx);
  gen->floorPrefab.name.clear();
  gen->Build(gen->seed() + 1);
  // A frame passes before counting, so the check sees the state after the rebuild has settled.
  g.Frames(1);
  walls = 0;
  for (uint8_t c : gen->maze().cells) walls += c == MazeGrid::Wall;
  EXPECT_EQ(gen->pieceCount(), walls + 1);
}

class MazeOnline : public test::OnlineMatch {};

TEST_F(MazeOnline, EveryPeerOfARoomBuildsTheSameMaze) {
  test::Game& a = NewGame("Alpha");
  test::Game& b = NewGame("Beta");
  ASSERT_TRUE(EnterMatch(a, "mazeroom", true, GameMode::Maze, "Maze"));
  ASSERT_TRUE(EnterMatch(b, "mazeroom", false, GameMode::Maze, "Maze"));
  MazeGenerator* ga = GeneratorIn(*a.ctx);
  MazeGenerator* gb = GeneratorIn(*b.ctx);
  ASSERT_NE(ga, nullptr);
  ASSERT_NE(gb, nullptr);
  // The second peer takes its seed from the room, which may arrive some steps after it has
  // entered, so the test waits before comparing cells.
  ASSERT_TRUE(StepUntil([&] { return gb->seed() == ga->seed(); }));
  EXPECT_EQ(ga->maze().cells, gb->maze().cells);
  EXPECT_EQ(ga->pieceCount(), gb->pieceCount());

  // A seed written by another peer changes nothing.
  {
    ContextScope s(*b.ctx);
    b.net().session().SetRoomProperties({{MazeGenerator::SeedProperty, wire::Value(int32_t{777})}});
  }
  // There is no condition to wait for when nothing should change, so a fixed time is stepped to
  // let the write reach both peers.
  Settle(0.5);
  EXPECT_NE(ga->seed(), 777u);
  EXPECT_NE(gb->seed(), 777u);

  // A new seed from the master (the next match) reaches the other peer too.
  {
    ContextScope s(*a.ctx);
    a.net().session().SetRoomProperties({{MazeGenerator::SeedProperty, wire::Value(int32_t{4242})}});
  }
  ASSERT_TRUE(StepUntil([&] { return gb->seed() == 4242u; }));
  // Compared with a maze generated here from the same seed and the map's size of 21, so the whole
  // grid must have been rebuilt and not just the seed number updated.
  EXPECT_EQ(gb->maze().cells, MazeGenerator::Generate(21, 21, 4242).cells);
}

}  // namespace
}  // namespace roost
