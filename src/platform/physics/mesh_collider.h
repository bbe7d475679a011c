#pragma once
// A triangle mesh in the object's own frame. Static meshes collide as exact
// triangles (map geometry); on a moving body, or when `convex` is set, the
// mesh collides as its convex hull.

#include <vector>

#include "platform/physics/collider.h"

namespace roost {

class MeshCollider : public Collider {
  ROOST_COMPONENT(MeshCollider)
 public:
  static void Describe(TypeBuilder<MeshCollider>& t);

  std::vector<vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  bool convex = false;

  // Replaces the mesh; the simulation picks it up at the next step.
  void SetMesh(std::vector<vec3> verts, std::vector<int> tris);
  // Counts mesh changes so the simulation rebuilds only when needed.
  uint32_t meshVersion() const { return meshVersion_; }

  ShapeKind shapeKind() const override { return ShapeKind::Mesh; }
  void ShapeParams(float out[8]) const override;

 private:
  uint32_t meshVersion_ = 0;
};

}  // namespace roost
