/*
 * Saves the placed objects of a sandbox scene as a document and brings them back in a new room.
 * Saving checks the title, captures the scene, lists the title and then writes the document under
 * it. Loading reads and checks the document, leaves it in the shared GameConfigData as the pending
 * spawn, and asks MultiplayerController for a room on the saved map. The title list and the
 * documents share one store with the game's settings, so the list is what tells a saved game from
 * a setting.
 */
#include "sandbox/game_saving_manager.h"

#include <algorithm>

#include "core/data_model.h"
#include "core/game_mode_util.h"
#include "core/prefs.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "rooms/multiplayer_controller.h"
#include "sandbox/inventory_object.h"
#include "sandbox/saved_game_document.h"

namespace roost {

namespace {

std::vector<std::string> SplitTitles(const std::string& all) {
  std::vector<std::string> out;
  const std::string sep = GameSavingManager::kSeparator;
  size_t from = 0;
  while (from <= all.size()) {
    size_t at = all.find(sep, from);
    std::string part = all.substr(from, at == std::string::npos ? std::string::npos : at - from);
    // Empty parts are dropped, so an empty store value gives no titles and "a||||||b" gives just
    // "a" and "b".
    if (!part.empty()) out.push_back(std::move(part));
    if (at == std::string::npos) break;
    from = at + sep.size();
  }
  return out;
}

std::string JoinTitles(const std::vector<std::string>& titles) {
  std::string out;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i) out += GameSavingManager::kSeparator;
    out += titles[i];
  }
  return out;
}

}  // namespace

std::string GameSavingManager::CheckTitle(const std::string& title) {
  if (title.empty()) return "A saved game needs a name";
  // size() counts bytes, and a UTF-8 character takes up to 4, so the limit is 64 * 4 = 256 bytes.
  if (title.size() > kMaxTitleChars * 4) return "That name is too long";
  if (title.find(kSeparator) != std::string::npos) return "A name may not contain \"|||\"";
  if (title == kTitlesKey) return "That name is taken";
  // Any other key already in the store that is not one of ours holds a
  // setting: saving over it would lose it.
  if (Prefs().HasKey(title)) {
    const std::vector<std::string> titles = GetSavedGamesList();
    // A title already in the list passes, which is how saving again under the same name replaces
    // the older game.
    if (std::find(titles.begin(), titles.end(), title) == titles.end()) return "That name is taken";
  }
  return {};
}

std::string GameSavingManager::GetPrefabNameForSave(const InventoryObject& obj) {
  // The object's own template name wins; otherwise the name is worked out from the scene object's
  // name.
  return obj._prefabName.empty() ? SavedGameDocument::CleanPrefabName(obj.gameObject().name) : obj._prefabName;
}

SavedGameInfo GameSavingManager::Capture(const std::string& title) {
  Context& ctx = Context::Current();
  SavedGameInfo game;
  game.sceneName = ctx.scenes().activeSceneName();
  game.gameTitle = title;
  for (InventoryObject* o : ctx.FindObjectsOfType<InventoryObject>()) {
    // Objects without a NetView are not part of the shared scene, and those already breaking are
    // about to go, so neither is saved.
    if (!o->gameObject().GetComponent<net::NetView>() || o->isBreaking) continue;
    SavedObjectData d;
    d.categoryId = o->categoryId;
    d.id = o->id;
    d.templateName = GetPrefabNameForSave(*o);
    d.position = o->transform().position();
    d.eulerAngles = o->transform().eulerAngles();
    game.items.push_back(std::move(d));
  }
  return game;
}

bool GameSavingManager::SaveCurrentGameWithName(const std::string& gameTitle, std::string* error) {
  // The title is checked before anything is captured or written, so a refused name leaves the
  // store as it was.
  if (std::string why = CheckTitle(gameTitle); !why.empty()) {
    if (error) *error = why;
    return false;
  }
  const std::string doc = SavedGameDocument::Write(Capture(gameTitle));
  AddNewGameTitle(gameTitle);
  if (!SaveGameInPrefs(gameTitle, doc)) {
    if (error) *error = "The game could not be written to the disk";
    return false;
  }
  return true;
}

void GameSavingManager::AddNewGameTitle(const std::string& title) {
  PreferenceStore& p = Prefs();
  std::vector<std::string> titles = SplitTitles(p.GetString(kTitlesKey));
  // A title already listed keeps its place and is not added twice.
  if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
  p.SetString(kTitlesKey, JoinTitles(titles));
  p.Flush();
}

bool GameSavingManager::SaveGameInPrefs(const std::string& gameTitle, const std::string& json) {
  PreferenceStore& p = Prefs();
  p.SetString(gameTitle, json);
  return p.Flush();
}

