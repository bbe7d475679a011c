/*
 * Merges cubes that do not draw themselves into shared meshes, one for each pair of grid cell and
 * colour. MarkDirty only sets a flag; LateUpdate sees it and calls Rebuild once, however many
 * changes came before. Rebuild empties the meshes, walks the root's children and copies each
 * eligible cube, in world space, into the mesh that ChunkFor finds or creates. The chunk objects
 * hang under a separate root, which must stay untransformed and which OnDestroy has to remove.
 */
#include "editor/block_batcher.h"

#include <algorithm>
#include <cmath>

#include "editor/map_editor_block.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"

namespace roost {

ROOST_COMPONENT_IMPL(CustomMapBlockBatcher)

void CustomMapBlockBatcher::Describe(TypeBuilder<CustomMapBlockBatcher>&) {}

CustomMapBlockBatcher* CustomMapBlockBatcher::For(Transform* blocksRoot) {
  if (!blocksRoot) return nullptr;
  GameObject& g = blocksRoot->gameObject();
  if (auto* b = g.GetComponent<CustomMapBlockBatcher>()) return b;
  return g.AddComponent<CustomMapBlockBatcher>();
}

CustomMapBlockBatcher* CustomMapBlockBatcher::Of(GameObject* cube) {
  Transform* parent = cube ? cube->transform().parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<CustomMapBlockBatcher>() : nullptr;
}

void CustomMapBlockBatcher::LateUpdate() {
  if (dirty_) Rebuild();
}

void CustomMapBlockBatcher::OnDestroy() {
  if (GameObject* root = chunkRoot_.get()) context().Destroy(root);
}

int CustomMapBlockBatcher::drawnChunks() const {
  int n = 0;
  for (const auto& [key, c] : chunks_)
    if (c.renderer && c.renderer->enabled()) ++n;
  return n;
}

CustomMapBlockBatcher::Chunk& CustomMapBlockBatcher::ChunkFor(uint64_t key, int colorIndex) {
  Chunk& c = chunks_[key];
  // An entry can outlive its object; a new object and mesh are then made under the same key.
  if (c.object.get()) return c;
  if (!chunkRoot_.get()) chunkRoot_ = context().CreateObject(gameObject().name + "Chunks");
  GameObject* g = context().CreateObject("BlockChunk", &chunkRoot_.get()->transform());
  c.object = g;
  c.mesh = std::make_shared<Mesh>();
  c.renderer = g->AddComponent<MeshRenderer>();
  c.renderer->outline = true;
  c.renderer->color = CustomMapBlockSpawner::ColorFor(colorIndex);
  c.renderer->SetMesh(c.mesh);
  return c;
}

void CustomMapBlockBatcher::Rebuild() {
  dirty_ = false;
  batched_ = 0;
  static const Mesh cube = primitives::Cube();
  // The meshes are emptied in place because the renderers share them.
  for (auto& [key, c] : chunks_) {
    c.mesh->positions.clear();
    c.mesh->normals.clear();
    c.mesh->uvs.clear();
    c.mesh->indices.clear();
  }
  for (Transform* t : transform().children()) {
    GameObject& g = t->gameObject();
    if (g.pendingDestroy() || !g.activeInHierarchy()) continue;
    MapEditorBlock* block = g.GetComponent<MapEditorBlock>();
    MeshRenderer* own = g.GetComponent<MeshRenderer>();
    if (!block || !own || own->enabled()) continue;
    const int color = std::clamp(block->colorIndex, 0, CustomMapBlockSpawner::kColorCount - 1);
    const vec3 p = t->position();
    auto cell = [](float v) {
      // Flooring keeps cells 16 units wide across zero: 20 gives 1 and -0.5 gives -1. Adding
      // 524288 makes them 524289 and 524287, and the clamp holds far positions within 20 bits.
      const double c = std::clamp(std::floor(static_cast<double>(v) / kChunkSize), -524288.0, 524287.0);
      return static_cast<uint64_t>(static_cast<int64_t>(c) + (1 << 19)) & 0xFFFFF;
    };
    // The colour has the low four bits, so more than 16 colours would run into z.
    const uint64_t key = (cell(p.x) << 44) | (cell(p.y) << 24) | (cell(p.z) << 4) | static_cast<uint64_t>(color);
    Chunk& c = ChunkFor(key, color);
    Mesh& m = *c.mesh;
    const mat4 world = t->localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their faces when the scale differs by
    // axis.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < cube.positions.size(); ++i) {
      m.positions.push_back(vec3(world * vec4(cube.positions[i], 1.0f)));
      m.normals.push_back(mathf::Normalized(normalMat * cube.normals[i]));
      if (!cube.uvs.empty()) m.uvs.push_back(cube.uvs[i]);
    }
    // The cube's indices count from its own first vertex, so each copy is shifted past the
    // vertices already merged.
    for (uint32_t idx : cube.indices) m.indices.push_back(base + idx);
    ++batched_;
  }
  for (auto& [key, c] : chunks_) {
    c.mesh->RecalculateBounds();
    c.mesh->gpu.MarkChanged();
    // A chunk left without cubes is kept for reuse but switched off, which is what drawnChunks
    // relies on.
    if (c.renderer) c.renderer->SetEnabled(!c.mesh->indices.empty());
  }
}

}  // namespace roost
