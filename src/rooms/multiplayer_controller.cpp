/*
 * Drives the network session through its stages and turns its callbacks into game events, scene
 * loads and follow-up requests. Awake registers the instance and subscribes; after ConnectToRelay,
 * reaching the master leads to the lobby, and a failed random join leads to a new room. Joining a
 * room takes the mode and map from its properties and loads the level, and leaving it goes back to
 * the menu. The fields holding the next match must be set before a room is created, because they
 * are copied into its properties at that moment.
 */
#include "rooms/multiplayer_controller.h"

#include "core/bot_room_keys.h"
#include "core/game_config.h"
#include "core/game_settings.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"

namespace roost {

ROOST_COMPONENT_IMPL(MultiplayerController)

namespace {
struct LinkStatics {
  // Held by the Context and not by a controller, so events() works before a controller wakes and
  // after it is destroyed.
  MultiplayerController::Events events;
};

net::NetworkService& Net() { return net::NetworkService::For(Context::Current()); }

// An int property, or its text parsed as one; `fallback` when absent.
int IntProperty(const wire::Table& props, const char* key, int fallback) {
  auto it = props.find(key);
  if (it == props.end()) return fallback;
  // An int32 is taken as it is and text goes through atoi, so "3" gives 3 and text with no leading
  // number gives 0. A value of another type gives `fallback`, as an absent key does.
  if (auto* i = it->second.get<int32_t>()) return *i;
  if (auto* s = it->second.get<std::string>()) return std::atoi(s->c_str());
  return fallback;
}
}  // namespace

void MultiplayerController::Describe(TypeBuilder<MultiplayerController>& t) {
  t.Field("RelayGameVersion", &MultiplayerController::RelayGameVersion)
      .Method("ConnectToRelay", &MultiplayerController::ConnectToRelay)
      .Method("DisconnectToRelay", &MultiplayerController::DisconnectToRelay)
      .Method("JoinRandomGame", &MultiplayerController::JoinRandomGame);
}

GameMode MultiplayerController::gameType() { return CurrentGameMode(); }
void MultiplayerController::SetGameType(GameMode mode) { SetCurrentGameMode(mode); }
MultiplayerController* MultiplayerController::instance() { return Instance<MultiplayerController>::Get(); }
MultiplayerController::Events& MultiplayerController::events() { return Context::Current().Get<LinkStatics>().events; }

uint8_t MultiplayerController::MaxPlayersCountPerMode(GameMode mode) {
  // A battle royale of one place would end the moment it starts, alone.
  if (mode == GameMode::BattleRoyaleTeams) return 14;
  return 10;
}

// In these modes JoinRandomRoom also asks for a matching sandbox flag; in the others the mode
// alone decides the match.
bool MultiplayerController::ShouldUseSandboxCompablity(GameMode mode) {
  return mode == GameMode::PvP || mode == GameMode::TeamFight || mode == GameMode::CaptureFlag;
}

std::string MultiplayerController::GetTeamCustomName(TeamID team) { return std::string(TeamDisplayName(team)); }

// CreateRoomWithSelectedParams hands this list to the relay as the room's lobby keys. The
// room_listing readers look up "mode", "map" and "sandboxcompablity" in the listing, so a key
// dropped here would leave them with their fallbacks.
const std::vector<std::string>& MultiplayerController::LobbyKeys() {
  // "pass" stays out: the relay keeps passwords and the lobby only says
  // whether a room has one.
  static const std::vector<std::string> keys = {"starttime", "mode", "map", "sandboxcompablity", "nokills"};
  return keys;
}

void MultiplayerController::PrintLog(const std::string& line) {
  // Stored before the event is raised, so a listener that calls lastLogLine() reads the line it is
  // being told about.
  lastLog_ = line;
  context().log().Info(line);
  events().ConnectionLog.Raise(line);
}

// ---- life ------------------------------------------------------------------

void MultiplayerController::Awake() {
  // The first controller outlives scene loads, so a scene that holds another one wakes a second
  // copy. That copy marks itself and goes before it registers or subscribes, which keeps each
  // service event from being handled twice.
  if (MultiplayerController* existing = instance(); existing && existing != this) {
    duplicate_ = true;
    context().Destroy(&gameObject());
    return;
  }
  Instance<MultiplayerController>::Set(this);
  context().DontDestroyOnLoad(&gameObject());
  Subscribe();
}

void MultiplayerController::OnEnable() {
  // Destroy may leave the duplicate alive long enough to be enabled, hence the first test. The
  // second keeps a chosen team when the component is switched off and on again.
  if (duplicate_ || enabledOnce_) return;
  enabledOnce_ = true;
  playerSelectedTeamID = TeamID::None;
}

void MultiplayerController::OnDestroy() {
  // A duplicate has no subscriptions and must leave the registered instance alone.
  if (duplicate_) return;
  Unsubscribe();
  Instance<MultiplayerController>::Clear(this);
}

// The handlers capture a bare `this`, so the subscriptions have to be dropped before the
// controller goes away.
void MultiplayerController::Unsubscribe() { subs_.clear(); }

void MultiplayerController::Subscribe() {
  net::NetworkService& net = net::NetworkService::For(context());
  Log& log = context().log();
  subs_.emplace_back(net.connected, [this] {
    PrintLog("OnConnectedToRelay");
    events().RelayConnected.Raise();
  });
  // Connecting does not stop at the master: the lobby is joined at once, and joinedLobby then
  // tells the listeners.
  subs_.emplace_back(net.connectedToMaster, [&net] { net.session().JoinLobby(); });
  subs_.emplace_back(net.joinedLobby, [this] {
    PrintLog("JoinedLobby");
    events().JoinedToLobby.Raise();
  });
  subs_.emplace_back(net.connectFailed, [this, &log](wire::DisconnectCause) {
    log.Error("OnConnectionFail");
    ConnectionFailed.Raise();
    PrintLog("Connection fail, try again");
  });
  // No room matched the random search, so the player opens one of the current mode, with the
  // selected map and flags, and waits there for others.
  subs_.emplace_back(net.joinRandomFailed, [this](const net::RoomOpFailure&) {
    PrintLog("OnRelayRandomJoinFailed");
    CreateRoomWithSelectedParams(MaxPlayersCountPerMode(gameType()));
  });
  subs_.emplace_back(net.joinRoomFailed, [this](const net::RoomOpFailure& f) {
    RelayJoinRoomFailed.Raise();
    PrintLog("OnRelayJoinRoomFailed" + (f.message.empty() ? std::string() : ": " + f.message));
  });
  subs_.emplace_back(net.createRoomFailed, [this, &log](const net::RoomOpFailure& f) {
    log.Info("OnCreateRoomFailed " + f.message);
    RelayCreateRoomFailed.Raise();
  });
  subs_.emplace_back(net.createdRoom, [&log] { log.Info("OnCreatedRoom"); });
  subs_.emplace_back(net.joinedRoom, [this, &net] {
    const wire::Table& props = net.session().roomProperties();
    // The room decides the rules, whichever path joined it (join random, a
    // row, a name): the mode the menu was in may be another one.
    const int mode = IntProperty(props, "mode", static_cast<int>(gameType()));
    // A number that names no mode is ignored and the menu's mode stays in force.
    if (!Name(static_cast<GameMode>(mode)).empty()) SetGameType(static_cast<GameMode>(mode));
    const MapID map = static_cast<MapID>(IntProperty(props, "map", 0));
    PrintLog("JoinedRoom ");
    // An absent map reads as 0, while a number without a name ends here with an error and no level
    // is loaded.
    const std::string_view name = Name(map);
    if (name.empty()) {
      context().log().Error("The room names no known map");
      return;
    }
    net.LoadLevel(name);  // the room's traffic waits for the scene
  });
  subs_.emplace_back(net.leftRoom, [this] {
    // Leaving through the match's own way out already loads the menu; a second
    // load a frame later would build the menu twice (and count two launches).
    SceneManager& scenes = context().scenes();
    // "Start" stands in when there is no "MainMenu" scene; the same name serves for the check and
    // the load.
    const char* menu = scenes.Exists("MainMenu") ? "MainMenu" : "Start";
    if (scenes.loadPending() || scenes.activeSceneName() == menu) return;
    scenes.LoadScene(menu);
  });
  subs_.emplace_back(net.roomListUpdated, [this] { RoomListUpdated.Raise(); });
  subs_.emplace_back(net.masterChanged, [](int32_t) { events().MasterClientChanged.Raise(); });
  subs_.emplace_back(net.propertiesChanged,
                     [](const net::PropertiesChange&) { events().RoomPropertiesChanged.Raise(); });
  subs_.emplace_back(net.playerEntered, [&net, &log](int32_t actor) {
    const wire::PlayerInfo* p = net.session().FindPlayer(actor);
    log.Info("Player Connected " + (p ? p->nickname : std::string()));
  });
  subs_.emplace_back(net.playerLeft,
                     [&log](int32_t actor) { log.Info("Player Disconnected " + std::to_string(actor)); });
  // The match reports through these events: the end of its scene leaves the room, and a chosen
  // team is recorded and passed on.
  subs_.emplace_back(GameController::events().GameSceneLeft, [this] { OnGameSceneLeave(); });
  subs_.emplace_back(GameController::events().TeamChosen, [this](TeamID team) { JoinToTeam(team); });
}

// ---- operations ---------------------------------------------------------------

void MultiplayerController::ConnectToRelay() {
  net::NetSession& s = Net().session();
  // With a live connection only the lobby is joined again; the nickname and version are not sent a
  // second time.
  if (s.connected()) {
    s.JoinLobby();
    return;
  }
  PrintLog("Connecting...");
  s.SetNickname(StorageController::PlayerName());
  const GameSettings& cfg = context().Get<GameSettings>();
  // A RelayGameVersion of 1 is sent as "v1". A false return means the attempt did not start, so
  // the failure is raised here; a later failure arrives through the connectFailed handler.
  if (!s.Connect("v" + std::to_string(RelayGameVersion), cfg.relayHost, static_cast<uint16_t>(cfg.relayPort))) {
    ConnectionFailed.Raise();
    context().log().Error("Fail");
  }
}

void MultiplayerController::DisconnectToRelay() {
  net::NetSession& s = Net().session();
  // The test includes a connection still being made, so this also cancels an attempt under way.
  if (s.connectedOrConnecting()) s.Disconnect();
}

void MultiplayerController::JoinRandomGame() { JoinRandomRoom(gameType()); }

void MultiplayerController::JoinRandomRoom(GameMode mode) {
  // Rooms with a password are never joined at random: the relay skips them.
  wire::Table expected{{"mode", wire::Value(static_cast<int32_t>(mode))}};
  // For PvP the search asks for both the mode and the flag; for BattleRoyaleTeams it asks for the
  // mode alone, with 14 places.
  if (ShouldUseSandboxCompablity(mode)) expected["sandboxcompablity"] = wire::Value(sandboxCompablity);
  MAX_PLAYER_COUNT = MaxPlayersCountPerMode(mode);
  if (!Net().session().JoinRandomRoom(expected, MAX_PLAYER_COUNT)) context().log().Error("JoinRandomRoom refused");
}

void MultiplayerController::JoinRandomRoomWithThisName(const std::string& roomName, const std::string& typedPassword) {
  Net().session().JoinRoom(roomName, typedPassword);
}

void MultiplayerController::CreateRoom(const std::string& roomname, uint8_t maxPlayers,
                                       const std::string& roomPassword) {
  newGameRoomName = roomname;
  // Kept in the field just long enough for CreateRoomWithSelectedParams to copy it into the
  // options and clear it.
  password = roomPassword;
  CreateRoomWithSelectedParams(maxPlayers);
}

void MultiplayerController::CreateRoom(const std::string& roomname, uint8_t maxPlayers, bool) {
  newGameRoomName = roomname;
  CreateRoomWithSelectedParams(maxPlayers);
}

void MultiplayerController::CreateRoomWithSelectedParams(uint8_t maxPlayers) {
  PrintLog("CreateRoomWithSelectedParams");
  MAX_PLAYER_COUNT = maxPlayers;
  // Without a chosen name the room is called after the player: "Ann" gives "Ann'game".
  const std::string name = newGameRoomName.empty() ? StorageController::PlayerName() + "'game" : newGameRoomName;
  const GameMode mode = gameType();
  net::RoomOptions o;
  o.maxPlayers = maxPlayers;
  o.visible = true;
  o.open = true;
  // Two modes override the player's choices: Sandbox turns compatibility on and Maze turns kills
  // off, whatever the fields say. The fields themselves are not changed, so they apply again in
  // the next mode.
  o.properties = {{"mode", wire::Value(static_cast<int32_t>(mode))},
                  {"map", wire::Value(static_cast<int32_t>(selectedMapID))},
                  {"sandboxcompablity", wire::Value(mode == GameMode::Sandbox ? true : sandboxCompablity)},
                  {"nokills", wire::Value(noKills || mode == GameMode::Maze)},
                  {botkeys::kEnabled, wire::Value(botsEnabled)},
                  {botkeys::kLevel, wire::Value(static_cast<int32_t>(botLevel))},
                  {botkeys::kCount, wire::Value(static_cast<int32_t>(botCount))}};
  o.lobbyKeys = LobbyKeys();
  o.password = password;
  // Cleared once copied, so that a later room does not inherit this one's password.
  password.clear();
  Net().session().CreateRoom(name, o);
}

void MultiplayerController::JoinToTeam(TeamID team) {
  // Recorded even when there is no GameController to pass it to, so the choice can still be read
  // later.
  playerSelectedTeamID = team;
  if (GameController* gc = GameController::instance()) gc->JoinToTeam(team);
}

void MultiplayerController::OnGameSceneLeave() {
  playerSelectedTeamID = TeamID::None;
  net::NetSession& s = Net().session();
  // The scene can also end after the connection has dropped or the room was left, and then there
  // is nothing to leave. Otherwise leftRoom follows, and its handler skips the menu load if one is
  // already pending.
  if (s.connectedOrConnecting() && s.inRoom()) s.LeaveRoom();
}

}  // namespace roost
