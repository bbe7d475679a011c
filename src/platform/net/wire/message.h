#pragma once
// Every message between a client and the relay. One byte of protocol
// version, one byte of message type, then the fields. Messages that the relay
// forwards carry a `sender` actor that the relay overwrites with the real
// one, so a receiver can trust it and a client cannot speak for another.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/net/wire/limits.h"
#include "platform/net/wire/value.h"

namespace roost::wire {

// Bumped whenever a message changes shape; peers of other versions are
// turned away at connection.
inline constexpr uint8_t kProtocolVersion = 2;

// Channel 0 is reliable and ordered, channel 1 unreliable and sequenced.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kStreamChannel = 1;
inline constexpr int kChannelCount = 2;

// Each actor allocates view ids from its own block; the block of actor 0 is
// reserved for the views authored in scenes.
inline constexpr int32_t kViewIdsPerActor = 1000;

enum class Target : uint8_t {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllViaServerBuffered = 6,
};
inline constexpr uint8_t kTargetCount = 7;
bool IsBuffered(Target t);
bool IsViaServer(Target t);

enum class OwnershipOption : uint8_t { Fixed = 0, Takeover = 1, Request = 2 };

enum class FailCode : uint8_t {
  None = 0,
  NoMatchFound,
  RoomNotFound,
  RoomFull,
  RoomClosed,
  WrongPassword,
  NameTaken,
  InvalidRequest,
  NotAllowed,
  TooLarge,         // over one of the relay's size caps
  CacheFull,        // the room keeps no more buffered messages from this sender
  TooManyAttempts,  // wrong passwords too fast: wait and try again
  Kicked,           // removed by the master client; the room stays closed to this connection
  NotDelivered,     // the relay could not send the answer
};
inline constexpr FailCode kLastFailCode = FailCode::NotDelivered;
const char* FailCodeName(FailCode c);

// Sent as the disconnect data of the transport.
enum class DisconnectCause : uint32_t {
  None = 0,
  ClientRequest,
  ServerFull,
  TooManyBadMessages,
  Timeout,
  ServerShutdown,
  ProtocolMismatch,
  ConnectFailed,
  NoHello,         // connected and never greeted in time
  TooMuchTraffic,  // kept sending over the message or byte rate
  CannotKeepUp,    // its queue of unsent messages grew past the cap
};
const char* DisconnectCauseName(DisconnectCause c);

// --- connection and lobby ---
struct Hello {
  std::string appVersion;
  std::string nickname;
};
struct Welcome {
  double serverTime = 0;
};
struct JoinLobby {};
struct LobbyJoined {};
struct LeaveLobby {};
struct RoomInfo {
  std::string name;
  uint8_t maxPlayers = 0;  // 0: no limit
  uint8_t playerCount = 0;
  bool open = true;
  bool visible = true;
  bool hasPassword = false;
  Table listed;  // the lobby-listed properties only
  bool operator==(const RoomInfo&) const = default;
};
// A long list goes out as several pages, each within the decoders' message
// size; the list is whole once page `pageCount - 1` has arrived.
struct RoomList {
  std::vector<RoomInfo> rooms;
  int32_t page = 0;
  int32_t pageCount = 1;
};
struct Ping {
  double clientTime = 0;
};
struct Pong {
  double clientTime = 0;
  double serverTime = 0;
};

// --- matchmaking ---
struct CreateRoom {
  std::string name;  // empty: the relay makes one up
  uint8_t maxPlayers = 0;
  bool visible = true;
  bool open = true;
  Table properties;
  std::vector<std::string> lobbyKeys;
  std::string password;  // checked by the relay, never sent back out
};
struct JoinRoom {
  std::string name;
  std::string password;
};
struct JoinRandom {
  Table expected;
  uint8_t maxPlayers = 0;
};  // 0: any size
struct LeaveRoom {};
struct OpFailed {
  uint8_t op = 0;
  FailCode code = FailCode::None;
  std::string message;
};
struct PlayerInfo {
  int32_t actor = 0;
  std::string nickname;
  bool operator==(const PlayerInfo&) const = default;
};
struct RoomJoined {
  std::string name;
  uint8_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  bool created = false;
  int32_t actor = 0;
  int32_t master = 0;
  std::vector<PlayerInfo> players;
  Table properties;
  std::vector<std::string> lobbyKeys;
};
struct RoomLeft {};
struct PlayerEntered {
  PlayerInfo player;
};
struct PlayerLeft {
  int32_t actor = 0;
};
struct MasterChanged {
  int32_t master = 0;
};

// --- in the room (both directions; the relay stamps sender and time) ---
struct SetProperties {
  int32_t sender = 0;
  Table properties;
};
struct SetNickname {
  int32_t sender = 0;
  std::string nickname;
};
struct Instantiate {
  int32_t sender = 0;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  std::vector<int32_t> viewIds;
  Array payload;
  bool roomObject = false;  // owned by whoever is master client, outlives its creator
  OwnershipOption ownership = OwnershipOption::Fixed;
  double serverTime = 0;
};
struct Destroy {
  int32_t sender = 0;
  int32_t viewId = 0;
};
struct TransferOwnership {
  int32_t sender = 0;
  int32_t viewId = 0;
  int32_t newOwner = 0;
};
struct RequestOwnership {
  int32_t sender = 0;
  int32_t viewId = 0;
};
struct RemoteCall {
  int32_t sender = 0;
  int32_t viewId = 0;
  uint8_t component = 0;
  std::string method;
  Array args;
  Target target = Target::All;
  double serverTime = 0;
};
struct Stream {
  int32_t sender = 0;
  int32_t viewId = 0;
  Array values;
  double serverTime = 0;
};
// The master client removes a player: the relay takes it out of the room a
// moment later (so its own client can show why first) and keeps it out.
struct KickPlayer {
  int32_t sender = 0;
  int32_t actor = 0;
};

// --- rejoining after a dropped link ---
// The relay hands each joiner a secret just before its RoomJoined; a player
// whose link dropped proves with it that a new connection is the same player.
struct JoinSecret {
  std::string secret;
};
// Reliable room messages are counted from the RoomJoined on, both ways (all
// but Ping, Pong, RoomAck and the rejoin messages): each side acknowledges
// what it has so the other can forget it, and a rejoin resumes from there.
struct RoomAck {
  int32_t received = 0;
};
// In place of a join, on a new connection: `received` counts the relay's
// room messages this client has.
struct RejoinRoom {
  std::string name;
  int32_t actor = 0;
  std::string secret;
  int32_t received = 0;
};
// The rejoin is accepted: the relay's room messages from `received` on
// follow, and `received` says how many of the client's it had.
struct RoomRejoined {
  int32_t actor = 0;
  int32_t received = 0;
};
// A player's link dropped; it keeps its actor, objects and place for the
// relay's rejoin window.
struct PlayerInactive {
  int32_t actor = 0;
};
struct PlayerReturned {
  int32_t actor = 0;
};

// --- a fleet of relays ---
// The answer to a create or join whose room is (or is to be) on another
// relay: the client takes its session there and sends its Ticket, then the
// same request again.
struct MoveToRelay {
  std::string host;
  int32_t port = 0;
  std::string ticket;
};
struct Ticket {
  std::string ticket;
};

// The variant index + 1 is the message type byte; append only.
using Message = std::variant<Hello, Welcome, JoinLobby, LobbyJoined, LeaveLobby, RoomList, Ping, Pong, CreateRoom,
                             JoinRoom, JoinRandom, LeaveRoom, OpFailed, RoomJoined, RoomLeft, PlayerEntered, PlayerLeft,
                             MasterChanged, SetProperties, SetNickname, Instantiate, Destroy, TransferOwnership,
                             RequestOwnership, RemoteCall, Stream, KickPlayer, JoinSecret, RoomAck, RejoinRoom,
                             RoomRejoined, PlayerInactive, PlayerReturned, MoveToRelay, Ticket>;

template <class T, class V>
struct VariantIndex;
template <class T, class... Ts>
struct VariantIndex<T, std::variant<Ts...>> {
  static constexpr size_t value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    size_t i = 0;
    while (i < sizeof...(Ts) && !same[i]) ++i;
    return i;
  }();
};
template <class T>
constexpr uint8_t TypeOf() {
  return static_cast<uint8_t>(VariantIndex<T, Message>::value + 1);
}
uint8_t TypeOf(const Message& m);
const char* MessageName(uint8_t type);

