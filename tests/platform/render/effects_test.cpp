/*
 * Runs particle systems, trails, lines and blob shadows in a small context and checks what they
 * hold and what they hand to the renderer. Most tests step the context, which advances the effects
 * and builds a frame, and then count or inspect the sprite vertices of that frame. Sprite batches
 * belong to camera views, so a test that looks at vertices needs a camera first. BlobShadow is
 * asked for its placement directly, without a step.
 */
#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/trail_renderer.h"

using namespace roost;

namespace {
constexpr float kDt = 0.02f;

// Adds up the batches of each camera in the last frame built. A quad takes six vertices, and with
// two cameras a sprite seen by both would count twice.
size_t SpriteVertices(Context& ctx) {
  size_t n = 0;
  for (const CameraView& v : RenderSystem::For(ctx).frame().cameras)
    for (const SpriteBatch& b : v.sprites) n += b.count;
  return n;
}

Camera* AddCamera(Context& ctx) {
  GameObject* c = ctx.CreateObject("cam");
  // Ten units back along z, so effects near the origin lie in front of the camera.
  c->transform().SetPosition({0, 0, -10});
  return c->AddComponent<Camera>();
}
}  // namespace

TEST(ParticleSystem, EmitsAtItsRateInBurstsAndUpToItsCap) {
  struct Case {
    const char* name;
    float rate;
    int burst;
    int cap;
    float lifetime;
    float seconds;
    int expected;
  } cases[] = {
      {"steady", 50, 0, 1000, 10, 1.0f, 50},
      {"burstOnly", 0, 12, 1000, 10, 0.5f, 12},
      {"capped", 500, 0, 40, 10, 1.0f, 40},
      // Lifetime 0.5 s at 100 per second keeps about 50 alive.
      {"dying", 100, 0, 1000, 0.5f, 2.0f, 50},
  };
  for (const Case& c : cases) {
    Context ctx;
    ParticleSystem* ps = ctx.CreateObject("fx")->AddComponent<ParticleSystem>();
    // The system starts playing as soon as it is added, so it is stopped before the case's
    // settings go in and Play then starts with them.
    ps->Stop(true);
    ps->emissionRate = c.rate;
    ps->burstCount = c.burst;
    ps->maxParticles = c.cap;
    ps->startLifetime = c.lifetime;
    // Longer than the runs below, so none of them reaches the end of a cycle.
    ps->duration = 100;
    ps->Play();
    ctx.StepSeconds(c.seconds, kDt);
    // Emission falls on whole steps, so the count may be off by a particle or two at the edges.
    EXPECT_NEAR(ps->particleCount(), c.expected, 2) << c.name;
  }
}

TEST(ParticleSystem, StopLetsParticlesFadeAndOneShotsEndByThemselves) {
  Context ctx;
  AddCamera(ctx);
  GameObject* g = ctx.CreateObject("fx");
  ParticleSystem* ps = g->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  ps->emissionRate = 100;
  ps->startLifetime = 0.3f;
  ctx.StepSeconds(0.2f, kDt);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_EQ(SpriteVertices(ctx), static_cast<size_t>(ps->particleCount()) * 6) << "one billboard each";
  // Without an argument, Stop ends emission but keeps the live particles. They last 0.3 s, so the
  // 0.4 s that follow are enough for the youngest to die.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  ctx.StepSeconds(0.4f, kDt);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 7) << "emits on demand while stopped";
  ps->Clear();

  // A one-shot: a burst, no steady emission, done after its duration.
  ps->looping = false;
  ps->duration = 0.25f;
  ps->emissionRate = 0;
  ps->burstCount = 5;
  ps->Play();
  // The burst comes from Play itself, before any step.
  EXPECT_EQ(ps->particleCount(), 5);
  ctx.StepSeconds(0.3f, kDt);
  EXPECT_FALSE(ps->isPlaying());

  // Taken back to a pool and out again: starts clean and plays again.
  g->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  g->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, ParticlesLeaveAlongTheEmitterForwardAndFall) {
  Context ctx;
  GameObject* g = ctx.CreateObject("fx");
  g->transform().SetEulerAngles({-90, 0, 0});  // forward = up
  ParticleSystem* ps = g->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->coneAngle = 0;
  ps->startSpeed = 10;
  ps->startLifetime = 5;
  ps->gravityModifier = 1;
  // Coming after Stop(true), this leaves exactly one particle to follow.
  ps->Emit(1);
  ctx.StepSeconds(1.0f, kDt);
  RenderSystem::For(ctx);
  AddCamera(ctx);
  ctx.Step(kDt);
  // Up at 10 m/s against gravity: about 10 - 4.9 = 5.1 m after a second.
  const RenderFrame& f = RenderSystem::For(ctx).frame();
  ASSERT_EQ(SpriteVertices(ctx), 6u);
  vec3 c(0);
  // The two triangles share a diagonal, so its ends count twice and the other corners once. Both
  // pairs have the same midpoint, which makes the mean of the six the centre of the quad.
  for (int i = 0; i < 6; ++i) c += f.spriteVertices[i].position;
  c /= 6.0f;
  EXPECT_NEAR(c.y, 5.0f, 0.4f);
  EXPECT_NEAR(c.x, 0.0f, 1e-3f);
}