std::vector<std::string> GameSavingManager::GetSavedGamesList() { return SplitTitles(Prefs().GetString(kTitlesKey)); }

void GameSavingManager::RemoveGame(const std::string& gameTitle) {
  PreferenceStore& p = Prefs();
  std::vector<std::string> titles = SplitTitles(p.GetString(kTitlesKey));
  // Looked up before the erase, since afterwards the list can no longer tell whether the title was
  // there.
  const bool listed = std::find(titles.begin(), titles.end(), gameTitle) != titles.end();
  titles.erase(std::remove(titles.begin(), titles.end(), gameTitle), titles.end());
  p.SetString(kTitlesKey, JoinTitles(titles));
  // Only a listed title's key is a saved game; another key is a setting.
  if (listed) p.DeleteKey(gameTitle);
  p.Flush();
}

std::string GameSavingManager::ResolveSpawnPrefabName(const SavedObjectData& item) {
  Context& ctx = Context::Current();
  // A saved template name is final: if that template does not exist the answer is empty, with no
  // second try by id. The catalogue below serves items saved without a name.
  if (!item.templateName.empty()) return ctx.templates().Exists(item.templateName) ? item.templateName : std::string();
  const DataModel* dm = DataModel::instance();
  if (!dm) return {};
  for (const InventoryCategory& c : dm->InventoryCategories) {
    if (c.id != item.categoryId) continue;
    // The id is a position in the category's items, so reordering them changes what a save without
    // names brings back.
    if (item.id >= c.items.size()) return {};
    GameObject* proto = c.items[item.id].prototype();
    InventoryObject* o = proto ? proto->GetComponent<InventoryObject>() : nullptr;
    return o ? GetPrefabNameForSave(*o) : std::string();
  }
  return {};
}

SavedGameInfo GameSavingManager::GetSavedGame(const std::string& gameTitle) {
  Context& ctx = Context::Current();
  std::string error;
  SavedGameInfo info = SavedGameDocument::Read(Prefs().GetString(gameTitle), &error);
  if (!error.empty()) {
    ctx.log().Warning("Saved game '" + gameTitle + "': " + error);
    return {};
  }
  // Every object must be one the game can make, or none is restored.
  for (SavedObjectData& o : info.items) {
    std::string name = ResolveSpawnPrefabName(o);
    GameObject* proto = name.empty() ? nullptr : ctx.templates().Prototype(name);
    if (!proto || !proto->GetComponent<InventoryObject>()) {
      ctx.log().Warning("Saved game '" + gameTitle + "': unknown object '" + o.templateName + "'");
      return {};
    }
    // Stores the resolved name, so whoever spawns the items need not search the catalogue again.
    o.templateName = std::move(name);
  }
  return info;
}

// Empties the items LoadIntoNewRoom left waiting, so they are not spawned again in a later match.
void GameSavingManager::ClearPendingSpawn() { GameConfigData::instance().savedGame.items.clear(); }

bool GameSavingManager::LoadIntoNewRoom(const std::string& gameTitle) {
  Context& ctx = Context::Current();
  SavedGameInfo info = GetSavedGame(gameTitle);
  MultiplayerController* link = MultiplayerController::instance();
  auto map = ParseMapID(info.sceneName);
  if (!map) {
    // ParseMapID is exact; the saved name may differ in case.
    std::string lower = info.sceneName;
    // tolower needs a value in the unsigned char range, and a plain char may be negative; hence
    // the parameter type.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (int i = 0; i <= static_cast<int>(MapID::VillageFull) && !map; ++i) {
      std::string n(Name(static_cast<MapID>(i)));
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
      // Both sides are lowered, so "dust" finds Dust. The empty test keeps a number without a name
      // from matching an empty scene name.
      if (!n.empty() && n == lower) map = static_cast<MapID>(i);
    }
  }
  if (!link || !map) {
    ctx.log().Warning("Saved game '" + gameTitle + "' cannot be loaded");
    return false;
  }
  link->selectedMapID = *map;
  // A creative mode already chosen is kept; any other becomes Sandbox. This must come before
  // CreateRoom, which writes the current mode into the room.
  if (!GameModeUtil::IsCreativeMode(CurrentGameMode())) MultiplayerController::SetGameType(GameMode::Sandbox);
  // Stored before the room is requested, so the items are in place by the time joining it loads
  // the map.
  GameConfigData::instance().savedGame = info;
  // From the main menu there is no link to a relay yet: the saved game
  // opens in a room of this game's own, as offline play does.
  net::NetSession& session = net::NetworkService::For(ctx).session();
  if (!session.connectedOrConnecting()) session.SetOfflineMode(true);
  // The title becomes the room's name, and the map comes from the selectedMapID set above.
  link->CreateRoom(gameTitle, 10, true);
  return true;
}

}  // namespace roost
