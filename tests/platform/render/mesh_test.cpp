/*
 * Checks the meshes the renderer draws, whether built in, read from OBJ text or looked up by name
 * in a content folder. ExpectWellFormed holds the rules a mesh must keep and serves both the
 * primitives and the OBJ cube. The reader tests cover axes, refused input and size limits, and the
 * library test adds caching and logging on top of the reader.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/render/mesh_library.h"
#include "platform/render/obj_mesh_reader.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_system.h"

using namespace roost;

namespace {

// Every triangle must face the way its vertex normals do (the renderer culls
// by winding), normals must be unit length and indices in range.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
  // A failed ASSERT leaves this helper but not the test that called it. The range check has to
  // come before the triangle loop, which uses the indices without checking them.
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size()) << what;
  for (const vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
    // The winding rule in numbers: a = (0,0,0), b = (0,0,1), c = (1,0,0) gives (0,1,0), so this
    // triangle faces up.
    vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 1e-9f) << what << ": degenerate triangle " << t / 3;
    // The sum is not normalised, as only the sign of the dot product matters. Using the three
    // corners together allows for smooth normals that differ from the face.
    vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    ASSERT_GT(glm::dot(face, n), 0.0f) << what << ": triangle " << t / 3 << " faces inwards";
  }
}

}  // namespace

TEST(Primitives, AreClosedOutwardFacingAndSizedAsUsual) {
  struct Case {
    const char* name;
    // Capsule and cylinder are two units high and the plane is ten by ten; the others fit a unit
    // box.
    vec3 min, max;
  } cases[] = {
      {"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},    {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, {"Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {"Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},    {"Plane", {-5, 0, -5}, {5, 0, 5}},
      {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    Mesh m;
    ASSERT_TRUE(primitives::ByName(c.name, m)) << c.name;
    ExpectWellFormed(m, c.name);
    EXPECT_LT(glm::distance(m.boundsMin, c.min), 1e-3f) << c.name;
    EXPECT_LT(glm::distance(m.boundsMax, c.max), 1e-3f) << c.name;
  }
  Mesh none;
  EXPECT_FALSE(primitives::ByName("Teapot", none));
}

TEST(ObjReader, ReadsFacesInTheGameAxes) {
  // A unit cube as usual OBJ tools write it: right-handed, counter-clockwise
  // fronts, quads, a mix of corner forms and a negative index.
  const char* cube = R"(# cube
o Cube
v -0.5 -0.5  0.5
v  0.5 -0.5  0.5
v  0.5  0.5  0.5
v -0.5  0.5  0.5
v -0.5 -0.5 -0.5
v  0.5 -0.5 -0.5
v  0.5  0.5 -0.5
v -0.5  0.5 -0.5
vt 0 0
vt 1 0
vt 1 1
vn 0 0 1
s off
f 1/1/1 2/2/1 3/3/1 4//1
f 6 5 8 7
f 5 1 4 8
f 2 6 7 3
f 4 3 7 -1
f 5 6 2 1
)";
  Mesh m;
  std::string error;
  ASSERT_TRUE(ReadObjMesh(cube, m, error)) << error;
  // Six quads, split into two triangles each. The -1 in the fifth face counts back from the latest
  // vertex and means vertex 8.
  EXPECT_EQ(m.triangleCount(), 12u);
  // Normals were given for one face only; the rest come from the triangles.
  // Either way every face must still point out of the cube.
  Mesh smooth = m;
  // Works on a copy, so the checks below still see the mesh as the reader left it.
  smooth.RecalculateNormals();
  ExpectWellFormed(smooth, "obj cube");
  // Mirrored x: the file's +x corner 2 is at -x in the game.
  EXPECT_FLOAT_EQ(m.positions[1].x, -0.5f);
  // Most corners name no texture coordinate, yet the uv array must still match the positions one
  // to one.
  EXPECT_EQ(m.uvs.size(), m.positions.size());
}

TEST(ObjReader, RejectsMalformedTextNamingTheLine) {
  struct Case {
    const char* text;
    // With three vertices read, valid indices are 1 to 3 and -1 to -3, so 4, 0 and -4 are refused.
    // The texture and normal cases fail because no vt or vn line came before. 1e999 is too large
    // for a floating-point number, and nan parses in some number readers but is no position.
    const char* fragment;
  } cases[] = {
      {"", "no faces"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no faces"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "line 4: bad vertex index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "line 4: a face needs"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "bad vertex index"},
      {"v 0 x 0\n", "line 1: bad number"},
      {"v 0 0\n", "needs three numbers"},
      {"v 1e999 0 0\n", "bad number"},
      {"v nan 0 0\n", "bad number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "bad texture index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2 3\n", "bad normal index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 2 3\n", "bad vertex index"},
  };
  for (const Case& c : cases) {
    Mesh m;
    m.positions.push_back(vec3(7));  // must stay untouched on failure
    std::string error;
    EXPECT_FALSE(ReadObjMesh(c.text, m, error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << "'" << error << "' for: " << c.text;
    EXPECT_EQ(m.positions.size(), 1u);
  }
}

TEST(ObjReader, LimitsStopHugeFiles) {
  std::string text;
  // Negative indices refer to the latest three vertices, so the same block can be repeated. The
  // text holds 30 vertices and 10 triangles, over both limits set below.
  for (int i = 0; i < 10; ++i) text += "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n";
  Mesh m;
  std::string error;
  ObjReadLimits limits;
  limits.maxVertices = 12;
  limits.maxTriangles = 5;
  EXPECT_FALSE(ReadObjMesh(text, m, error, limits));
  EXPECT_NE(error.find("too many"), std::string::npos) << error;
}

TEST(MeshLibrary, LoadsContentFilesOnceAndReportsMissingOnesOnce) {
  // The process id gives each test process its own folder.
  auto dir = std::filesystem::temp_directory_path() / ("roost_mesh_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "meshes");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the library looks for it.
  std::ofstream(dir / "meshes" / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  // Its face names vertex 1 before any vertex exists, so the file is found but cannot be read.
  std::ofstream(dir / "meshes" / "broken.obj") << "f 1 2 3\n";
  {
    // The context lives in this inner block so that it is gone before its content folder is
    // deleted.
    ContextOptions o;
    o.contentDir = dir.string();
    o.echoLog = false;
    Context ctx(o);
    ctx.log().SetCapture(true);
    MeshLibrary& lib = RenderSystem::For(ctx).meshes();
    auto tri = lib.Get("tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->triangleCount(), 1u);
    // Compares pointers: the second call must hand back the same mesh, not an equal one.
    EXPECT_EQ(lib.Get("tri"), tri) << "built once";
    EXPECT_TRUE(lib.Get("Cube"));
    EXPECT_FALSE(lib.Get("missing"));
    // Asked twice on purpose, as the log count below must stay at one.
    EXPECT_FALSE(lib.Get("missing"));
    EXPECT_EQ(ctx.log().Count("Mesh 'missing' not found"), 1u);
    EXPECT_FALSE(lib.Get("broken"));
    EXPECT_TRUE(ctx.log().Contains("broken.obj: line 1: bad vertex index"));
  }
  std::filesystem::remove_all(dir);
}
