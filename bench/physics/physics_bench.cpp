// Cost of the physics in a map-sized scene: a static terrain mesh, walking
// capsules, driving cars and a crowd of loose props. The same scene without
// props is the floor; the props are measured as they settle (most fall
// asleep) and kept awake, the way they are while a fight goes on around them.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/wheeled_vehicle.h"

namespace roost {

// Walks in a slowly turning circle with gravity, like a bot.
class BenchWalker : public Component {
  ROOST_COMPONENT(BenchWalker)
 public:
  float heading = 0.0f;
  float vertical = 0.0f;
  CharacterController* cc = nullptr;
  void Start() override { cc = gameObject().GetComponent<CharacterController>(); }
  void Update() override {
    const float dt = context().time().deltaTime;
    heading += 20.0f * dt;
    if (cc->isGrounded() && vertical < -1.0f) vertical = 0.0f;
    vertical = std::max(vertical - 20.0f * dt, -30.0f);
    vec3 dir = mathf::Euler(0, heading, 0) * mathf::kForward * 5.0f;
    cc->Move(vec3(dir.x, vertical, dir.z) * dt);
  }
};
ROOST_COMPONENT_IMPL(BenchWalker)

namespace {

// Rolling terrain, 240 units square. Its collision mesh is coarse, 30 x 30
// quads, the way a map's floor collider is made: the hills are gentle, and
// every resting prop solves against each triangle under it at every step.
void Terrain(Context& ctx) {
  const int n = 30;
  const float size = 240.0f;
  std::vector<vec3> verts;
  std::vector<int> tris;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float px = -size / 2 + size * x / n, pz = -size / 2 + size * z / n;
      verts.push_back(vec3(px, std::sin(px * 0.05f) * std::cos(pz * 0.05f) * 1.5f, pz));
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      tris.insert(tris.end(), {a, c, b, b, c, d});
    }
  GameObject* g = ctx.CreateObject("Terrain");
  g->AddComponent<MeshCollider>()->SetMesh(std::move(verts), std::move(tris));
  // Some buildings.
  for (int i = 0; i < 40; ++i) {
    GameObject* b = ctx.CreateObject("Building");
    b->transform().SetPosition(vec3(-100 + (i % 8) * 28.0f, 3, -100 + (i / 8) * 45.0f));
    b->AddComponent<BoxCollider>()->size = vec3(8, 8, 8);
  }
}

void Car(Context& ctx, vec3 pos, float accel, float steer) {
  GameObject* car = ctx.CreateObject("Car");
  car->transform().SetPosition(pos);
  car->AddComponent<BoxCollider>()->size = vec3(1.8f, 0.6f, 4.0f);
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1200.0f;
  rb->centerOfMass = vec3(0, -0.3f, 0);
  auto* v = car->AddComponent<WheeledVehicle>();
  v->accelInput = accel;
  v->steerInput = steer;
  for (float x : {-0.85f, 0.85f})
    for (float z : {1.3f, -1.3f}) {
      GameObject* pivot = ctx.CreateObject("Wheel", &car->transform());
      pivot->transform().SetLocalPosition(vec3(x, -0.35f, z));
      auto* w = pivot->AddComponent<VehicleWheel>();
      w->steer = z > 0;
      w->drive = z < 0;
    }
}

int AwakeBodies(Context& ctx) {
  std::vector<Rigidbody*> all;
  for (GameObject* g : ctx.FindGameObjectsWithTag("Untagged"))
    if (auto* rb = g->GetComponent<Rigidbody>(); rb && !rb->isKinematic && !rb->IsSleeping()) all.push_back(rb);
  return static_cast<int>(all.size());
}

std::unique_ptr<Context> MapScene(int props, std::vector<Rigidbody*>* bodies = nullptr) {
  auto ctx = std::make_unique<Context>(ContextOptions{.contentDir = "", .dataDir = "", .echoLog = false});
  Terrain(*ctx);
  for (int i = 0; i < 20; ++i) {
    GameObject* g = ctx->CreateObject("Bot");
    g->transform().SetPosition(vec3(-60 + (i % 5) * 30.0f, 3, -30 + (i / 5) * 20.0f));
    auto* cc = g->AddComponent<CharacterController>();
    cc->center = vec3(0, 1, 0);
    cc->radius = 0.4f;
    g->AddComponent<BenchWalker>()->heading = i * 37.0f;
  }
  for (int i = 0; i < 10; ++i) Car(*ctx, vec3(-50 + i * 10.0f, 3, 60), 0.4f, i % 2 ? 1.0f : -1.0f);
  for (int i = 0; i < props; ++i) {
    GameObject* g = ctx->CreateObject("Prop");
    g->transform().SetPosition(vec3(-70 + (i % 40) * 3.5f, 2 + (i % 3), 20 + (i / 40) * 3.5f));
    g->AddComponent<BoxCollider>()->size = vec3(0.8f);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 20.0f;
    if (bodies) bodies->push_back(rb);
  }
  ctx->StepSeconds(2.0f, 0.02f);  // let everything land
  return ctx;
}

// Props may fall asleep once they rest (with no props: the floor).
void BM_MapStep(benchmark::State& state) {
  auto ctx = MapScene(static_cast<int>(state.range(0)));
  for (auto _ : state) ctx->Step(0.02f);  // one frame holding exactly one fixed step
  state.counters["objects"] = PhysicsWorld::Of(*ctx).objectCount();
  state.counters["awake"] = AwakeBodies(*ctx);
}
BENCHMARK(BM_MapStep)->ArgName("props")->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every prop woken before each step.
void BM_MapStepAwake(benchmark::State& state) {
  std::vector<Rigidbody*> bodies;
  auto ctx = MapScene(static_cast<int>(state.range(0)), &bodies);
  for (auto _ : state) {
    for (Rigidbody* rb : bodies) rb->WakeUp();
    ctx->Step(0.02f);
  }
  state.counters["objects"] = PhysicsWorld::Of(*ctx).objectCount();
  state.counters["awake"] = AwakeBodies(*ctx);
}
BENCHMARK(BM_MapStepAwake)->ArgName("props")->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Raycasts1000(benchmark::State& state) {
  auto ctx = MapScene(200);
  PhysicsWorld& w = PhysicsWorld::Of(*ctx);
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      float a = i * 0.37f;
      vec3 origin(std::cos(a) * 80.0f, 20.0f, std::sin(a * 1.3f) * 80.0f);
      vec3 dir(std::sin(a * 2.1f), -0.6f, std::cos(a * 0.7f));
      RaycastHit hit;
      hits += w.Raycast(origin, dir, hit, 200.0f) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace roost

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv, {{"BM_MapStep", "BM_MapStep/props:0"}});
}
