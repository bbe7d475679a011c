#pragma once
// The relay's logic without its transport: clients, lobbies per application
// version, rooms, matchmaking and the authority rules. Single-threaded; the
// caller feeds it connections, messages and ticks.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/rooms/fleet.h"
#include "platform/net/rooms/hub_config.h"
#include "platform/net/rooms/outbox.h"
#include "platform/net/rooms/room.h"
#include "platform/net/rooms/token_bucket.h"

namespace spdlog {
class logger;
}

namespace roost::relay {

struct HubStats {
  uint64_t received = 0;   // messages taken in
  uint64_t delivered = 0;  // messages handed out, one per recipient
  uint64_t dropped = 0;    // not allowed, unknown view, over rate
  uint64_t malformed = 0;  // failed to decode or over a limit
  uint64_t refused = 0;    // operations answered with a failure
  uint64_t unsent = 0;     // messages that could not go to one of their recipients
  uint64_t kicked = 0;     // clients turned away
  uint64_t inactive = 0;   // players whose link dropped in a room
  uint64_t rejoined = 0;   // of them, players that came back
};

class Hub {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic
  Hub(HubConfig config, Outbox& out, Clock clock, std::shared_ptr<spdlog::logger> log = nullptr);
  ~Hub();

  void OnConnect(ClientId client);
  void OnReceive(ClientId client, uint8_t channel, std::span<const uint8_t> bytes);
  // The same, on a buffer the hub may write: the sender and relay time are
  // stamped straight into it, and what goes on unchanged reaches the outbox
  // as that same buffer (the relay then sends the packet it received rather
  // than a copy).
  void OnReceiveInPlace(ClientId client, uint8_t channel, std::span<uint8_t> bytes);
  // `goodbye`: the client said it is leaving. A player whose link dropped
  // without one stays in its room as inactive for the rejoin window.
  void OnDisconnect(ClientId client, bool goodbye = true);
  // Pushes pending room lists, turns away clients that never greeted and
  // carries out kicks; call regularly.
  void Tick();

  // Joins this hub to a fleet of relays (not owned; outlives the hub's use).
  void SetFleet(Fleet* fleet) { fleet_ = fleet; }
  double ServerTime() const;
  const HubStats& stats() const { return stats_; }
  size_t clientCount() const { return clients_.size(); }
  size_t roomCount() const { return rooms_.size(); }
  // The load a fleet places new rooms by: clients outside a room, and each
  // room's size (its players when it has none). Counting the places a room
  // will fill rather than the clients here now keeps a burst of creates
  // from piling onto one relay while its rooms' players are still on
  // their way, and the players leaving the lobbies of other relays for it.
  size_t PlacesHeld() const;
  const HubConfig& config() const { return config_; }

 private:
  struct Client {
    ClientId id = 0;
    bool greeted = false;
    bool inLobby = false;
    std::string appVersion;
    std::string nickname;
    Room* room = nullptr;
    int32_t actor = 0;
    TokenBucket rate;
    TokenBucket byteRate;
    TokenBucket passwordTries;
    double strikes = 0;
    double strikeTime = 0;
    wire::DisconnectCause strikeCause = wire::DisconnectCause::TooManyBadMessages;
    // In a room: the reliable room messages counted both ways since the
    // join, and those sent that the client has not acknowledged yet (the
    // last `backlog.size()` of `sentInRoom`).
    int32_t sentInRoom = 0;
    int32_t receivedInRoom = 0;
    std::deque<std::shared_ptr<const std::vector<uint8_t>>> backlog;
    size_t backlogBytes = 0;
    bool backlogLost = false;  // over the cap: this player cannot be restored
    std::string secret;        // proves a rejoin
    bool inactive = false;     // its link dropped; kept for the rejoin window
    double inactiveSince = 0;
    // The next room request was sent here by another relay of the fleet: it
    // is served here or fails, never sent on again.
    bool ticketed = false;
    std::string ticket;
  };
  struct PendingKick {
    double at = 0;
    ClientId client = 0;
    std::string room;  // its key: the room may be gone by then
    int32_t actor = 0;
  };

