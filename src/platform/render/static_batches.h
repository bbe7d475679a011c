#pragma once
// Static geometry merged into chunk meshes. Mesh renderers marked static
// (scenery, map blocks) are drawn as part of one mesh per chunk of space and
// material: their triangles are copied there in world space, so a chunk is
// one call in the colour pass and one in the shadow pass, and is culled as a
// whole. A chunk is merged again only when one of its members moves, changes
// colour or material, or joins or leaves; the check each drawn frame reads a
// few fields per member and copies nothing.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/render/mesh.h"
#include "platform/render/render_frame.h"

namespace roost {

class MeshRenderer;
struct Bitmap;

class StaticBatches {
 public:
  static constexpr float kChunkSize = 16.0f;

  StaticBatches();
  ~StaticBatches();

  // Brings the chunks up to date with the renderers (every enabled one; the
  // static among them are taken). `bakedAmbient` off merges without the
  // baked term.
  void Update(const std::vector<MeshRenderer*>& renderers, bool bakedAmbient);
  // A member was disabled or destroyed.
  void Remove(MeshRenderer* r);
  // Every member's baked term changed (a new bake): all chunks merge again.
  void MarkAllDirty();
  // On (the default): faces of blocks lying wholly on another block's face
  // are left out of the chunks. Off: every face is kept, to compare against.
  void SetHideCoveredFaces(bool on);
  // Whether the renderer is drawn through a chunk.
  static bool IsMember(const MeshRenderer* r);
  // Appends one item per chunk with triangles.
  void AppendItems(std::vector<DrawItem>& items) const;

  int chunkCount() const;  // chunks with triangles
  int memberCount() const { return members_; }
  // Chunks merged by the last Update, and by all of them.
  int rebuiltLastUpdate() const { return rebuiltLast_; }
  // Faces of boxes left out of the chunks for lying wholly on another box.
  int hiddenFaces() const;
  int64_t rebuiltTotal() const { return rebuiltTotal_; }

  // What members of one chunk share besides their place.
  struct Material {
    Color color{1.0f};
    const Bitmap* texture = nullptr;
    vec2 tiling{1.0f};
    Color outlineColor{0.0f};
    float outlineWidth = 0.0f;
    int layer = 0;
    bool unlit = false;
    bool castShadows = true;
    bool receiveShadows = true;
    bool operator==(const Material&) const = default;
  };

 private:
  struct Member {
    MeshRenderer* renderer = nullptr;
    uint32_t chunk = 0;
    uint64_t placement = 0;  // the transform chain's versions
    const Mesh* mesh = nullptr;
    uint32_t meshGeneration = 0;
    bool bakeValid = false;
    Material material;
    // A closed box across the axes (a map block): its world bounds, whose
    // faces hide and are hidden by other boxes' faces.
    bool box = false;
    vec3 lo{0.0f}, hi{0.0f};
  };
  struct Chunk {
    uint64_t cell = 0;
    uint32_t material = 0;
    std::vector<uint32_t> members;  // slots
    std::shared_ptr<Mesh> mesh;
    bool dirty = false;
    bool bakedAmbient = false;  // merged with the baked term
    int hiddenFaces = 0;
  };

  void Add(MeshRenderer* r, const Mesh* mesh);
  void Detach(uint32_t slot);
  // Boxes by the planes of their faces, to find the neighbours one touches.
  static uint64_t FaceKey(int axis, bool high, float plane);
  void IndexBox(uint32_t slot, bool add);
  // Whether a face of a box (axis 0..2, the high side or the low) lies
  // wholly on another box's face, and so can never be seen.
  bool FaceHidden(const Member& m, int axis, bool high) const;
  void Merge(Chunk& c, bool bakedAmbient);
  uint32_t MaterialIndex(const Material& m);
  uint32_t ChunkFor(uint64_t cell, uint32_t material);

  std::vector<Member> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Chunk> chunks_;
  std::unordered_map<uint64_t, uint32_t> chunkOf_;  // (cell, material) -> chunk
  std::vector<Material> materials_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> materialsByHash_;
  std::vector<uint32_t> dirtyChunks_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> boxFaces_;
  // A merge's work: a member in the world, its vertices' places in each
  // facing run (Mesh::FacingRun; those of blocks apart) and the runs; kept
  // for their room.
  Mesh member_;
  std::vector<uint32_t> remap_;
  Mesh runs_[13];
  int members_ = 0;
  int rebuiltLast_ = 0;
  bool hideCovered_ = true;
  int64_t rebuiltTotal_ = 0;
};

}  // namespace roost
