#pragma once
// The game's one link to the multiplayer service: connects, enters the
// lobby, finds or creates a room for the chosen mode and map, loads the map
// when a room is joined, records the chosen team and leaves the room when
// the match scene ends. It also holds the choice of the next match. One per
// game, kept across scenes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace roost {

class MultiplayerController : public Component {
  ROOST_COMPONENT(MultiplayerController)

 public:
  // Authored.
  int RelayGameVersion = 1;
  static void Describe(TypeBuilder<MultiplayerController>& t);

  // The next match.
  static GameMode gameType();
  static void SetGameType(GameMode mode);
  MapID selectedMapID = MapID::Dust;
  std::string newGameRoomName;
  std::string password;  // checked by the relay, never put in the room's properties
  bool sandboxCompablity = false;
  bool noKills = false;
  // Bots holding the room's free places: on or off, their level (0 easy,
  // 1 normal, 2 hard) and how many (0: up to the room's size).
  bool botsEnabled = false;
  int botLevel = 1;
  int botCount = 0;
  TeamID playerSelectedTeamID = TeamID::None;
  uint8_t MAX_PLAYER_COUNT = 10;

  static MultiplayerController* instance();
  static uint8_t MaxPlayersCountPerMode(GameMode mode);
  static bool ShouldUseSandboxCompablity(GameMode mode);
  static std::string GetTeamCustomName(TeamID team);
  // The lobby-listed keys, in order.
  static const std::vector<std::string>& LobbyKeys();

  // Instance events.
  Event<> ConnectionFailed;
  Event<> RoomListUpdated;
  Event<> RelayJoinRoomFailed;
  Event<> RelayCreateRoomFailed;
  // Per-game events.
  struct Events {
    Event<> RelayConnected;
    Event<> JoinedToLobby;
    Event<> MasterClientChanged;
    Event<> RoomPropertiesChanged;
    Event<const std::string&> ConnectionLog;  // the last status line
  };
  static Events& events();
  const std::string& lastLogLine() const { return lastLog_; }

  void ConnectToRelay();
  void DisconnectToRelay();
  void JoinRandomGame();
  void JoinRandomRoom(GameMode mode);
  void JoinRandomRoomWithThisName(const std::string& roomName, const std::string& typedPassword = "");
  void CreateRoom(const std::string& roomname, uint8_t maxPlayers, const std::string& roomPassword);
  void CreateRoom(const std::string& roomname, uint8_t maxPlayers, bool isSavedGame);
  void CreateRoomWithSelectedParams(uint8_t maxPlayers);
  void JoinToTeam(TeamID team);
  void OnGameSceneLeave();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void PrintLog(const std::string& line);
  void Subscribe();
  void Unsubscribe();
  bool duplicate_ = false;
  bool enabledOnce_ = false;
  std::string lastLog_;
  std::vector<Subscription> subs_;
};

}  // namespace roost
