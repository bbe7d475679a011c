/*
 * Turns a Message into bytes and back, and edits a few fields in bytes already encoded. The
 * message type selects a Fields overload, which hands its fields one by one to Out for writing or
 * In for reading. Encoding writes version and type first; Decode checks both, builds an empty
 * message of that type and lets In fill it, while the ByteReader keeps the first error for a test
 * at the end. The stamping functions rely on fixed positions in that layout.
 */
#include "platform/net/wire/message.h"

#include <cstring>

#include "platform/net/wire/value_codec.h"

namespace roost::wire {

bool IsBuffered(Target t) {
  return t == Target::AllBuffered || t == Target::OthersBuffered || t == Target::AllViaServerBuffered;
}
bool IsViaServer(Target t) { return t == Target::AllViaServer || t == Target::AllViaServerBuffered; }

const char* FailCodeName(FailCode c) {
  switch (c) {
    case FailCode::None: return "none";
    case FailCode::NoMatchFound: return "no matching room";
    case FailCode::RoomNotFound: return "room not found";
    case FailCode::RoomFull: return "room full";
    case FailCode::RoomClosed: return "room closed";
    case FailCode::WrongPassword: return "incorrect password";
    case FailCode::NameTaken: return "room name taken";
    case FailCode::InvalidRequest: return "invalid request";
    case FailCode::NotAllowed: return "not allowed";
    case FailCode::TooLarge: return "too large";
    case FailCode::CacheFull: return "room cache full";
    case FailCode::TooManyAttempts: return "too many attempts, try again later";
    case FailCode::Kicked: return "kicked from the room";
    case FailCode::NotDelivered: return "could not be delivered";
  }
  return "unknown";
}

const char* DisconnectCauseName(DisconnectCause c) {
  switch (c) {
    case DisconnectCause::None: return "none";
    case DisconnectCause::ClientRequest: return "client request";
    case DisconnectCause::ServerFull: return "server full";
    case DisconnectCause::TooManyBadMessages: return "too many bad messages";
    case DisconnectCause::Timeout: return "timeout";
    case DisconnectCause::ServerShutdown: return "server shutdown";
    case DisconnectCause::ProtocolMismatch: return "protocol mismatch";
    case DisconnectCause::ConnectFailed: return "connect failed";
    case DisconnectCause::NoHello: return "no hello in time";
    case DisconnectCause::TooMuchTraffic: return "too much traffic";
    case DisconnectCause::CannotKeepUp: return "cannot keep up";
  }
  return "unknown";
}

namespace {

// One description of each message's fields serves both directions.
template <class IO>
void Fields(IO& io, Hello& m) {
  // The order of the calls is the order on the wire, and the comma operator keeps it left to
  // right. A change here alters both directions and calls for a new kProtocolVersion.
  io(m.appVersion), io(m.nickname);
}
template <class IO>
void Fields(IO& io, Welcome& m) {
  io(m.serverTime);
}
template <class IO>
void Fields(IO&, JoinLobby&) {}
template <class IO>
void Fields(IO&, LobbyJoined&) {}
template <class IO>
void Fields(IO&, LeaveLobby&) {}
template <class IO>
void Fields(IO& io, RoomInfo& m) {
  io(m.name), io(m.maxPlayers), io(m.playerCount), io(m.open), io(m.visible), io(m.hasPassword), io(m.listed);
}
template <class IO>
void Fields(IO& io, RoomList& m) {
  // The page numbers go ahead of the rooms, unlike in the struct. EncodeRoomListPage writes this
  // same order by hand, so the two must change together.
  io(m.page), io(m.pageCount), io(m.rooms);
}
template <class IO>
void Fields(IO& io, Ping& m) {
  io(m.clientTime);
}
template <class IO>
void Fields(IO& io, Pong& m) {
  io(m.clientTime), io(m.serverTime);
}
template <class IO>
void Fields(IO& io, CreateRoom& m) {
  io(m.name), io(m.maxPlayers), io(m.visible), io(m.open), io(m.properties), io(m.lobbyKeys), io(m.password);
}
template <class IO>
void Fields(IO& io, JoinRoom& m) {
  io(m.name), io(m.password);
}
template <class IO>
void Fields(IO& io, JoinRandom& m) {
  io(m.expected), io(m.maxPlayers);
}
template <class IO>
void Fields(IO&, LeaveRoom&) {}
template <class IO>
void Fields(IO& io, OpFailed& m) {
  io(m.op), io(m.code), io(m.message);
}
template <class IO>
void Fields(IO& io, PlayerInfo& m) {
  io(m.actor), io(m.nickname);
}
template <class IO>
void Fields(IO& io, RoomJoined& m) {
  io(m.name), io(m.maxPlayers), io(m.open), io(m.visible), io(m.created), io(m.actor), io(m.master);
  io(m.players), io(m.properties), io(m.lobbyKeys);
}
template <class IO>
void Fields(IO&, RoomLeft&) {}
template <class IO>
void Fields(IO& io, PlayerEntered& m) {
  io.Item(m.player);
}
template <class IO>
void Fields(IO& io, PlayerLeft& m) {
  io(m.actor);
}
template <class IO>
void Fields(IO& io, MasterChanged& m) {
  io(m.master);
}
template <class IO>
void Fields(IO& io, SetProperties& m) {
  // sender has to stay first here and in the other messages HasSenderStamp names, because
  // StampSender writes at a fixed offset without decoding.
  io(m.sender), io(m.properties);
}
template <class IO>
void Fields(IO& io, SetNickname& m) {
  io(m.sender), io(m.nickname);
}
template <class IO>
void Fields(IO& io, Instantiate& m) {
  io(m.sender), io(m.templateName), io(m.position), io(m.rotation), io(m.viewIds), io(m.payload);
  // serverTime has to stay last: StampTime finds it by counting eight bytes back from the end, as
  // fields before it vary in length.
  io(m.roomObject), io(m.ownership), io(m.serverTime);
}
template <class IO>
void Fields(IO& io, Destroy& m) {
  io(m.sender), io(m.viewId);
}
template <class IO>
void Fields(IO& io, TransferOwnership& m) {
  io(m.sender), io(m.viewId), io(m.newOwner);
}
template <class IO>
void Fields(IO& io, RequestOwnership& m) {
  io(m.sender), io(m.viewId);
}
template <class IO>
void Fields(IO& io, RemoteCall& m) {
  io(m.sender), io(m.viewId), io(m.component), io(m.method), io(m.args), io(m.target), io(m.serverTime);
}
template <class IO>
void Fields(IO& io, Stream& m) {
  // viewId must directly follow sender, since ReadStreamView picks it out of the raw bytes at
  // offset 6.
  io(m.sender), io(m.viewId), io(m.values), io(m.serverTime);
}
template <class IO>
void Fields(IO& io, KickPlayer& m) {
  io(m.sender), io(m.actor);
}
template <class IO>
void Fields(IO& io, JoinSecret& m) {
  io(m.secret);
}
template <class IO>
void Fields(IO& io, RoomAck& m) {
  io(m.received);
}
template <class IO>
void Fields(IO& io, RejoinRoom& m) {
  io(m.name), io(m.actor), io(m.secret), io(m.received);
}
template <class IO>
void Fields(IO& io, RoomRejoined& m) {
  io(m.actor), io(m.received);
}
template <class IO>
void Fields(IO& io, PlayerInactive& m) {
  io(m.actor);
}
template <class IO>
void Fields(IO& io, PlayerReturned& m) {
  io(m.actor);
}
template <class IO>
void Fields(IO& io, MoveToRelay& m) {
  io(m.host), io(m.port), io(m.ticket);
}
template <class IO>
void Fields(IO& io, Ticket& m) {
  io(m.ticket);
}

// The writing side of Fields. A field's C++ type picks the overload and so its width: one byte for
// uint8_t, four for int32_t, eight for double. Changing a type in a struct therefore changes the
// format.
struct Out {
  ByteWriter w;
  void operator()(const std::string& s) { w.Str(s); }
  void operator()(bool b) { w.U8(b ? 1 : 0); }
  void operator()(uint8_t b) { w.U8(b); }
  void operator()(int32_t i) { w.I32(i); }
  void operator()(double d) { w.F64(d); }
  void operator()(const Vec3& v) { w.F32(v.x), w.F32(v.y), w.F32(v.z); }
  void operator()(const Quat& q) { w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w); }
  void operator()(const Array& a) { WriteArray(w, a); }
  void operator()(const Table& t) { WriteTable(w, t); }
  void operator()(Target t) { w.U8(static_cast<uint8_t>(t)); }
  void operator()(OwnershipOption o) { w.U8(static_cast<uint8_t>(o)); }
  void operator()(FailCode c) { w.U8(static_cast<uint8_t>(c)); }
  template <class T>
  void operator()(const std::vector<T>& list) {
    w.VarU(list.size());
    for (const T& e : list) Item(e);
  }
  void Item(const std::string& s) { (*this)(s); }
  void Item(int32_t i) { (*this)(i); }
  template <class T>
  void Item(const T& record) {
    // Fields takes a plain reference because In has to write through it. Out only reads the
    // fields, so dropping const here modifies nothing.
    Fields(*this, const_cast<T&>(record));
  }
};

// The reading side of Fields. No overload returns a failure: the reader latches it, later reads
// through it give zeros, and Decode looks once at the end.
struct In {
  ByteReader& r;
  const Limits& limits;
  void operator()(std::string& s) { s = r.Str(limits.maxStringBytes); }
  void operator()(bool& b) {
    uint8_t v = r.U8();
    if (v > 1) r.Fail("bool byte is not 0 or 1");
    b = v == 1;
  }
  void operator()(uint8_t& b) { b = r.U8(); }
  void operator()(int32_t& i) { i = r.I32(); }
  void operator()(double& d) { d = r.F64(); }
  void operator()(Vec3& v) { v.x = r.F32(), v.y = r.F32(), v.z = r.F32(); }
  void operator()(Quat& q) { q.x = r.F32(), q.y = r.F32(), q.z = r.F32(), q.w = r.F32(); }
  void operator()(Array& a) { a = ReadArray(r, limits); }
  void operator()(Table& t) { t = ReadTable(r, limits); }
  void operator()(Target& t) {
    uint8_t v = r.U8();
    // The cast below still runs for a refused value, so t may end up outside the enum; the latched
    // error tells the caller not to use it.
    if (v >= kTargetCount) r.Fail("unknown call target " + std::to_string(v));
    t = static_cast<Target>(v);
  }
  void operator()(OwnershipOption& o) {
    uint8_t v = r.U8();
    // 2 is OwnershipOption::Request, the last one; a new option needs this bound raised.
    if (v > 2) r.Fail("unknown ownership option " + std::to_string(v));
    o = static_cast<OwnershipOption>(v);
  }
  void operator()(FailCode& c) {
    uint8_t v = r.U8();
    if (v > static_cast<uint8_t>(kLastFailCode)) r.Fail("unknown failure code " + std::to_string(v));
    c = static_cast<FailCode>(v);
  }
  template <class T>
  void operator()(std::vector<T>& list) {
    // Count gives 0 on failure and refuses more items than limits.maxItems or than bytes left,
    // which bounds the reserve below: with 10 bytes left, a count of 11 fails first.
    size_t n = r.Count(limits.maxItems);
    list.clear();
    list.reserve(n);
    for (size_t i = 0; i < n && r.ok(); ++i) {
      list.emplace_back();
      Item(list.back());
    }
  }
  void Item(std::string& s) { (*this)(s); }
  void Item(int32_t& i) { (*this)(i); }
  template <class T>
  void Item(T& record) {
    Fields(*this, record);
  }
};

// A variant's alternative has to be named at compile time, while the type byte is known only at
// run time, so this tries I = 0, 1, 2 and so on until one matches. Type byte 7 arrives as index 6
// and yields an empty Ping.
template <size_t I = 0>
Message Construct(size_t index) {
  if constexpr (I < std::variant_size_v<Message>) {
    if (index == I) return Message(std::in_place_index<I>);
    return Construct<I + 1>(index);
  } else {
    return Message();
  }
}

constexpr const char* kNames[] = {"Hello",
                                  "Welcome",
                                  "JoinLobby",
                                  "LobbyJoined",
                                  "LeaveLobby",
                                  "RoomList",
                                  "Ping",
                                  "Pong",
                                  "CreateRoom",
                                  "JoinRoom",
                                  "JoinRandom",
                                  "LeaveRoom",
                                  "OpFailed",
                                  "RoomJoined",
                                  "RoomLeft",
                                  "PlayerEntered",
                                  "PlayerLeft",
                                  "MasterChanged",
                                  "SetProperties",
                                  "SetNickname",
                                  "Instantiate",
                                  "Destroy",
                                  "TransferOwnership",
                                  "RequestOwnership",
                                  "RemoteCall",
                                  "Stream",
                                  "KickPlayer",
                                  "JoinSecret",
                                  "RoomAck",
                                  "RejoinRoom",
                                  "RoomRejoined",
                                  "PlayerInactive",
                                  "PlayerReturned",
                                  "MoveToRelay",
                                  "Ticket"};
// Stops the build when a message is added without a name. It compares the counts alone, so the
// names must be kept in the variant's order by hand.
static_assert(std::size(kNames) == std::variant_size_v<Message>);

}  // namespace

