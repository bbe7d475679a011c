#pragma once
// Draws the cubes of a custom map together: every cube under the root it
// sits on is merged, by 16-unit chunk and colour, into one mesh drawn in one
// call, rebuilt at the end of a frame in which something changed. A cube
// whose own renderer is on (the editor's selection, shown lightened) draws
// itself and is left out. Colliders stay on the cubes: static shapes that
// cost nothing per frame.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class GameObject;
class MeshRenderer;
class Transform;
struct Mesh;

class CustomMapBlockBatcher : public Component {
  ROOST_COMPONENT(CustomMapBlockBatcher)
 public:
  static constexpr float kChunkSize = 16.0f;
  static void Describe(TypeBuilder<CustomMapBlockBatcher>& t);

  // The batcher of a blocks root, added on first use.
  static CustomMapBlockBatcher* For(Transform* blocksRoot);
  // The batcher a cube belongs to (on its parent), or null.
  static CustomMapBlockBatcher* Of(GameObject* cube);

  void MarkDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // Rebuilds now (the frame does it in its late update when dirty).
  void Rebuild();
  // Chunk meshes that have triangles, and the cubes merged into them.
  int drawnChunks() const;
  int batchedCubes() const { return batched_; }

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Chunk {
    Weak<GameObject> object;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
  };
  Chunk& ChunkFor(uint64_t key, int colorIndex);
  std::unordered_map<uint64_t, Chunk> chunks_;
  Weak<GameObject> chunkRoot_;
  bool dirty_ = true;
  int batched_ = 0;
};

}  // namespace roost
