#pragma once
// The game's one link to the room relay, online over ENet or offline through
// a private in-process hub: the same calls and the same notifications either
// way. Single-threaded: call Service() once per frame; notifications wait in
// a queue read with Poll(). Expected failures return false or arrive as
// failure notifications; nothing throws.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/clock_sync.h"
#include "platform/net/notification.h"
#include "platform/net/transport.h"
#include "platform/net/wire/message.h"

namespace roost::net {

using wire::OwnershipOption;
using wire::Target;

enum class ClientState : uint8_t {
  Disconnected,
  Connecting,
  ConnectedToMaster,
  InLobby,
  Joining,
  InRoom,
  Leaving,
};
const char* ClientStateName(ClientState s);

struct RoomOptions {
  uint8_t maxPlayers = 0;  // 0: no limit
  bool visible = true;
  bool open = true;
  wire::Table properties;
  std::vector<std::string> lobbyKeys;  // properties the lobby lists
  std::string password;                // checked by the relay; the lobby only sees that there is one
};

struct SessionOptions {
  // How long a player whose link dropped in a room (a game in the
  // background, a Wi-Fi drop) keeps trying to rejoin it as the same player;
  // the relay keeps its place as long.
  double timeoutSeconds = 38;
  // Silence after which the link counts as dropped and, in a room, the
  // session starts rejoining.
  double linkTimeoutSeconds = 5;
  double connectTimeoutSeconds = 5;  // how long a connect may take
  // Rejoin attempts: each may take `rejoinAttemptSeconds`; the pause between
  // them doubles from `rejoinBackoffSeconds` up to `rejoinBackoffMaxSeconds`.
  double rejoinAttemptSeconds = 2;
  double rejoinBackoffSeconds = 0.25;
  double rejoinBackoffMaxSeconds = 4;
  // This client's room messages kept until the relay has them; past it a
  // dropped link cannot be resumed and the room is left.
  size_t maxBacklogBytes = 1024 * 1024;
  double pingInterval = 1;  // clock samples once synced
  // Local monotonic seconds; the default is the steady clock.
  std::function<double()> clock;
  // The clock of an offline room, when it should not be the wall clock (a
  // game runs its offline room on its own frame clock, so stepped tests and
  // slow frames see the room's time move with the game's).
  std::function<double()> offlineClock;
};

// A replicated view as this client knows it.
struct ViewInfo {
  int32_t owner = 0;  // 0: whoever is master client
  int32_t creator = 0;
  int32_t rootView = 0;
  OwnershipOption option = OwnershipOption::Fixed;
  bool roomObject = false;
};

class NetSession {
 public:
  explicit NetSession(SessionOptions options = {});
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // --- connection ---
  // Online: starts connecting (notifications follow). Offline: connected at once.
  bool Connect(const std::string& appVersion, const std::string& host = "127.0.0.1", uint16_t port = 5055);
  void Disconnect();
  // Switching drops any current connection; switching on connects at once to
  // the private hub.
  void SetOfflineMode(bool offline);
  bool offlineMode() const { return offline_; }
  ClientState state() const { return state_; }
  bool connected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Connecting; }
  bool connectedOrConnecting() const { return state_ != ClientState::Disconnected; }
  bool inLobby() const { return state_ == ClientState::InLobby; }
  bool inRoom() const { return state_ == ClientState::InRoom; }
  // In a room whose link dropped: trying to get back in as the same player
  // (the room stays as it was; what is sent meanwhile goes out on return).
  bool rejoining() const { return rejoining_; }
  const std::string& appVersion() const { return appVersion_; }

  void SetNickname(const std::string& name);
  // Replaces the offline room's clock (takes effect at the next connect).
  void SetOfflineClock(std::function<double()> clock) { options_.offlineClock = std::move(clock); }
  const std::string& nickname() const { return nickname_; }
  // Timings take effect at the next connection (or rejoin attempt).
  SessionOptions& options() { return options_; }

