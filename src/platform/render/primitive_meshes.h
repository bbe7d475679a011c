#pragma once
// The built-in shapes, sized like the usual engine primitives: a unit cube,
// a sphere of diameter 1, a capsule and a cylinder 2 high and 1 across, a cone
// 1 high, a 10 x 10 ground plane facing up and a 1 x 1 quad facing -z.

#include <string_view>

#include "platform/render/mesh.h"

namespace roost::primitives {

Mesh Cube();
Mesh Sphere(int segments = 24, int rings = 16);
Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
Mesh Cylinder(int segments = 24);
Mesh Cone(int segments = 24);
Mesh Plane(int cells = 10);
Mesh Quad();

// The shape of that name ("Cube", "Sphere", ...); false for other names.
bool ByName(std::string_view name, Mesh& out);

}  // namespace roost::primitives
