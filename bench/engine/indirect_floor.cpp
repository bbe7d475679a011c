#include "indirect_floor.h"

namespace roost::bench {
namespace {

// The same trivial work the frame loop's components do.
struct FloorCounter final : FloorItem {
  int value = 0;
  void Update() override { value += 1; }
  void LateUpdate() override { value ^= 3; }
};

}  // namespace

std::vector<std::unique_ptr<FloorItem>> MakeFloorItems(int count) {
  std::vector<std::unique_ptr<FloorItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back(std::make_unique<FloorCounter>());
  return items;
}

}  // namespace roost::bench
