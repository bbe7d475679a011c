#pragma once
// Triangle geometry in an object's local space. Triangles are wound clockwise
// seen from their front (the cross product of the first two edges points out
// of the surface), which is what the renderer culls by.

#include <cstdint>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/render/gpu_resource.h"

namespace roost {

// A run of a mesh's indices whose triangles all lie in one plane across an
// axis (x = c, ...) and face the same way along it, or (axis 6) anything
// else. A run whose every plane faces away from the camera is left out of
// the draw: the rasteriser would shade its vertices only to cull them.
struct FacingRun {
  uint32_t first = 0;  // into indices
  uint32_t count = 0;
  uint8_t axis = 6;  // 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z, 6 any way
  // For a run facing +axis its least c, for -axis its greatest: a camera
  // behind that plane sees none of the run's fronts.
  float plane = 0.0f;
  // Faces of closed boxes only: turned from a light, they are behind the
  // faces that meet it and add nothing to its shadow map.
  bool closed = false;
};

struct Mesh {
  std::vector<vec3> positions;
  std::vector<vec3> normals;  // one per position
  std::vector<vec2> uvs;      // one per position, or empty
  // A baked ambient term per position (merged static meshes), or empty.
  std::vector<float> ambient;
  std::vector<uint32_t> indices;
  // The indices in runs by facing (merged static meshes), or empty.
  std::vector<FacingRun> facing;
  vec3 boundsMin{0.0f};
  vec3 boundsMax{0.0f};
  // Edits made in place after the mesh was drawn call gpu.MarkChanged().
  GpuResource gpu;

  size_t triangleCount() const { return indices.size() / 3; }
  vec3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
  vec3 boundsExtents() const { return (boundsMax - boundsMin) * 0.5f; }
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Adds a vertex and returns its index.
  uint32_t AddVertex(const vec3& p, const vec3& n, const vec2& uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
};

}  // namespace roost
