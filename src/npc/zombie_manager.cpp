/*
 * Runs a wave-survival match with the master client in charge. StartUp settles a start time in the
 * room's properties; from then on the master's Update measures the network clock against it and
 * sends wave changes and the run's end by RPC, and the handlers change the state on the peers that
 * receive them. started_ and runOver_ gate these paths, and spawning_ marks the repeating spawn
 * timer. A finished run waits for RestartRun, whose first-wave RPC clears runOver_ again.
 */
#include "npc/zombie_manager.h"

#include <algorithm>

#include "core/game_config.h"
#include "match/arena_script.h"
#include "match/frags_widget.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "npc/npc_registry.h"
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
      .Method("RestartRun", &ZombieManager::RestartRun)
      .Rpc("WaveChangedR", &ZombieManager::WaveChangedR)
      .Rpc("SurvivalOverR", &ZombieManager::SurvivalOverR);
}

ZombieManager* ZombieManager::instance() { return Instance<ZombieManager>::Get(); }

Event<int>& ZombieManager::WaveChanged() { return Context::Current().Get<ZombieStatics>().waveChanged; }

// The reference points into waves, so it holds until that list changes. An empty list yields a
// default Wave, and the early return also keeps std::clamp from an upper bound of -1, below its
// lower one.
const Wave& ZombieManager::CurrentWave() const {
  static const Wave kNone;
  if (waves.empty()) return kNone;
  return waves[std::clamp(currentWave, 0, static_cast<int>(waves.size()) - 1)];
}

// Moves on one index for each boundary between the weights' shares that lies below r. Weights 3,
// 3, 3, 1 put the boundaries at 0.3, 0.6 and 0.9, so r = 0.65 passes two and gives 2, and r = 1
// gives 3. No weights, or a total of zero or less, give 0.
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
    // A wave is due once the waves before it have run out. With 40-second waves, current 0 and
    // elapsed 100, wave 1 was due at 40 and is returned first; the next call, with current 1,
    // returns 2, since 100 is past 80.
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
  killedSub_ = Subscription(GameController::events().PlayerKilled, [this](MatchCharacter*) { OnPlayerKilled(); });
  botDiedSub_ = Subscription(NpcRegistry::Of(context()).botDied, [this](BotController* b) {
    if (dynamic_cast<InvZombie*>(b) && !runOver_) ++kills;
  });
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
  // A master that finds a start time already in the room keeps it, so the waves go on from there;
  // one that finds none sets it. Other peers wait until the value arrives.
  if (isMaster() && !ReadStartTime()) {
    zstarttime = net.ServerTime();
    net.session().SetRoomProperties({{kStartTimeKey, wire::Value(zstarttime)}});
  } else {
    while (!ReadStartTime()) co_await NextFrame{};
  }
  // Until this is set, Update and OnPlayerKilled return early and OnMasterChanged starts no timer,
  // as zstarttime is not yet known. The role is asked again below because it can change during the
  // waits.
  started_ = true;
  if (isMaster()) StartSpawning();
  ShowWave();
  // Joined between two runs: the one the room is on has ended, so this peer
  // shows the same end panel until the master starts the next.
  if (!isMaster()) ReadRunOver();
}

// Expects the array FinishRun writes: start time, zero-based wave, kills, outcome. A wrong size or
// type is ignored. The start times can be compared for exact equality because the same zstarttime
// goes into both properties.
void ZombieManager::ReadRunOver() {
  const wire::Table& props = net::NetworkService::For(context()).session().roomProperties();
  auto it = props.find(kRunOverKey);
  const wire::Array* a = it == props.end() ? nullptr : it->second.get<wire::Array>();
  if (!a || a->size() != 4) return;
  const double* start = (*a)[0].get<double>();
  const int32_t* wave = (*a)[1].get<int32_t>();
  const int32_t* killCount = (*a)[2].get<int32_t>();
  const bool* survived = (*a)[3].get<bool>();
  // A record of an earlier run, left from before the restart, is not this one.
  if (!start || !wave || !killCount || !survived || *start != zstarttime) return;
  FinishRun(*wave, *killCount, *survived, false);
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
  // Both timers stop first, whatever this peer was before; then a new master starts the one that
  // fits. A takeover during the pause between runs waits the full kRestartDelay again.
  StopSpawning();
  CancelInvoke("RestartRun");
  if (!started_ || !isMaster()) return;
  // A restart moved the start time on: take the room's word for it.
  ReadStartTime();
  if (runOver_)
    Invoke("RestartRun", kRestartDelay);
  else
    StartSpawning();
}

void ZombieManager::Update() {
  if (!started_ || !isMaster() || waves.empty() || runOver_) return;
  const double elapsed = net::NetworkService::For(context()).ServerTime() - zstarttime;
  if (elapsed > RunDuration()) {
    EndRun(true);
    return;
  }
  const int next = NextWave(waves, currentWave, elapsed);
  if (next < 0) return;
  // Set here and not just in the RPC handler, so that the next frame does not find the same wave
  // due and send it again.
  currentWave = next;
  if (net::NetView* v = view()) v->RPC(this, "WaveChangedR", net::Target::All, int32_t{next});
}

