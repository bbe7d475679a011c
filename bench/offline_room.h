#pragma once
// A booted game in an offline room of `mode` on `map`: the managers kept
// across scenes, the service offline, the room created and its map loading
// (the service link loads it as it joins). The benches of whole matches
// start from here.

#include <cstdint>
#include <memory>
#include <string>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "rooms/multiplayer_controller.h"

namespace roost::bench {

inline std::unique_ptr<Context> BootOfflineRoom(GameMode mode, MapID map, uint8_t places = 10) {
  ContextOptions o;
  o.echoLog = false;
  auto ctx = std::make_unique<Context>(o);
  BootGame(*ctx, {});
  ctx->Instantiate("GameManagers");
  ctx->StepFrames(3);
  ContextScope s(*ctx);
  SetCurrentGameMode(mode);
  net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  MultiplayerController* link = MultiplayerController::instance();
  link->selectedMapID = map;
  link->CreateRoom("bench", places, std::string());
  ctx->Step(1.0f / 60.0f);
  return ctx;
}

// The local player's character once the match has made it; null before.
inline CharacterMotor* LocalCharacter(Context& ctx) {
  GameController* gc = GameController::instance(ctx);
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

}  // namespace roost::bench
