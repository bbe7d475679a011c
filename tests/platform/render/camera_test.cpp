/*
 * Checks that a camera's conversions between world, screen, viewport and ray agree with each
 * other, and that Camera::main picks the right camera. One parameterised test sends points through
 * the conversions and back for perspective, orthographic, turned and partial-screen cameras. Since
 * errors that cancel out would pass there, a second test compares with positions worked out by
 * hand.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/engine/context.h"

using namespace roost;

namespace {

// Removes the part of the offset that runs along the ray and measures the rest, so the direction
// must have unit length. For a ray along +z from the origin, the point (3, 4, 10) leaves (3, 4,
// 0), a distance of 5. Points behind the origin are measured against the extended line.
float DistanceToRay(const Ray& r, const vec3& p) {
  vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

struct CameraCase {
  const char* name;
  bool ortho;
  float fov;
  vec3 position;
  vec3 euler;
  // Offset and size as fractions of the screen: the minimap's 0.25 by 0.25 of 1280 by 720 is 320
  // by 180 pixels.
  vec4 rect;
  int width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraMapping : public ::testing::TestWithParam<CameraCase> {};

}  // namespace

// World -> screen -> ray and world -> screen -> world must agree for any
// camera, or aiming through the cross would miss what the player sees.
TEST_P(CameraMapping, ScreenAndWorldAgree) {
  const CameraCase& c = GetParam();
  Context ctx;
  ctx.screen().width = c.width;
  ctx.screen().height = c.height;
  GameObject* g = ctx.CreateObject("cam");
  g->transform().SetPosition(c.position);
  g->transform().SetEulerAngles(c.euler);
  Camera* cam = g->AddComponent<Camera>();
  cam->orthographic = c.ortho;
  cam->fieldOfView = c.fov;
  cam->rect = c.rect;

  // Some points fall outside the view, such as {0.5, 3, 2} for the narrow phone camera, so the
  // conversions must not clamp to the screen.
  const vec3 points[] = {{0, 0, 5}, {2, 1, 10}, {-3, -2, 7}, {10, 4, 40}, {0.5f, 3, 2}};
  for (const vec3& local : points) {
    vec3 world = g->transform().TransformPoint(local);
    vec3 s = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(s.z, local.z, 1e-3f) << "screen z is the distance in front";
    Ray ray = cam->ScreenPointToRay(s);
    // The tolerance grows with depth, as a small screen error spreads with distance: at depth 40
    // it is 0.041.
    EXPECT_LT(DistanceToRay(ray, world), 1e-3f * (1 + local.z)) << c.name;
    vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_LT(glm::distance(back, world), 1e-3f * (1 + local.z)) << c.name;
    vec3 vp = cam->WorldToViewportPoint(world);
    vec3 vs = cam->ViewportToScreenPoint(vp);
    EXPECT_NEAR(vs.x, s.x, 1e-2f);
    EXPECT_NEAR(vs.y, s.y, 1e-2f);
  }
}

// The last argument turns the case name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraMapping,
    ::testing::Values(CameraCase{"straight", false, 60, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 1280, 720},
                      CameraCase{"turned", false, 65, {3, 2, -8}, {20, 135, 5}, {0, 0, 1, 1}, 1280, 720},
                      CameraCase{"phone", false, 18, {0, 1.6f, 0}, {-10, 30, 0}, {0, 0, 1, 1}, 720, 1600},
                      CameraCase{"minimap", true, 60, {0, 15, 0}, {90, 0, 0}, {0.75f, 0.75f, 0.25f, 0.25f}, 1280, 720},
                      CameraCase{"orthoTurned", true, 60, {-2, 5, 3}, {30, -60, 0}, {0, 0, 1, 1}, 800, 600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, KnownPointsLandWhereExpected) {
  Context ctx;
  ctx.screen().width = 1000;
  ctx.screen().height = 500;
  GameObject* g = ctx.CreateObject("cam");
  Camera* cam = g->AddComponent<Camera>();
  cam->fieldOfView = 90.0f;  // tan(45) = 1: the top edge at distance d is d up

  vec3 center = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(center.x, 500, 1e-3);
  EXPECT_NEAR(center.y, 250, 1e-3);
  vec3 top = cam->WorldToViewportPoint({0, 10, 10});
  EXPECT_NEAR(top.y, 1.0f, 1e-5);
  // At distance 10 the view reaches 10 up and, on a screen twice as wide as high, 20 to the side.
  vec3 right = cam->WorldToViewportPoint({20, 0, 10});  // aspect 2
  EXPECT_NEAR(right.x, 1.0f, 1e-5);
  EXPECT_LT(cam->WorldToViewportPoint({0, 0, -4}).z, 0.0f) << "behind the camera";

  // The ray through the screen centre is the camera's forward axis, starting
  // on the near plane.
  Ray r = cam->ScreenPointToRay(vec2(500, 250));
  EXPECT_NEAR(r.origin.z, cam->nearClipPlane, 1e-5);
  EXPECT_NEAR(glm::dot(r.direction, mathf::kForward), 1.0f, 1e-6);
}

TEST(Camera, MainIsTheEnabledTaggedCamera) {
  Context ctx;
  GameObject* other = ctx.CreateObject("other");
  other->AddComponent<Camera>();
  // An enabled camera without the tag is no substitute: the result is null.
  EXPECT_EQ(Camera::main(ctx), nullptr);
  GameObject* a = ctx.CreateObject("a");
  a->tag = tag::MainCamera;
  Camera* ca = a->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(ctx), ca);
  ca->SetEnabled(false);
  EXPECT_EQ(Camera::main(ctx), nullptr);
  ca->SetEnabled(true);
  // No step runs before the next check, so main must forget the camera at once.
  ctx.DestroyImmediate(a);
  EXPECT_EQ(Camera::main(ctx), nullptr);
}
