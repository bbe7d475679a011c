#include "boot/offline_match.h"

#include "core/game_config.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"

namespace roost {

bool StartOfflineMatch(Context& ctx, GameMode mode, MapID map) {
  const std::string scene(Name(map));
  if (!ctx.scenes().Exists(scene)) {
    ctx.log().Error("No scene for the map '" + scene + "'");
    return false;
  }
  ContextScope scope(ctx);
  SetCurrentGameMode(mode);
  net::NetworkService& net = net::NetworkService::For(ctx);
  net.session().SetOfflineMode(true);
  // The scene loads the moment the room is joined, with the room's traffic
  // held until it is there.
  int sub = 0;
  sub = net.joinedRoom.Add([&net, &sub, scene] {
    net.joinedRoom.Remove(sub);
    net.LoadLevel(scene);
  });
  net::RoomOptions room;
  room.maxPlayers = 1;
  room.properties = {{"mode", wire::Value(static_cast<int32_t>(mode))}, {"map", wire::Value(static_cast<int32_t>(map))}};
  if (!net.session().CreateRoom("offline", room)) {
    ctx.log().Error("The offline room could not be made");
    return false;
  }
  return true;
}

}  // namespace roost
