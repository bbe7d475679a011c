/*
 * Registers the fields of a triangle mesh collider, swaps in new geometry and condenses the mesh
 * into a few floats that stand in for its full data.
 */
#include "platform/physics/mesh_collider.h"

#include <cstring>

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(MeshCollider)

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  t.Field<bool>("isTrigger", &MeshCollider::isTrigger)
      .Field<vec3>("center", &MeshCollider::center)
      .Field("convex", &MeshCollider::convex)
      .Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<vec3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  ++meshVersion_;
}

void MeshCollider::ShapeParams(float out[8]) const {
  out[0] = static_cast<float>(vertices.size());
  out[1] = static_cast<float>(triangles.size());
  out[2] = convex ? 1.0f : 0.0f;
  out[3] = center.x, out[4] = center.y, out[5] = center.z;
  // The storage address and version catch a replaced mesh of the same size.
  const void* data = vertices.data();
  uint32_t bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data) >> 4) ^ (meshVersion_ * 2654435761u);
  // The bits are copied, not converted, so none are lost to rounding; out[6] is a fingerprint
  // rather than a usable number. out[7] stays as the caller left it.
  std::memcpy(&out[6], &bits, sizeof bits);
}

}  // namespace roost
