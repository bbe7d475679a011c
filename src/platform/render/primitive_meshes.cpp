/*
 * Builds the built-in meshes from vertices and triangles. Round shapes are given as a profile of
 * rings, which Revolve sweeps around the y axis while Disc closes flat ends; the cube, plane and
 * quad place their corners directly. Triangles are wound so that cross(second - first, third -
 * first) points the way the surface faces, and each shape recalculates its bounds once its last
 * vertex is in. ByName builds a shape with its default arguments.
 */
#include "platform/render/primitive_meshes.h"

#include <cmath>

namespace roost::primitives {
namespace {

// One ring of a surface of revolution about the y axis.
struct ProfilePoint {
  float radius;
  float y;
  vec2 normal;  // (outward, up)
  // Texture coordinate along the profile; u comes from the angle.
  float v;
};

// Revolves the profile (bottom to top) into a closed band of triangles. The
// seam column is duplicated so texture coordinates wrap cleanly.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  // Indices start after what the mesh already holds, so several parts can go into one mesh.
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const uint32_t columns = static_cast<uint32_t>(segments) + 1;
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      float a = 2.0f * mathf::kPi * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      m.AddVertex({p.radius * c, p.y, p.radius * s},
                  mathf::Normalized(vec3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                  {static_cast<float>(j) / static_cast<float>(segments), p.v});
    }
  }
  for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // a and b are neighbours on the lower ring, d and c lie above them: with 24 segments and
      // base 0, i = 1 and j = 2 give a = 27, b = 28, d = 52, c = 53. A profile listed top to
      // bottom would turn the triangles inward.
      uint32_t a = base + i * columns + j, b = a + 1;
      uint32_t d = a + columns, c = d + 1;
      // A ring of radius 0 (a pole or the cone's tip) makes one of the two
      // triangles of the quad degenerate; leave it out.
      if (profile[i + 1].radius > 0.0f) m.AddTriangle(a, d, c);
      if (profile[i].radius > 0.0f) m.AddTriangle(a, c, b);
    }
  }
}

// A flat disc at height y facing up or down.
void Disc(Mesh& m, float radius, float y, bool up, int segments) {
  const vec3 n = up ? mathf::kUp : mathf::kDown;
  // The disc shares no vertices with the side it closes, so the rim keeps a hard edge.
  uint32_t center = m.AddVertex({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= segments; ++j) {
    float a = 2.0f * mathf::kPi * static_cast<float>(j) / static_cast<float>(segments);
    float c = std::cos(a), s = std::sin(a);
    m.AddVertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  // Angles run from +x to +z and cross(+x, +z) is -y, so the upward disc takes its rim points in
  // reverse.
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
    if (up)
      m.AddTriangle(center, first + j + 1, first + j);
    else
      m.AddTriangle(center, first + j, first + j + 1);
  }
}

// Appends the points of an arc. Angles are measured from the horizontal: -pi/2 is the bottom pole,
// 0 the equator, pi/2 the top pole. The normal is the direction from the arc's centre.
void HalfSphereProfile(std::vector<ProfilePoint>& out, float radius, float yOffset, float fromAngle, float toAngle,
                       int rings, float v0, float v1, bool skipFirst) {
  for (int i = skipFirst ? 1 : 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float phi = fromAngle + (toAngle - fromAngle) * t;
    float c = std::cos(phi), s = std::sin(phi);
    // cos(+-pi/2) is not exactly 0 in floats; poles must be exact for the
    // degenerate-triangle test.
    float r = (std::fabs(c) < 1e-6f) ? 0.0f : radius * c;
    out.push_back({r, yOffset + radius * s, {c, s}, v0 + (v1 - v0) * t});
  }
}

}  // namespace

// Each face has its own four vertices, 24 in all, so normals stay flat and every face shows the
// whole texture.
Mesh Cube() {
  Mesh m;
  struct Face {
    vec3 n, u, v;  // cross(u, v) == n, so the corners below wind outward
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    uint32_t i0 = m.AddVertex((f.n - f.u - f.v) * 0.5f, f.n, {0, 0});
    uint32_t i1 = m.AddVertex((f.n + f.u - f.v) * 0.5f, f.n, {1, 0});
    uint32_t i2 = m.AddVertex((f.n + f.u + f.v) * 0.5f, f.n, {1, 1});
    uint32_t i3 = m.AddVertex((f.n - f.u + f.v) * 0.5f, f.n, {0, 1});
    m.AddTriangle(i0, i1, i2);
    m.AddTriangle(i0, i2, i3);
  }
  m.RecalculateBounds();
  return m;
}

