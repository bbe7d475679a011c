#pragma once
// Zombie survival: the master client spawns zombies at the arena's zombie
// points on the current wave's period, choosing the kind by the wave's
// weights, and moves the waves on along the shared clock from the room's
// "zstarttime"; every peer hears each new wave. When the master client
// leaves, the next one carries on from the same start time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/record_codec.h"

namespace roost {

namespace net {
struct CallInfo;
class NetView;
}  // namespace net

struct Wave {
  float duration = 40.0f;
  std::vector<float> spawnChances{3, 3, 3, 1};
  float spawnPeriod = 6.0f;
  static void Describe(RecordBuilder<Wave>& r) {
    r.Field("duration", &Wave::duration)
        .Field("spawnChances", &Wave::spawnChances)
        .Field("spawnPeriod", &Wave::spawnPeriod);
  }
};

class ZombieManager : public Component {
  ROOST_COMPONENT(ZombieManager)

 public:
  static constexpr int kMaxZombies = 20;
  // Between the end of a run and the next one's first wave.
  static constexpr float kRestartDelay = 8.0f;
  static constexpr const char* kStartTimeKey = "zstarttime";
  // The ended run's start time, wave, kills and outcome, until the next run.
  static constexpr const char* kRunOverKey = "zrunover";

  std::vector<std::string> zombiePrefabs;
  std::vector<Wave> waves = std::vector<Wave>(12);
  int currentWave = 0;
  std::vector<float> currentSpawnChances;
  double zstarttime = 0.0;
  // Zombies killed in this run. Every peer counts what it sees; the
  // master's count is the one the end panel shows.
  int kills = 0;
  static void Describe(TypeBuilder<ZombieManager>& t);

  static ZombieManager* instance();
  // Raised on every peer with the new wave's index.
  static Event<int>& WaveChanged();

  const Wave& CurrentWave() const;
  float ZombieSpawnPeriod() const { return CurrentWave().spawnPeriod; }
  // The template index for a uniform draw `r` in [0, 1].
  static int ChooseIndex(const std::vector<float>& weights, float r);
  // The wave due `elapsed` seconds after the start, one step past `current`
  // at most; -1 when it stays.
  static int NextWave(const std::vector<Wave>& waves, int current, double elapsed);
  // Zombies alive or dying in the scene.
  int ZombieCount() const;

  void CreateZombie();
  bool spawning() const { return spawning_; }
  // The run ends when the last wave has run its time or every player is
  // down at once; the next starts kRestartDelay later.
  bool runOver() const { return runOver_; }
  // The waves' durations together: past this the players have survived.
  double RunDuration() const;
  // The last run's end, for the end panel.
  struct RunResult {
    int wave = 0;  // 1 for the first wave
    int kills = 0;
    bool survived = false;
    // False for a player who joined after it ended: it sees the panel but
    // earns nothing from it.
    bool played = true;
  };
  const RunResult& lastRun() const { return lastRun_; }
  void RestartRun();

  // Remote calls.
  void WaveChangedR(int32_t wave, const net::CallInfo& info);
  void SurvivalOverR(int32_t wave, int32_t kills, bool survived, const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Sequence StartUp();
  void StartSpawning();
  void StopSpawning();
  void OnMasterChanged();
  void ShowWave();
  bool ReadStartTime();
  void ReadRunOver();
  void FinishRun(int32_t wave, int32_t kills, bool survived, bool played);
  void EndRun(bool survived);
  void OnPlayerKilled();
  bool isMaster() const;
  net::NetView* view() const;
  bool started_ = false;
  bool spawning_ = false;
  bool runOver_ = false;
  RunResult lastRun_;
  int masterSub_ = 0;
  Subscription killedSub_, botDiedSub_;
};

}  // namespace roost
