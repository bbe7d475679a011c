// One headless game in zombie survival on Base01: four characters of this
// context walking in circles and 0 or 20 zombies chasing them (walking,
// turning, picking targets, attacking in reach), every frame a full Step at
// 60 frames a second. The same map and players with no zombies is the
// floor the zombies add to.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "../offline_room.h"
#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "npc/zombie_bot.h"
#include "npc/zombie_manager.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "rooms/multiplayer_controller.h"

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Context> BootSurvival() { return bench::BootOfflineRoom(GameMode::ZombieSurvival, MapID::Base01, 5); }

void BM_ZombieFrame(benchmark::State& state) {
  const int zombieCount = static_cast<int>(state.range(0));
  auto ctx = BootSurvival();
  ContextScope s(*ctx);
  ctx->StepFrames(20);
  CharacterMotor* me = bench::LocalCharacter(*ctx);
  ZombieManager* zm = ZombieManager::instance();
  if (!me || !zm) {
    state.SkipWithError("no local character or no wave manager");
    return;
  }
  zm->CancelInvoke();  // a steady count: no waves of their own
  std::vector<CharacterMotor*> players{me};
  for (int i = 0; i < 3; ++i) {
    GameObject* g =
        net::NetworkService::For(*ctx).Instantiate("Hen", vec3(-6.0f + 6.0f * i, 0.1f, -10.0f), mathf::kIdentity);
    if (auto* c = g ? g->GetComponent<CharacterMotor>() : nullptr) players.push_back(c);
  }
  for (int i = 0; i < zombieCount; ++i) {
    const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(std::max(1, zombieCount));
    GameObject* z = net::NetworkService::For(*ctx).InstantiateRoomObject(
        i % 4 == 3 ? "ZombieRoosterBrute" : "ZombieRooster", vec3(std::cos(a) * 20.0f, 0.1f, std::sin(a) * 20.0f),
        mathf::kIdentity);
    // They chase and swing, but no one dies: the work stays the same each frame.
    if (auto* bot = z ? z->GetComponent<InvZombie>() : nullptr) bot->damagePerAttack = 0.0f;
  }
  ctx->StepFrames(5);
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame) * 0.01f;
    for (size_t i = 0; i < players.size(); ++i)
      players[i]->moveNormalDir = vec2(std::sin(a + static_cast<float>(i)), std::cos(a + static_cast<float>(i)));
    ctx->Step(kDt);
    ++frame;
  }
  state.counters["zombies"] = static_cast<double>(ctx->FindObjectsOfType<InvZombie>(false).size());
  state.counters["players"] = static_cast<double>(players.size());
}
BENCHMARK(BM_ZombieFrame)->ArgName("zombies")->Arg(0)->Arg(20)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv, {{"BM_ZombieFrame/", "BM_ZombieFrame/zombies:0/iterations:10000"}});
}