std::vector<uint8_t> Encode(const Message& m);
void EncodeInto(const Message& m, std::vector<uint8_t>& out);

struct DecodeResult {
  Message message;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};
// Never reads past `bytes`, never throws; the whole input must be one message.
DecodeResult Decode(std::span<const uint8_t> bytes, const Limits& limits = {});

// The relay pages its room list from entries it keeps encoded.
void AppendRoomInfo(const RoomInfo& info, std::vector<uint8_t>& out);
// The most a page adds around its entries.
inline constexpr size_t kRoomListPageOverhead = 2 + 4 + 4 + 10;
void EncodeRoomListPage(int32_t page, int32_t pageCount, std::span<const std::vector<uint8_t>* const> rooms,
                        std::vector<uint8_t>& out);

}  // namespace roost::wire

namespace roost::wire {

// Forwarded messages keep the client's bytes; the relay only overwrites the
// sender (always the first field, right after the two header bytes) and the
// relay time (always the last field of the messages that carry one).
inline constexpr size_t kSenderOffset = 2;
bool HasSenderStamp(uint8_t type);
// Whether a reliable message of this type counts among a room's messages
// (see RoomAck): everything but the link's own upkeep and the join and
// rejoin answers themselves.
bool CountedInRoom(uint8_t type);
bool HasTimeStamp(uint8_t type);
void StampSender(std::span<uint8_t> bytes, int32_t sender);
void StampTime(std::span<uint8_t> bytes, double serverTime);
// The fixed part of a stream: header, sender, view, an empty list, time.
inline constexpr size_t kStreamHeaderBytes = kSenderOffset + 4 + 4 + 1 + 8;
// The view a stream is for (its bytes at least kStreamHeaderBytes long).
int32_t ReadStreamView(std::span<const uint8_t> bytes);

}  // namespace roost::wire