uint8_t TypeOf(const Message& m) { return static_cast<uint8_t>(m.index() + 1); }

const char* MessageName(uint8_t type) {
  if (type == 0 || type > std::size(kNames)) return "unknown";
  return kNames[type - 1];
}

// Appends to out without clearing it, so the header lands at the start only if out was empty.
void EncodeInto(const Message& m, std::vector<uint8_t>& out) {
  Out io{ByteWriter(out)};
  io.w.U8(kProtocolVersion);
  io.w.U8(TypeOf(m));
  std::visit([&](const auto& msg) { Fields(io, const_cast<std::decay_t<decltype(msg)>&>(msg)); }, m);
}

std::vector<uint8_t> Encode(const Message& m) {
  std::vector<uint8_t> out;
  EncodeInto(m, out);
  return out;
}

// Writes no version or type byte, giving just what one element of RoomList::rooms looks like on
// the wire, ready for EncodeRoomListPage to paste in.
void AppendRoomInfo(const RoomInfo& info, std::vector<uint8_t>& out) {
  Out io{ByteWriter(out)};
  Fields(io, const_cast<RoomInfo&>(info));
}

// Gives the same bytes as encoding a RoomList, but copies rooms that are already encoded. out is
// cleared first, so it must not be one of the buffers in rooms.
void EncodeRoomListPage(int32_t page, int32_t pageCount, std::span<const std::vector<uint8_t>* const> rooms,
                        std::vector<uint8_t>& out) {
  out.clear();
  ByteWriter w(out);
  w.U8(kProtocolVersion);
  w.U8(TypeOf<RoomList>());
  w.I32(page);
  w.I32(pageCount);
  w.VarU(rooms.size());
  for (const std::vector<uint8_t>* room : rooms) out.insert(out.end(), room->begin(), room->end());
}