  // --- lobby and matchmaking ---
  bool JoinLobby();
  // Every room of the lobby: the relay sends a long list in pages and this
  // is replaced once all of them are in.
  const std::vector<wire::RoomInfo>& roomList() const { return roomList_; }
  // Only open, visible rooms with a free place and no password whose
  // properties equal every expected one; `maxPlayers` 0 matches any size.
  bool JoinRandomRoom(const wire::Table& expected = {}, uint8_t maxPlayers = 0);
  bool JoinRoom(const std::string& name, const std::string& password = "");
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool LeaveRoom();

  // --- the room ---
  const std::string& roomName() const { return room_.name; }
  uint8_t roomMaxPlayers() const { return room_.maxPlayers; }
  const std::vector<wire::PlayerInfo>& players() const { return players_; }
  const wire::PlayerInfo* FindPlayer(int32_t actor) const;
  int32_t localActor() const { return actor_; }
  int32_t masterActor() const { return master_; }
  bool isMasterClient() const { return inRoom() && actor_ == master_; }
  const wire::Table& roomProperties() const { return properties_; }
  // Merged into the room's properties; a null value removes a key. Applied
  // here at once, and everywhere in the relay's order.
  // The relay refuses changes over its size caps and, from anyone but the
  // master client, changes to lobby-listed keys and "starttime"; the
  // refusal (OperationFailed) is followed by the room's values of those keys.
  bool SetRoomProperties(const wire::Table& changes);
  // Master client only: the relay takes the player out of the room
  // shortly after (`Kicked` there) and keeps it out.
  bool KickPlayer(int32_t actor);

  // The shared clock in seconds, and the round trip to the relay.
  double ServerTime();
  int ping() const;  // milliseconds, smoothed
  double smoothedRtt() const { return clock_.smoothedRtt(); }
  int clockSamples() const { return clock_.samples(); }

  // --- replicated objects ---
  // Instantiates a template over the network. Returns its view ids (empty
  // when not in a room or not allowed); the first is the object's id. Room
  // objects belong to the master client and outlive their creator; only the
  // master client may make them. With `deliverLocally` an Instantiated
  // notification is queued for this client too.
  std::vector<int32_t> Instantiate(const std::string& templateName, wire::Vec3 position, wire::Quat rotation,
                                   wire::Array payload, int viewCount = 1, bool roomObject = false,
                                   OwnershipOption option = OwnershipOption::Fixed, bool deliverLocally = true);
  // Only the owner (the master client for scene and room objects) may destroy.
  bool Destroy(int32_t viewId, bool deliverLocally = true);
  // Registers a view authored in a scene (ids 1..999): owned by the master client.
  void RegisterSceneView(int32_t viewId, OwnershipOption option);
  const ViewInfo* FindView(int32_t viewId) const;
  int32_t OwnerOf(int32_t viewId) const;  // the effective owner: the master for unowned views
  bool IsMine(int32_t viewId) const;
  // Hands the view to `actor`; takes effect when the relay confirms.
  bool TransferOwnership(int32_t viewId, int32_t actor);
  // Asks for the view: granted by the relay for takeover views, passed to the
  // owner for request views, refused for fixed ones.
  bool RequestOwnership(int32_t viewId);

  // A call by method name on a view. *all* (buffered or not) and *master
  // client* when this is the master are delivered here at once when
  // `deliverLocally`; via-server calls come back from the relay in its order.
  bool RemoteCall(int32_t viewId, uint8_t component, const std::string& method, wire::Array args, Target target,
                  bool deliverLocally = true);
  // The owner's state for one view, unreliable and sequenced.
  bool SendStream(int32_t viewId, wire::Array values);

  // While off, arriving room messages are held (a scene is loading) and
  // delivered in order when switched back on.
  void SetMessageQueueRunning(bool running);
  bool messageQueueRunning() const { return running_; }

