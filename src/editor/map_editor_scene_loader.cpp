/*
 * Entering either block scene first requires the session to be in offline mode. The map name goes
 * into CustomMapSession before the scene load is requested, and returning to the menu clears that
 * session.
 */
#include "editor/map_editor_scene_loader.h"

#include "editor/custom_map.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"

namespace roost {

namespace {
bool Offline(Context& ctx) { return net::NetworkService::For(ctx).session().offlineMode(); }
}  // namespace

bool MapEditorSceneLoader::OpenEditor(Context& ctx, const std::optional<std::string>& mapNameToLoad) {
  if (!Offline(ctx)) {
    ctx.log().Warning("Map editor is offline only.");
    return false;
  }
  CustomMapSession::For(ctx).MapNameToLoad = mapNameToLoad;
  return ctx.scenes().LoadScene(EditorSceneName);
}

bool MapEditorSceneLoader::PlayCustomMap(Context& ctx, const std::string& mapName) {
  if (!Offline(ctx)) {
    ctx.log().Warning("Custom maps work offline only.");
    return false;
  }
  // An empty name keeps whatever map the session already holds, while OpenEditor overwrites it
  // even with nullopt.
  if (!mapName.empty()) CustomMapSession::For(ctx).MapNameToLoad = mapName;
  return ctx.scenes().LoadScene(CustomSceneName);
}

void MapEditorSceneLoader::ReturnToMainMenu(Context& ctx) {
  CustomMapSession::For(ctx).Clear();
  ctx.scenes().LoadScene(MainMenuSceneName);
}

}  // namespace roost