Mesh Sphere(int segments, int rings) {
  Mesh m;
  std::vector<ProfilePoint> profile;
  // 16 rings give 17 points 11.25 degrees apart, with the equator at point 8.
  HalfSphereProfile(profile, 0.5f, 0.0f, -mathf::kPi / 2, mathf::kPi / 2, rings, 0.0f, 1.0f, false);
  Revolve(m, profile, segments);
  m.RecalculateBounds();
  return m;
}

Mesh Capsule(float radius, float height, int segments, int capRings) {
  Mesh m;
  // Half the straight part: the defaults give 1 - 0.5 = 0.5. A height below two radii is clamped
  // to 0, which leaves a sphere of that radius.
  float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<ProfilePoint> profile;
  HalfSphereProfile(profile, radius, -half, -mathf::kPi / 2, 0.0f, capRings, 0.0f, 0.4f, false);
  // Both caps keep their equator ring; Revolve joins the two into the straight wall, which gets v
  // from 0.4 to 0.6.
  HalfSphereProfile(profile, radius, half, 0.0f, mathf::kPi / 2, capRings, 0.6f, 1.0f, false);
  Revolve(m, profile, segments);
  m.RecalculateBounds();
  return m;
}

Mesh Cylinder(int segments) {
  Mesh m;
  Revolve(m, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, segments);
  Disc(m, 0.5f, 1.0f, true, segments);
  Disc(m, 0.5f, -1.0f, false, segments);
  m.RecalculateBounds();
  return m;
}

Mesh Cone(int segments) {
  Mesh m;
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  vec2 n = glm::normalize(vec2(1.0f, 0.5f));
  // The tip has radius 0, so Revolve adds one triangle per segment here.
  Revolve(m, {{0.5f, -0.5f, n, 0.0f}, {0.0f, 0.5f, n, 1.0f}}, segments);
  Disc(m, 0.5f, -0.5f, false, segments);
  m.RecalculateBounds();
  return m;
}

Mesh Plane(int cells) {
  Mesh m;
  // Needs at least one cell; 10 cells give a step of 1, 121 vertices and 200 triangles.
  const float size = 10.0f, step = size / static_cast<float>(cells);
  const uint32_t columns = static_cast<uint32_t>(cells) + 1;
  for (int iz = 0; iz <= cells; ++iz)
    for (int ix = 0; ix <= cells; ++ix)
      m.AddVertex({-size / 2 + ix * step, 0.0f, -size / 2 + iz * step}, mathf::kUp,
                  {static_cast<float>(ix) / cells, static_cast<float>(iz) / cells});
  for (uint32_t iz = 0; iz < static_cast<uint32_t>(cells); ++iz) {
    for (uint32_t ix = 0; ix < static_cast<uint32_t>(cells); ++ix) {
      uint32_t a = iz * columns + ix, b = a + 1, d = a + columns, c = d + 1;
      // From a, b lies along +x and d along +z; cross(+z, +x) is +y, so this order faces up.
      m.AddTriangle(a, c, b);
      m.AddTriangle(a, d, c);
    }
  }
  m.RecalculateBounds();
  return m;
}

Mesh Quad() {
  Mesh m;
  uint32_t a = m.AddVertex({-0.5f, -0.5f, 0}, mathf::kBack, {0, 0});
  uint32_t b = m.AddVertex({0.5f, -0.5f, 0}, mathf::kBack, {1, 0});
  uint32_t c = m.AddVertex({0.5f, 0.5f, 0}, mathf::kBack, {1, 1});
  uint32_t d = m.AddVertex({-0.5f, 0.5f, 0}, mathf::kBack, {0, 1});
  // a, c, b faces -z, matching the normals; a, b, c would face +z.
  m.AddTriangle(a, c, b);
  m.AddTriangle(a, d, c);
  m.RecalculateBounds();
  return m;
}

// Names match exactly, including case, and `out` is written only on a match.
bool ByName(std::string_view name, Mesh& out) {
  if (name == "Cube")
    out = Cube();
  else if (name == "Sphere")
    out = Sphere();
  else if (name == "Capsule")
    out = Capsule();
  else if (name == "Cylinder")
    out = Cylinder();
  else if (name == "Cone")
    out = Cone();
  else if (name == "Plane")
    out = Plane();
  else if (name == "Quad")
    out = Quad();
  else
    return false;
  return true;
}

}  // namespace roost::primitives