// When ok() is false the message is not to be used: after a header error it is still a default
// Hello, after a field error it may be half filled.
DecodeResult Decode(std::span<const uint8_t> bytes, const Limits& limits) {
  DecodeResult result;
  if (bytes.size() > limits.maxMessageBytes) {
    result.error =
        "message of " + std::to_string(bytes.size()) + " bytes over limit " + std::to_string(limits.maxMessageBytes);
    return result;
  }
  ByteReader r(bytes.data(), bytes.size());
  uint8_t version = r.U8();
  uint8_t type = r.U8();
  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  if (version != kProtocolVersion) {
    result.error = "protocol version " + std::to_string(version) + ", expected " + std::to_string(kProtocolVersion);
    return result;
  }
  if (type == 0 || type > std::variant_size_v<Message>) {
    result.error = "unknown message type " + std::to_string(type);
    return result;
  }
  result.message = Construct(type - 1);
  In io{r, limits};
  std::visit([&](auto& msg) { Fields(io, msg); }, result.message);
  // Leftover bytes mean the sender and this decoder disagree on the layout, so they are an error
  // too. After an earlier failure the reader already stands at its end.
  if (r.ok() && r.remaining() != 0) r.Fail(std::to_string(r.remaining()) + " bytes after the message");
  if (!r.ok()) result.error = std::string(MessageName(type)) + ": " + r.error();
  return result;
}

}  // namespace roost::wire

