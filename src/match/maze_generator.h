#pragma once
// The maze of the Maze mode: a perfect maze (one path between any two open
// cells) carved by a depth-first search over a grid of odd size, with one
// exit in the far border row, built out of wall, floor and exit pieces.
//
// Every match gets a fresh maze, and every peer of a room must stand in the
// same one, so the grid comes from a seed: the master client picks it when
// the match starts and puts it in the room's properties ("mazeseed"); every
// other peer builds from that property and rebuilds when the master changes
// it (a change by anyone else is ignored). The
// random source is the game's own small generator, so one seed gives one
// maze on every platform.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/mathf.h"
#include "platform/engine/template_ref.h"

namespace roost {

struct MazeGrid {
  static constexpr uint8_t Wall = 1, Open = 0, Exit = 2;
  int width = 0;               // columns, along x
  int height = 0;              // rows, along z
  std::vector<uint8_t> cells;  // column-major: cells[x * height + y]
  int exitColumn = -1;         // -1: no exit

  uint8_t at(int x, int y) const { return cells[static_cast<size_t>(x) * height + y]; }
  uint8_t& at(int x, int y) { return cells[static_cast<size_t>(x) * height + y]; }
};

class MazeGenerator : public Component {
  ROOST_COMPONENT(MazeGenerator)
 public:
  static constexpr const char* SeedProperty = "mazeseed";

  TemplateRef wallPrefab, floorPrefab, exitPrefab;
  int width = 21;
  int height = 21;
  // Outside a room only: this maze instead of a fresh one (0: fresh). The
  // map card uses it so its picture can be drawn again the same.
  int fixedSeed = 0;
  static void Describe(TypeBuilder<MazeGenerator>& t);

  // The grid of a seed; even sizes are raised by one, sizes below 3 become 3.
  static MazeGrid Generate(int width, int height, uint32_t seed);

  const MazeGrid& maze() const { return maze_; }
  uint32_t seed() const { return seed_; }
  int pieceCount() const;
  // Builds the maze of `seed` now, replacing the pieces of an earlier one.
  void Build(uint32_t seed);

  void Start() override;

 private:
  void SpawnMaze();
  void ClearPieces();
  MazeGrid maze_;
  uint32_t seed_ = 0;
  bool built_ = false;
  Subscription propertiesSub_;
};

}  // namespace roost
