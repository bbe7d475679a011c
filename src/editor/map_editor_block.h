#pragma once
// The component on every cube of a custom map, and the routine that turns
// block records into cubes under a root node (shared by the editor and the
// custom map scene).

#include <array>
#include <vector>

#include "editor/custom_map.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class GameObject;
class Transform;

class MapEditorBlock : public Component {
  ROOST_COMPONENT(MapEditorBlock)
 public:
  int colorIndex = 0;
  static void Describe(TypeBuilder<MapEditorBlock>& t);

  // World position, world rotation (each angle in [0, 360)), local scale.
  CustomMapBlockData ToData() const;
  void ApplyData(const CustomMapBlockData* data);
};

class CustomMapBlockSpawner {
 public:
  static constexpr int kColorCount = 6;
  static const std::array<Color, kColorCount>& BlockColors();
  // The table entry of an index clamped into 0..5.
  static Color ColorFor(int colorIndex);

  // Destroys every child of the root, last child first.
  static void Clear(Transform* blocksRoot);
  static MapEditorBlock* SpawnBlock(Transform* blocksRoot, const CustomMapBlockData* data);
  static void SpawnAll(Transform* blocksRoot, const std::vector<CustomMapBlockData>& blocks);
  static void ApplyColor(GameObject* cube, int colorIndex);
  // The table colour lightened towards white (the selected cube), drawn by
  // the cube itself instead of its chunk, so moving or scaling it does not
  // merge its chunk again every step.
  static void ApplyHighlight(GameObject* cube, int colorIndex);
};

}  // namespace roost
