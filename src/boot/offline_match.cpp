#include "boot/offline_match.h"

#include <algorithm>
#include <memory>

#include "core/game_config.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"
#include "rooms/multiplayer_controller.h"

namespace roost {

namespace {
MultiplayerController* Link(Context& ctx) {
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) ctx.log().Error("No service link (the GameManagers object) in this game");
  return link;
}
}  // namespace

bool StartOfflineMatch(Context& ctx, GameMode mode, MapID map, const OfflineBots& bots) {
  const std::string scene(Name(map));
  if (!ctx.scenes().Exists(scene)) {
    ctx.log().Error("No scene for the map '" + scene + "'");
    return false;
  }
  ContextScope scope(ctx);
  MultiplayerController* link = Link(ctx);
  if (!link) return false;
  // The same path the menus take offline: a local room of one, which the
  // service link joins at once and whose map it loads.
  MultiplayerController::SetGameType(mode);
  link->selectedMapID = map;
  net::NetSession& session = net::NetworkService::For(ctx).session();
  session.SetOfflineMode(true);
  // Already offline after an earlier match, and let go of by the menu.
  if (!session.connectedOrConnecting()) link->ConnectToRelay();
  link->botsEnabled = bots.count > 0;
  link->botCount = std::clamp(bots.count, 0, 63);
  link->botLevel = std::clamp(bots.level, 0, 2);
  link->CreateRoom("offline", static_cast<uint8_t>(1 + link->botCount), std::string());
  link->botsEnabled = false;
  link->botCount = 0;
  return true;
}

bool StartQuickPlay(Context& ctx, GameMode mode, MapID map) {
  ContextScope scope(ctx);
  MultiplayerController* link = Link(ctx);
  if (!link) return false;
  MultiplayerController::SetGameType(mode);
  link->selectedMapID = map;
  net::NetworkService::For(ctx).session().SetOfflineMode(false);
  // Once: the lobby is joined again after every match.
  auto once = std::make_shared<int>(0);
  *once = MultiplayerController::events().JoinedToLobby.Add([&ctx, once] {
    MultiplayerController::events().JoinedToLobby.Remove(*once);
    if (MultiplayerController* l = MultiplayerController::instance()) l->JoinRandomGame();
  });
  link->ConnectToRelay();
  return true;
}

}  // namespace roost
