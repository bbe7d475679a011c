// Ten characters on Dust in one headless game, as bench_match runs them (the
// local one walking, nine clones fed state streams at 10 Hz), once without
// a shot and once with all ten firing the assault rifle without pause:
// the clones told to start by their owner's call, the local one holding
// fire with a full magazine. The difference is what firing costs a frame.
// Projectiles in flight are counted every tenth frame (projectiles_peak).
// Every operator new is counted: allocs_per_shot is what the firing frame
// allocates beyond the same frame without fire, per shot (both runs in one
// binary, the quiet one first); ROOST_TRACE_ALLOCS=N prints the call stacks
// of the first N allocations of the firing frames, to find any that appear.

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "../offline_room.h"
#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/template_library.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/net/state_stream.h"
#include "rooms/multiplayer_controller.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

namespace {
std::atomic<long long> g_allocs{0};
// With ROOST_TRACE_ALLOCS=N the first N allocations of the measured firing
// frames print their call stack, to find what still allocates per shot.
std::atomic<int> g_traceLeft{0};
thread_local bool t_inTrace = false;
void TraceAlloc() {
  if (g_traceLeft.load(std::memory_order_relaxed) <= 0 || t_inTrace) return;
  t_inTrace = true;
  if (g_traceLeft.fetch_sub(1) > 0) {
    void* frames[24];
    const int n = backtrace(frames, 24);
    const char line[] = "---- allocation\n";
    (void)!write(2, line, sizeof(line) - 1);
    backtrace_symbols_fd(frames, n, 2);
  }
  t_inTrace = false;
}
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  TraceAlloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  TraceAlloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The hook's operator new is malloc underneath, so free is its match; GCC
// cannot see that through the replaced operator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUp = 1200;
// A gun bullet counts its life twice a frame: 7 is 3.5 s of flight.
constexpr float kBulletLifeTime = 7.0f;

std::unique_ptr<Context> BootOnDust() {
  ContextOptions o;
  o.echoLog = false;
  auto ctx = std::make_unique<Context>(o);
  BootGame(*ctx, {});
  {
    // Rifle bullets that fly 3.5 s (the game's fly 1 s): with ten rifles at
    // ten rounds a second each that keeps some 300 in the air, the load
    // the pools and the flight step are measured under.
    ContextScope s(*ctx);
    if (const nlohmann::json* doc = ctx->templates().Get("GunBullet")) {
      nlohmann::json longer = *doc;
      longer["components"][0]["lifeTime"] = kBulletLifeTime;
      ctx->templates().Register("GunBullet", std::move(longer));
    }
  }
  ctx->Instantiate("GameManagers");
  ctx->StepFrames(3);
  ContextScope s(*ctx);
  SetCurrentGameMode(GameMode::PvP);
  net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  MultiplayerController* link = MultiplayerController::instance();
  link->selectedMapID = MapID::Dust;
  link->CreateRoom("bench", 10, std::string());
  ctx->Step(kDt);
  ctx->StepFrames(10);
  return ctx;
}

struct Match {
  std::unique_ptr<Context> ctx = BootOnDust();
  CharacterMotor* me = nullptr;
  std::vector<CharacterMotor*> clones;
  int frame = 0;
  bool ok() const { return me && clones.size() == 9; }

  Match() {
    ContextScope s(*ctx);
    me = bench::LocalCharacter(*ctx);
    for (int i = 0; i < 9; ++i) {
      GameObject* g = ctx->Instantiate("Hen", vec3(static_cast<float>(i) * 2.0f, 0.1f, 0.0f));
      clones.push_back(g->GetComponent<CharacterMotor>());
    }
    ctx->StepFrames(5);
  }

  static PlayerWeaponManager* Weapons(CharacterMotor* c) { return c->gameObject().GetComponent<PlayerWeaponManager>(); }

  // Everyone takes the rifle and holds fire, aiming high so the shots fly
  // their whole life.
  void StartFiring() {
    ContextScope s(*ctx);
    // With auto-shoot off a held rifle stops at the end of its attack cycle
    // (the animation's rule); with it on the attack loops while shooting,
    // for clones too, which is fire without pause.
    StorageController::SetAutoshootEnabled(true);
    PlayerWeaponManager* mine = Weapons(me);
    mine->SelectWeapon("AK");
    ctx->StepFrames(3);
    net::CallInfo owner;
    owner.sender = owner.owner = 77;  // the clone's owner, as the relay stamps it
    for (CharacterMotor* c : clones) {
      PlayerWeaponManager* w = Weapons(c);
      for (size_t i = 0; i < w->BoughtWeapons.size(); ++i)
        if (w->BoughtWeapons[i]->gunId() == "AK") w->CreateWeaponRPC(static_cast<uint8_t>(i), owner);
    }
    ctx->StepFrames(3);
    for (CharacterMotor* c : clones) Weapons(c)->StartShootRPC(0.0f, owner);
    firing_ = true;
  }

