#pragma once
// What a session tells the game, one record per event, in arrival order.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/net/wire/message.h"

namespace roost::net {

enum class NoteKind : uint8_t {
  Connected,          // the link to the relay is up
  ConnectedToMaster,  // greeted: lobby and matchmaking are available
  ConnectFailed,
  Disconnected,  // `cause`
  JoinedLobby,
  RoomListUpdated,
  CreatedRoom,
  CreateRoomFailed,  // `failure`, `message`
  JoinedRoom,
  JoinRoomFailed,
  JoinRandomFailed,
  LeftRoom,
  PlayerEntered,         // `actor`
  PlayerLeft,            // `actor`
  MasterChanged,         // `actor`: the new master client
  PropertiesChanged,     // `properties`: the changes, `actor`: who made them
  NicknameChanged,       // `actor`, `message`: the new name
  OwnershipRequest,      // `viewId`, `actor`: who asks
  OwnershipTransferred,  // `viewId`, `owner`, `previousOwner`, `actor`: who handed it over
  Instantiated,          // `instantiate`
  Destroyed,             // `viewId`: the object's first view, `actor`
  RemoteCall,            // `call`
  Stream,                // `stream`
  OperationFailed,       // `op`: the message type refused, `failure`, `message`
  Kicked,                // the master client removed this player; LeftRoom follows
  PlayerInactive,        // `actor`: its link dropped (this player's own too); it keeps its place
  PlayerReturned,        // `actor`: back after a dropped link, as the same player
};
const char* NoteKindName(NoteKind k);

struct Notification {
  NoteKind kind = NoteKind::Connected;
  int32_t actor = 0;  // the relay's stamp wherever a sender is meant
  int32_t viewId = 0;
  int32_t owner = 0;
  int32_t previousOwner = 0;
  uint8_t op = 0;
  wire::FailCode failure = wire::FailCode::None;
  wire::DisconnectCause cause = wire::DisconnectCause::None;
  std::string message;
  wire::Table properties;
  std::variant<std::monostate, wire::Instantiate, wire::RemoteCall, wire::Stream> payload;

  const wire::Instantiate* instantiate() const { return std::get_if<wire::Instantiate>(&payload); }
  const wire::RemoteCall* call() const { return std::get_if<wire::RemoteCall>(&payload); }
  const wire::Stream* stream() const { return std::get_if<wire::Stream>(&payload); }
};

}  // namespace roost::net
