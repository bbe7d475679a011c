#pragma once
// The floor of the frame loop: the same number of indirect update and
// late-update calls over objects made in another translation unit, so the
// compiler sees neither the targets nor their count and cannot inline,
// devirtualise or fold the calls.

#include <memory>
#include <vector>

namespace roost::bench {

struct FloorItem {
  virtual ~FloorItem() = default;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
};

// `count` items, allocated one after another like components on their heap.
std::vector<std::unique_ptr<FloorItem>> MakeFloorItems(int count);

}  // namespace roost::bench