  void Strike(Client& c, const char* why, double weight = 1,
              wire::DisconnectCause cause = wire::DisconnectCause::TooManyBadMessages);
  void TurnAway(ClientId id, wire::DisconnectCause cause);
  // Turns away the clients a send failed for: they have missed a message.
  void DropLaggards();
  void Handle(Client& c, wire::Message& m, std::span<const uint8_t> bytes);
  void OnHello(Client& c, wire::Hello& m);
  void OnCreate(Client& c, wire::CreateRoom& m);
  void OnJoin(Client& c, wire::JoinRoom& m);
  void OnJoinRandom(Client& c, wire::JoinRandom& m);
  void OnSetProperties(Client& c, wire::SetProperties& m, std::span<const uint8_t> bytes);
  void OnInstantiate(Client& c, wire::Instantiate& m, std::span<const uint8_t> bytes);
  void OnDestroy(Client& c, wire::Destroy& m, std::span<const uint8_t> bytes);
  void OnTransfer(Client& c, wire::TransferOwnership& m);
  void OnRequest(Client& c, wire::RequestOwnership& m, std::span<const uint8_t> bytes);
  void OnRemoteCall(Client& c, wire::RemoteCall& m, std::span<const uint8_t> bytes);
  void OnStream(Client& c, wire::Stream& m, std::span<const uint8_t> bytes);
  void ForwardStream(Client& c, int32_t viewId, std::span<const uint8_t> bytes);
  void OnKick(Client& c, wire::KickPlayer& m);
  void OnRejoin(Client& c, wire::RejoinRoom& m);
  void OnRoomAck(Client& c, const wire::RoomAck& m);
  void MarkInactive(Client& c);
  // Inactive players past the window (or beyond restoring) leave.
  void ExpireInactive(double now);
  // The master role goes to the longest present active player when the
  // master is gone or inactive.
  void PassMaster(Room& room);
  void SendMove(Client& c, const Elsewhere& where);
  // The fleet hears of the room's listing.
  void Publish(Room& room);
  void CarryOutKicks(double now);

  void Fail(Client& c, uint8_t op, wire::FailCode code);
  // The first cap a room's property change would break, or None.
  wire::FailCode CheckProperties(const Room& room, const wire::Table& changes, size_t& count, size_t& bytes,
                                 size_t& listed) const;
  // Caches `bytes` for late joiners within the room's and the sender's caps.
  bool Cache(Client& c, CacheEntry entry, uint8_t op);
  void EnterRoom(Client& c, Room& room, bool created);
  void LeaveRoom(Client& c);
  void RemoveRoom(Room& room);
  Room* FindRoom(const std::string& appVersion, const std::string& name);
  void MarkListDirty(const std::string& appVersion);
  void SendRoomList(const std::string& appVersion, Client* only);

  // False when the message could not go to every recipient: over the
  // clients' message size (sent to no one), or some recipients could not
  // take it (they are turned away: they missed part of the room).
  bool SendTo(ClientId to, const wire::Message& m, uint8_t channel = wire::kReliableChannel);
  bool SendTo(std::span<const ClientId> to, std::span<const uint8_t> bytes, uint8_t channel);
  // The client's bytes with the real sender (and relay time) written in.
  std::span<const uint8_t> Stamp(std::span<const uint8_t> bytes, int32_t sender);
  // Every member of the room but `except` (0: everyone); inactive members
  // only with `inactive` (their reliable messages wait in their backlog).
  std::span<const ClientId> Recipients(const Room& room, ClientId except, bool inactive = true);
  // Bytes that are not room messages of the client's count (or are resent
  // from its backlog): straight to the transport.
  bool SendUncounted(ClientId to, std::span<const uint8_t> bytes);
  bool Broadcast(Room& room, const wire::Message& m, ClientId except = 0);
  void TransferNow(Room& room, int32_t viewId, int32_t newOwner, int32_t by);

  HubConfig config_;
  Outbox& out_;
  Clock clock_;
  double start_;
  std::shared_ptr<spdlog::logger> log_;
  std::unordered_map<ClientId, Client> clients_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;  // key: version '\n' name
  std::vector<Room*> roomOrder_;                        // creation order: random join fills the oldest
  std::set<std::string> dirtyLists_;
  double lastListPush_ = -1e9;
  uint64_t generatedNames_ = 0;
  HubStats stats_;
  std::vector<uint8_t> scratch_;
  std::span<uint8_t> writable_;  // the message being handled, when it may be stamped in place
  std::vector<ClientId> recipients_;
  std::vector<ClientId> failed_;
  std::vector<ClientId> laggards_;
  std::vector<ClientId> sendable_;
  std::vector<ClientId> inactive_;
  Fleet* fleet_ = nullptr;
  std::map<std::string, uint64_t> fleetListings_;  // by version: the fleet's listing last pushed
  std::vector<std::vector<uint8_t>> otherRooms_;
  double lastLoad_ = -1e9, lastLoadCheck_ = -1e9;
  size_t lastLoadSent_ = 0;
  std::deque<std::pair<double, ClientId>> ungreeted_;  // in connection order
  std::vector<PendingKick> kicks_;
};

}  // namespace roost::relay