void ZombieManager::WaveChangedR(int32_t wave, const net::CallInfo& info) {
  // Waves are the master client's to call, and only those on the list.
  if (!info.fromMaster() || wave < 0 || wave >= static_cast<int32_t>(waves.size())) return;
  if (runOver_) {
    // The first wave of the next run.
    runOver_ = false;
    kills = 0;
  }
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
  for (BotController* b : NpcRegistry::Of(context()).bots)
    if (!b->destroyed() && dynamic_cast<InvZombie*>(b)) ++n;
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
  // The ray starts 5 units above the point and looks down 250 to set the zombie on the ground;
  // with no hit it keeps the point's own position.
  if (PhysicsWorld::Of(context()).Raycast(at + vec3(0, 5, 0), vec3(0, -1, 0), hit, 250.0f)) at = hit.point;
  const std::vector<float>& chances = currentSpawnChances.empty() ? CurrentWave().spawnChances : currentSpawnChances;
  // A wave may list more weights than there are prefabs: an index of 3 with three prefabs becomes
  // 2.
  const int index =
      std::min(ChooseIndex(chances, context().random().Range(0.0f, 1.0f)), static_cast<int>(zombiePrefabs.size()) - 1);
  net::NetworkService::For(context()).InstantiateRoomObject(zombiePrefabs[index], at, mathf::kIdentity);
}

}  // namespace roost

namespace roost {

double ZombieManager::RunDuration() const {
  double total = 0.0;
  for (const Wave& w : waves) total += w.duration;
  return total;
}

void ZombieManager::OnPlayerKilled() {
  if (!started_ || runOver_ || !isMaster()) return;
  GameController* gc = GameController::instance();
  if (!gc) return;
  const std::vector<MatchCharacter*> players = gc->AllPlayersNotDublicated();
  // With no players the loop below would find nobody alive and end the run.
  if (players.empty()) return;
  for (MatchCharacter* c : players)
    if (c->IsAlive()) return;
  EndRun(false);
}

// Sends the result without changing any state; runOver_ is set when SurvivalOverR arrives. Should
// a second send go out before that, FinishRun drops it.
void ZombieManager::EndRun(bool survived) {
  if (runOver_) return;
  if (net::NetView* v = view())
    v->RPC(this, "SurvivalOverR", net::Target::All, int32_t{currentWave}, int32_t{kills}, survived);
}

void ZombieManager::SurvivalOverR(int32_t wave, int32_t killCount, bool survived, const net::CallInfo& info) {
  // Only the master client ends a run.
  if (!info.fromMaster()) return;
  FinishRun(wave, killCount, survived, true);
}

void ZombieManager::FinishRun(int32_t wave, int32_t killCount, bool survived, bool played) {
  if (runOver_) return;
  runOver_ = true;
  // Turns the index into a count: with 12 waves, 11 becomes 12, and an out-of-range 15 also gives
  // 12. The inner max keeps the upper bound at 0 when the list is empty.
  lastRun_.wave = std::clamp(wave, 0, std::max(0, static_cast<int>(waves.size()) - 1)) + 1;
  lastRun_.kills = std::max(0, killCount);
  lastRun_.survived = survived;
  lastRun_.played = played;
  StopSpawning();
  if (isMaster()) {
    // The zombies are room objects: the master clears the arena for the next run.
    net::NetworkService& net = net::NetworkService::For(context());
    // A copy, so that destroying bots cannot change the list under the loop.
    const std::vector<BotController*> bots = NpcRegistry::Of(context()).bots;
    for (BotController* b : bots)
      if (dynamic_cast<InvZombie*>(b) && b->isMine() && !b->destroyed()) net.Destroy(&b->gameObject());
    Invoke("RestartRun", kRestartDelay);
    // Kept with the run's start time so a player joining before the restart
    // sees this run's end, and a later run never shows a stale one.
    net.session().SetRoomProperties(
        {{kRunOverKey, wire::Value(wire::Array{wire::Value(zstarttime), wire::Value(wave), wire::Value(killCount),
                                               wire::Value(survived)})}});
  }
  GameController* gc = GameController::instance();
  if (gc) gc->matchFinished = true;
  if (MatchWindow* w = MatchWindow::instance()) w->OnMatchFinished();
  if (MatchCharacter* me = gc ? gc->ourPlayer() : nullptr) me->EnterPauseMode();
}

void ZombieManager::RestartRun() {
  if (!isMaster() || !runOver_) return;
  net::NetworkService& net = net::NetworkService::For(context());
  // The new start time is set before wave 0 is sent. Once WaveChangedR clears runOver_, Update
  // measures from it, and the old value could put elapsed past RunDuration and end the new run at
  // once. It also makes the stored kRunOverKey record stale for ReadRunOver.
  zstarttime = net.ServerTime();
  net.session().SetRoomProperties({{kStartTimeKey, wire::Value(zstarttime)}});
  if (net::NetView* v = view()) v->RPC(this, "WaveChangedR", net::Target::All, int32_t{0});
  StartSpawning();
}

}  // namespace roost
