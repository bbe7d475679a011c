// One headless deathmatch on Dust with nine bots, every frame a full Step at
// 60 frames a second: with their brains on they roam, aim, shoot, die and
// come back; with them off the same nine characters stand as idle clones.
// The idle match is the floor the brains (and the fighting they cause) add
// to. The local player is parked out of the way in both.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "../offline_room.h"
#include "bots/bot_brain.h"
#include "bots/bot_manager.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "rooms/multiplayer_controller.h"

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBots = 9;

void BM_BotsFrame(benchmark::State& state) {
  const bool brains = state.range(0) != 0;
  std::unique_ptr<Context> ctx;
  {
    // The room's bots come with the room, as game creation makes them.
    ContextOptions o;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    BootGame(*ctx, {});
    ctx->Instantiate("GameManagers");
    ctx->StepFrames(3);
    ContextScope s(*ctx);
    SetCurrentGameMode(GameMode::PvP);
    net::NetworkService::For(*ctx).session().SetOfflineMode(true);
    MultiplayerController* link = MultiplayerController::instance();
    link->selectedMapID = MapID::Dust;
    link->botsEnabled = true;
    link->botCount = kBots;
    link->CreateRoom("bench", kBots + 1, std::string());
  }
  ContextScope s(*ctx);
  std::vector<CharacterMotor*> bots;
  for (int i = 0; i < 60 * 20 && static_cast<int>(bots.size()) < kBots; ++i) {
    ctx->Step(kDt);
    bots.clear();
    if (BotManager* m = BotManager::instance())
      for (CharacterMotor* b : m->Bots())
        if (b->started) bots.push_back(b);
  }
  GameController* gc = GameController::instance(*ctx);
  if (static_cast<int>(bots.size()) < kBots || !gc || !gc->ourPlayer()) {
    state.SkipWithError("the bots did not come");
    return;
  }
  gc->ourPlayer()->EnterPauseMode();
  for (CharacterMotor* b : bots)
    if (BotBrain* brain = b->gameObject().GetComponent<BotBrain>(); brain && !brains) {
      brain->ResetControls();
      brain->SetEnabled(false);
    }
  ctx->StepFrames(60);
  int deaths = 0;
  Subscription killed(GameController::events().PlayerKilled, [&](MatchCharacter*) { ++deaths; });
  for (auto _ : state) ctx->Step(kDt);
  state.counters["bots"] = static_cast<double>(bots.size());
  state.counters["deaths"] = static_cast<double>(deaths);
}
BENCHMARK(BM_BotsFrame)->ArgName("brains")->Arg(0)->Arg(1)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv, {{"BM_BotsFrame/", "BM_BotsFrame/brains:0/iterations:10000"}});
}