  void Frame(net::NetworkService& net) {
    const float a = static_cast<float>(frame) * 0.01f;
    me->moveNormalDir = vec2(std::sin(a), std::cos(a));
    me->TargetAndLookPoint = me->transform().position() + me->transform().forward() * 20.0f;
    if (firing_) {
      PlayerWeaponManager* mine = Weapons(me);
      // Well up, over the clones' heads wherever it walks.
      mine->bulletTargetPoint = me->transform().position() + vec3(0, 120, 0) + me->transform().forward() * 200.0f;
      if (BaseWeaponScript* w = mine->CurrentWeapon) w->ammo = w->MAX_AMMO;
      if (!me->isNowShooting) me->StartShoot(0.0f);
    }
    if (frame % 6 == 0) {
      const double now = net.ServerTime();
      for (size_t i = 0; i < clones.size(); ++i) {
        const float t = static_cast<float>(frame) * kDt + static_cast<float>(i);
        net::StreamWriter w;
        // In a row above the yard's walls and crates, all facing the same
        // way and swaying a little: their level shots fly their whole life
        // (like the local one's raised aim) and never cross another's path.
        const float sway = std::sin(t) * 3.0f;
        w << vec3(-20.0f + sway, 6.5f, -9.0f + static_cast<float>(i) * 2.2f) << 90.0f << vec2(0, 1) << 5.0f;
        wire::Array values = w.Take();
        net::StreamReader r(values, 2, now);
        clones[i]->OnSerializeRead(r);
      }
    }
    ctx->Step(kDt);
    ++frame;
  }

  int Flying() const {
    int n = 0;
    // Pooled ones only: the map's mines are projectiles too, lying still.
    for (BaseBulletScript* b : ctx->FindObjectsOfType<BaseBulletScript>())
      if (b->gameObject().activeInHierarchy() && b->gameObject().GetComponent<PoolMember>()) ++n;
    return n;
  }
  long long Shots() const {
    long long n = 0;
    for (CharacterMotor* c : clones)
      n += Weapons(c)->CurrentWeapon ? Weapons(c)->CurrentWeapon->shootedBulletsCount : 0;
    if (Weapons(me)->CurrentWeapon) n += Weapons(me)->CurrentWeapon->shootedBulletsCount;
    return n;
  }

 private:
  bool firing_ = false;
};

void Run(benchmark::State& state, bool fire) {
  Match m;
  if (!m.ok()) {
    state.SkipWithError("no match");
    return;
  }
  ContextScope s(*m.ctx);
  net::NetworkService& net = net::NetworkService::For(*m.ctx);
  if (fire) m.StartFiring();
  for (int i = 0; i < kWarmUp; ++i) m.Frame(net);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  const int madeBefore = pool ? pool->madeCount() : 0;
  const long long shotsBefore = m.Shots();
  if (fire)
    if (const char* t = std::getenv("ROOST_TRACE_ALLOCS")) g_traceLeft = std::atoi(t);
  const long long allocsBefore = g_allocs.load();
  int peak = 0;
  long long counted = 0;  // allocations of the peak counts, taken out below
  for (auto _ : state) {
    m.Frame(net);
    if (m.frame % 10 == 0) {
      state.PauseTiming();
      const long long a = g_allocs.load();
      peak = std::max(peak, m.Flying());
      counted += g_allocs.load() - a;
      state.ResumeTiming();
    }
  }
  g_traceLeft = 0;
  const double frames = static_cast<double>(state.iterations());
  const double allocsPerFrame = static_cast<double>(g_allocs.load() - allocsBefore - counted) / frames;
  const double shotsPerFrame = static_cast<double>(m.Shots() - shotsBefore) / frames;
  state.counters["allocs_per_frame"] = allocsPerFrame;
  state.counters["shots_per_frame"] = shotsPerFrame;
  // What a shot allocates beyond the same frame without fire (measured
  // first, in the no-fire run of this binary).
  static double quietAllocsPerFrame = -1.0;
  if (!fire)
    quietAllocsPerFrame = allocsPerFrame;
  else if (shotsPerFrame > 0.0 && quietAllocsPerFrame >= 0.0)
    state.counters["allocs_per_shot"] = (allocsPerFrame - quietAllocsPerFrame) / shotsPerFrame;
  state.counters["projectiles_peak"] = peak;
  state.counters["pool_made_after_warmup"] = pool ? pool->madeCount() - madeBefore : 0;
}

// The no-fire frame of bench_match, reproduced here so both are measured in
// one run of one binary.
void BM_TenCharacterMatchFrame(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_TenCharacterMatchFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_TenCharactersFiring(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_TenCharactersFiring)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
