#include "npc/zombie_manager.h"

#include <algorithm>

#include "core/game_config.h"
#include "match/arena_script.h"
#include "match/frags_widget.h"
#include "match/match_window.h"
#include "npc/zombie_bot.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_registry.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(ZombieManager)

namespace {
struct ZombieStatics {
  Event<int> waveChanged;
};
}  // namespace

void ZombieManager::Describe(TypeBuilder<ZombieManager>& t) {
  t.Field("zombiePrefabs", &ZombieManager::zombiePrefabs)
      .Field("waves", &ZombieManager::waves)
      .Method("CreateZombie", &ZombieManager::CreateZombie)
      .Rpc("WaveChangedR", &ZombieManager::WaveChangedR);
}

ZombieManager* ZombieManager::instance() { return Instance<ZombieManager>::Get(); }

Event<int>& ZombieManager::WaveChanged() { return Context::Current().Get<ZombieStatics>().waveChanged; }

const Wave& ZombieManager::CurrentWave() const {
  static const Wave kNone;
  if (waves.empty()) return kNone;
  return waves[std::clamp(currentWave, 0, static_cast<int>(waves.size()) - 1)];
}

int ZombieManager::ChooseIndex(const std::vector<float>& weights, float r) {
  if (weights.empty()) return 0;
  float total = 0.0f;
  for (float w : weights) total += w;
  if (total <= 0.0f) return 0;
  const int last = static_cast<int>(weights.size()) - 1;
  int index = 0;
  float sum = 0.0f;
  for (int j = 0; j < last; ++j) {
    sum += weights[j];
    if (sum / total < r) ++index;
  }
  return std::min(index, last);
}

int ZombieManager::NextWave(const std::vector<Wave>& waves, int current, double elapsed) {
  double before = 0.0;  // durations of the waves below i
  for (int i = 0; i < static_cast<int>(waves.size()); ++i) {
    if (i > current && elapsed > before) return i;
    before += waves[i].duration;
  }
  return -1;
}

net::NetView* ZombieManager::view() const { return gameObject().GetComponent<net::NetView>(); }

bool ZombieManager::isMaster() const { return net::NetworkService::For(context()).session().isMasterClient(); }

void ZombieManager::Awake() {
  if (CurrentGameMode() != GameMode::ZombieSurvival) {
    gameObject().SetActive(false);
    return;
  }
  Instance<ZombieManager>::Set(this);
}

void ZombieManager::Start() {
  masterSub_ = net::NetworkService::For(context()).masterChanged.Add([this](int32_t) { OnMasterChanged(); });
  StartSequence(StartUp());
}

void ZombieManager::OnDestroy() {
  if (masterSub_) net::NetworkService::For(context()).masterChanged.Remove(masterSub_);
  Instance<ZombieManager>::Clear(this);
}

Sequence ZombieManager::StartUp() {
  net::NetworkService& net = net::NetworkService::For(context());
  // The level's colliders reach the physics world with the first step, so
  // the walkable mesh is built once they are there.
  co_await NextFrame{};
  if (ArenaScript* arena = ArenaScript::instance(); arena && arena->isNavMeshArena) {
    NavMeshWorld& nav = NavMeshWorld::Of(context());
    if (!nav.hasMesh()) nav.Build();
  }
  while (!net.session().inRoom() || net.ServerTime() < 0.0001) co_await NextFrame{};
  currentSpawnChances = CurrentWave().spawnChances;
  if (isMaster() && !ReadStartTime()) {
    zstarttime = net.ServerTime();
    net.session().SetRoomProperties({{kStartTimeKey, wire::Value(zstarttime)}});
  } else {
    while (!ReadStartTime()) co_await NextFrame{};
  }
  started_ = true;
  if (isMaster()) StartSpawning();
  ShowWave();
}

bool ZombieManager::ReadStartTime() {
  const wire::Table& props = net::NetworkService::For(context()).session().roomProperties();
  auto it = props.find(kStartTimeKey);
  const double* t = it == props.end() ? nullptr : it->second.get<double>();
  if (!t) return false;
  zstarttime = *t;
  return true;
}

void ZombieManager::StartSpawning() {
  if (spawning_) return;
  spawning_ = true;
  // The period holds until the next master client starts its own.
  InvokeRepeating("CreateZombie", 1.0f, ZombieSpawnPeriod());
}

void ZombieManager::StopSpawning() {
  spawning_ = false;
  CancelInvoke("CreateZombie");
}

void ZombieManager::OnMasterChanged() {
  StopSpawning();
  if (started_ && isMaster()) StartSpawning();
}

void ZombieManager::Update() {
  if (!started_ || !isMaster() || waves.empty()) return;
  const double elapsed = net::NetworkService::For(context()).ServerTime() - zstarttime;
  const int next = NextWave(waves, currentWave, elapsed);
  if (next < 0) return;
  currentWave = next;
  if (net::NetView* v = view()) v->RPC(this, "WaveChangedR", net::Target::All, int32_t{next});
}

void ZombieManager::WaveChangedR(int32_t wave, const net::CallInfo& info) {
  // Waves are the master client's to call, and only those on the list.
  if (!info.fromMaster() || wave < 0 || wave >= static_cast<int32_t>(waves.size())) return;
  currentWave = wave;
  currentSpawnChances = waves[wave].spawnChances;
  ShowWave();
  WaveChanged().Raise(wave);
}

void ZombieManager::ShowWave() {
  MatchWindow* w = MatchWindow::instance();
  if (w && w->fragsWidget && w->fragsWidget->waveLabel)
    w->fragsWidget->waveLabel->text = std::to_string(currentWave + 1);
}

int ZombieManager::ZombieCount() const {
  int n = 0;
  for (InvZombie* z : context().FindObjectsOfType<InvZombie>(false))
    if (!z->destroyed()) ++n;
  return n;
}

void ZombieManager::CreateZombie() {
  if (ZombieCount() > kMaxZombies || zombiePrefabs.empty()) return;
  ArenaScript* arena = ArenaScript::instance();
  if (!arena) return;
  // A map without zombie points lets them come in where players would.
  Transform* point = arena->ZombieSpawnPoints.empty() ? arena->GetRandomRespawnPoint() : arena->GetZombieSpawnPoint();
  if (!point) return;
  vec3 at = point->position();
  RaycastHit hit;
  if (PhysicsWorld::Of(context()).Raycast(at + vec3(0, 5, 0), vec3(0, -1, 0), hit, 250.0f)) at = hit.point;
  const std::vector<float>& chances = currentSpawnChances.empty() ? CurrentWave().spawnChances : currentSpawnChances;
  const int index =
      std::min(ChooseIndex(chances, context().random().Range(0.0f, 1.0f)), static_cast<int>(zombiePrefabs.size()) - 1);
  net::NetworkService::For(context()).InstantiateRoomObject(zombiePrefabs[index], at, mathf::kIdentity);
}

}  // namespace roost