namespace roost::wire {

// Must name exactly the types whose Fields begin with sender: a stamp on another type would
// overwrite its first bytes, and a type left out would keep the client's own value.
bool HasSenderStamp(uint8_t type) {
  return type == TypeOf<SetProperties>() || type == TypeOf<SetNickname>() || type == TypeOf<Instantiate>() ||
         type == TypeOf<Destroy>() || type == TypeOf<TransferOwnership>() || type == TypeOf<RequestOwnership>() ||
         type == TypeOf<RemoteCall>() || type == TypeOf<Stream>() || type == TypeOf<KickPlayer>();
}

// Lists what is left out, so a new message type counts unless it is added here. Both ends must
// agree, or their received counts drift apart and a rejoin resumes at the wrong message.
bool CountedInRoom(uint8_t type) {
  return type != TypeOf<Hello>() && type != TypeOf<Welcome>() && type != TypeOf<Ping>() && type != TypeOf<Pong>() &&
         type != TypeOf<RoomJoined>() && type != TypeOf<JoinSecret>() && type != TypeOf<RoomAck>() &&
         type != TypeOf<RejoinRoom>() && type != TypeOf<RoomRejoined>() && type != TypeOf<MoveToRelay>() &&
         type != TypeOf<Ticket>();
}

bool HasTimeStamp(uint8_t type) {
  return type == TypeOf<Instantiate>() || type == TypeOf<RemoteCall>() || type == TypeOf<Stream>();
}

// Fills bytes 2 to 5, low byte first: sender 258 becomes 02 01 00 00. Input too short for the
// field is left as it is, without a report.
void StampSender(std::span<uint8_t> bytes, int32_t sender) {
  if (bytes.size() < kSenderOffset + 4) return;
  auto u = static_cast<uint32_t>(sender);
  for (int i = 0; i < 4; ++i) bytes[kSenderOffset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Takes bytes 6 to 9, just past the sender, without decoding the values. There is no length test,
// so the caller must have checked the size.
int32_t ReadStreamView(std::span<const uint8_t> bytes) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[kSenderOffset + 4 + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

void StampTime(std::span<uint8_t> bytes, double serverTime) {
  // 14 bytes is header, sender and time with nothing between, so the time can't overlap the
  // sender. The type isn't looked at: ask HasTimeStamp first, or the end of another field is
  // overwritten.
  if (bytes.size() < kSenderOffset + 12) return;
  uint64_t u;
  std::memcpy(&u, &serverTime, 8);
  size_t at = bytes.size() - 8;
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace roost::wire
