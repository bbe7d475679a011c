#pragma once
// Triangle geometry in an object's local space. Triangles are wound clockwise
// seen from their front (the cross product of the first two edges points out
// of the surface), which is what the renderer culls by.

#include <cstdint>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/render/gpu_resource.h"

namespace roost {

struct Mesh {
  std::vector<vec3> positions;
  std::vector<vec3> normals;  // one per position
  std::vector<vec2> uvs;      // one per position, or empty
  // A baked ambient term per position (merged static meshes), or empty.
  std::vector<float> ambient;
  std::vector<uint32_t> indices;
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
