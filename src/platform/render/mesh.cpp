/*
 * Builds up a mesh and derives its bounds and normals from the vertex and index lists. Adding does
 * not refresh them: after the last vertex or triangle the caller runs the Recalculate methods it
 * needs, and marks gpu changed if the mesh was already drawn.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace roost {

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = vec3(0.0f);
    return;
  }
  // Starting at a real point keeps the origin out of a box that does not contain it.
  boundsMin = boundsMax = positions[0];
  for (const vec3& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const vec3& a = positions[indices[i]];
    const vec3& b = positions[indices[i + 1]];
    const vec3& c = positions[indices[i + 2]];
    vec3 n = glm::cross(b - a, c - a);  // length is twice the area: weights big faces more
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (vec3& n : normals) n = mathf::Normalized(n);
}

uint32_t Mesh::AddVertex(const vec3& p, const vec3& n, const vec2& uv) {
  positions.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

}  // namespace roost