TEST(TrailRenderer, RecordsWhereTheObjectWasForItsTime) {
  Context ctx;
  AddCamera(ctx);
  GameObject* g = ctx.CreateObject("bullet");
  TrailRenderer* tr = g->AddComponent<TrailRenderer>();
  tr->time = 0.5f;
  tr->minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    g->transform().SetPosition({i * 0.25f, 0, 0});  // a point every other frame
    ctx.Step(kDt);
  }
  // x runs from 0 to 2.25 and a point is kept at 0, 0.5, 1, 1.5 and 2. The ten steps take 0.2 s,
  // less than the trail's 0.5 s, so none has expired.
  EXPECT_EQ(tr->positionCount(), 5);
  EXPECT_GT(SpriteVertices(ctx), 0u);
  ctx.StepSeconds(0.6f, kDt);  // stands still: the old points expire
  EXPECT_EQ(tr->positionCount(), 1);
  tr->Clear();
  // While emitting, the trail kept one point even at rest; with emitting off, a step after Clear
  // must add none.
  tr->emitting = false;
  ctx.Step(kDt);
  EXPECT_EQ(tr->positionCount(), 0);
  EXPECT_EQ(SpriteVertices(ctx), 0u);
}

TEST(LineRenderer, OneQuadPerSegmentFacingTheCamera) {
  Context ctx;
  AddCamera(ctx);
  LineRenderer* lr = ctx.CreateObject("line")->AddComponent<LineRenderer>();
  lr->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
  lr->startWidth = lr->endWidth = 0.5f;
  ctx.Step(kDt);
  // Three points make two segments of six vertices. Closing the loop below adds a third, for 18.
  EXPECT_EQ(SpriteVertices(ctx), 12u);
  // Facing the camera: across the strip, the width runs square to the line of
  // sight and has the authored size.
  const auto& verts = RenderSystem::For(ctx).frame().spriteVertices;
  const vec3 eye(0, 0, -10);
  for (size_t q = 0; q < verts.size(); q += 6) {
    // The first two vertices of a quad must be the two sides of the strip at one end; this check
    // depends on that order.
    vec3 a = verts[q].position, b = verts[q + 1].position, mid = (a + b) * 0.5f;
    EXPECT_NEAR(glm::dot(glm::normalize(b - a), glm::normalize(eye - mid)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(a, b), 0.5f, 1e-4f);
  }
  lr->loop = true;
  ctx.Step(kDt);
  EXPECT_EQ(SpriteVertices(ctx), 18u);
}

TEST(BlobShadow, LiesOnTheProbedGroundAndFadesWithHeight) {
  Context ctx;
  GameObject* g = ctx.CreateObject("crate");
  BlobShadow* b = g->AddComponent<BlobShadow>();
  b->opacity = 0.8f;
  b->maxHeight = 4.0f;
  vec3 c, n;
  float a;
  g->transform().SetPosition({3, 1, 2});
  ASSERT_TRUE(b->Placement(c, n, a));
  EXPECT_NEAR(c.y, 1.0f + b->lift, 1e-5f) << "no probe: at the object's own height";

  // From here on the ground is a plane at y 0, found when it lies within maxDist below the object.
  RenderSystem::For(ctx).SetGroundProbe([](const vec3& from, float maxDist, vec3& hit, vec3& normal) {
    if (from.y > maxDist) return false;  // ground at y = 0
    hit = vec3(from.x, 0, from.z);
    normal = mathf::kUp;
    return true;
  });
  struct Case {
    // Alpha falls in a straight line from the opacity to zero at maxHeight: at height 2 of 4 it is
    // 0.8 * (1 - 2/4) = 0.4. Height 5 is out of reach, so no shadow is placed.
    float height, alpha;
    bool shown;
  } cases[] = {{0, 0.8f, true}, {1, 0.6f, true}, {2, 0.4f, true}, {5, 0, false}};
  for (const Case& k : cases) {
    g->transform().SetPosition({3, k.height, 2});
    EXPECT_EQ(b->Placement(c, n, a), k.shown) << k.height;
    if (!k.shown) continue;
    EXPECT_NEAR(a, k.alpha, 1e-5f) << k.height;
    EXPECT_NEAR(c.y, b->lift, 1e-5f);
    EXPECT_NEAR(c.x, 3.0f, 1e-5f);
  }
}