  // --- the frame ---
  void Service();
  // Sends what was queued since the last Service() now (the end of a frame).
  void Flush();
  bool Poll(Notification& out);
  size_t pendingNotifications() const { return notes_.size(); }
  // The socket to wait on for the relay's messages (-1 offline or without
  // a link): a process running many sessions services only those it wakes.
  // It changes when the session moves to another relay.
  int waitHandle() const { return transport_ ? transport_->waitHandle() : -1; }

  // Test use: while cut, every packet to and from the relay is lost, as
  // when a Wi-Fi link drops (also for the connections of rejoin attempts).
  void SetLinkCut(bool cut);
  // Test use: the secret that proves a rejoin to this room.
  const std::string& joinSecret() const { return joinSecret_; }

  // Test use: puts bytes on the wire as they are.
  void SendRaw(std::span<const uint8_t> bytes, uint8_t channel = wire::kReliableChannel);
  // Test use: handles bytes as if the relay had sent them.
  void ReceiveRaw(std::span<const uint8_t> bytes, uint8_t channel = wire::kReliableChannel);

 private:
  double Now() const;
  void Send(const wire::Message& m, uint8_t channel = wire::kReliableChannel);
  void Pump();
  void OnTransportEvent(TransportEvent& e);
  void OnMessage(wire::Message& m);
  void Apply(wire::Message& m);
  void Note(Notification n);
  Notification& NoteKindOnly(NoteKind k);
  void ClearRoom();
  void DropLink(wire::DisconnectCause cause, bool notify);
  bool OpenTransport();
  void StartRejoin();
  void ServiceRejoin(double now);
  void EndRejoinAttempt(double now);
  void OnRejoined(const wire::RoomRejoined& m);
  // The room is lost for good: the game sees it left.
  void LoseRoom();
  void SendRoomOp(const wire::Message& m);
  void MoveTo(const wire::MoveToRelay& m);
  void FailMove(wire::DisconnectCause cause);
  void RemoveObjectViews(int32_t rootView);
  bool StartOperation();
  int32_t NextViewId();

  SessionOptions options_;
  std::unique_ptr<Transport> transport_;
  bool offline_ = false;
  ClientState state_ = ClientState::Disconnected;
  ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
  std::string appVersion_;
  std::string nickname_;
  double connectStarted_ = 0;
  bool linkUp_ = false;

  std::vector<wire::RoomInfo> roomList_;
  std::vector<wire::RoomInfo> pendingRooms_;  // the pages of a list still arriving
  int32_t nextPage_ = 0;
  wire::RoomJoined room_;
  std::vector<wire::PlayerInfo> players_;
  wire::Table properties_;
  int32_t actor_ = 0;
  int32_t master_ = 0;
  std::map<int32_t, ViewInfo> views_;
  int32_t lastViewSlot_ = 0;

  // Rejoining: the relay's secret for this join and the room messages
  // counted both ways since it (see wire::RoomAck), with ours kept until
  // the relay acknowledges them.
  std::string host_;
  uint16_t port_ = 0;
  std::string joinSecret_, pendingSecret_;
  int32_t roomReceived_ = 0;
  int32_t roomSent_ = 0;
  std::deque<std::vector<uint8_t>> sentBacklog_;
  size_t sentBacklogBytes_ = 0;
  bool sentBacklogLost_ = false;
  bool rejoining_ = false;
  bool rejoinSent_ = false;
  double linkLostAt_ = 0;
  double attemptStarted_ = 0;
  double nextAttempt_ = 0;
  int attempts_ = 0;
  bool linkCut_ = false;
  // Sent on to another relay of the fleet with the room request: the
  // request goes again there, with the ticket, as if nothing had happened.
  std::vector<uint8_t> pendingOp_;
  std::string ticket_;
  bool moving_ = false;
  int moves_ = 0;
  double moveStarted_ = 0;

  ClockSync clock_;
  double lastPing_ = -1e9;

  bool running_ = true;
  std::vector<wire::Message> held_;
  std::deque<Notification> notes_;
};

}  // namespace roost::net
