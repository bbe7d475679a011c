#include "platform/net/rooms/hub.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace roost::relay {

using namespace wire;

namespace {
std::string RoomKey(const std::string& version, const std::string& name) { return version + '\n' + name; }

// Exactly equal expected properties, the way random join filters rooms.
bool Matches(const Table& props, const Table& expected) {
  for (const auto& [key, value] : expected) {
    auto it = props.find(key);
    if (it == props.end() || !(it->second == value)) return false;
  }
  return true;
}
}  // namespace

Hub::Hub(HubConfig config, Outbox& out, Clock clock, std::shared_ptr<spdlog::logger> log)
    : config_(config), out_(out), clock_(std::move(clock)), start_(clock_()), log_(std::move(log)) {}

Hub::~Hub() = default;

double Hub::ServerTime() const { return config_.clockStart + (clock_() - start_); }

void Hub::OnConnect(ClientId id) {
  Client& c = clients_[id];
  c = Client{};
  c.id = id;
  c.rate = TokenBucket(config_.messagesPerSecond, config_.messageBurst);
  c.strikeTime = clock_();
}

void Hub::OnDisconnect(ClientId id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  LeaveRoom(it->second);
  clients_.erase(it);
}

void Hub::Strike(Client& c, const char* why) {
  double now = clock_();
  c.strikes = std::max(0.0, c.strikes - (now - c.strikeTime) * config_.strikeDrainPerSecond) + 1;
  c.strikeTime = now;
  if (log_) log_->debug("client {}: {}", c.id, why);
}

void Hub::OnReceive(ClientId id, uint8_t channel, std::span<const uint8_t> bytes) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = it->second;
  ++stats_.received;
  if (!c.rate.Take(clock_())) {
    ++stats_.dropped;
    Strike(c, "over the message rate");
  } else if (bytes.size() > config_.limits.maxMessageBytes) {
    ++stats_.malformed;
    Strike(c, "message over the size limit");
  } else if (bytes.size() >= 1 && bytes[0] != kProtocolVersion) {
    if (log_) log_->info("client {} speaks protocol {}, turned away", id, bytes[0]);
    LeaveRoom(c);
    clients_.erase(it);
    out_.Disconnect(id, DisconnectCause::ProtocolMismatch);
    return;
  } else {
    DecodeResult r = Decode(bytes, config_.limits);
    if (!r.ok()) {
      ++stats_.malformed;
      Strike(c, r.error.c_str());
    } else {
      bool stream = std::holds_alternative<Stream>(r.message);
      if (stream != (channel == kStreamChannel)) {
        ++stats_.malformed;
        Strike(c, "message on the wrong channel");
      } else {
        Handle(c, r.message, bytes);
      }
    }
  }
  if (c.strikes > config_.strikesToDisconnect) {
    ++stats_.kicked;
    if (log_) log_->warn("client {} ({}) disconnected: too many bad messages", id, c.nickname);
    LeaveRoom(c);
    clients_.erase(id);
    out_.Disconnect(id, DisconnectCause::TooManyBadMessages);
  }
}

void Hub::Handle(Client& c, Message& m, std::span<const uint8_t> bytes) {
  if (auto* hello = std::get_if<Hello>(&m)) return OnHello(c, *hello);
  if (!c.greeted) return Strike(c, "message before hello");
  if (auto* ping = std::get_if<Ping>(&m)) return SendTo(c.id, Pong{ping->clientTime, ServerTime()});

  if (std::holds_alternative<JoinLobby>(m)) {
    if (c.room) return;
    c.inLobby = true;
    SendTo(c.id, LobbyJoined{});
    return SendRoomList(c.appVersion, &c);
  }
  if (std::holds_alternative<LeaveLobby>(m)) {
    c.inLobby = false;
    return;
  }
  if (auto* create = std::get_if<CreateRoom>(&m)) return OnCreate(c, *create);
  if (auto* join = std::get_if<JoinRoom>(&m)) return OnJoin(c, *join);
  if (auto* random = std::get_if<JoinRandom>(&m)) return OnJoinRandom(c, *random);
  if (std::holds_alternative<wire::LeaveRoom>(m)) {
    if (!c.room) return;
    LeaveRoom(c);
    return SendTo(c.id, RoomLeft{});
  }

  // Everything below happens inside a room; late messages after leaving are
  // a race, not an offence.
  if (!c.room) {
    if (!HasSenderStamp(TypeOf(m))) Strike(c, "relay-only message from a client");
    ++stats_.dropped;
    return;
  }
  if (auto* props = std::get_if<SetProperties>(&m)) return OnSetProperties(c, *props, bytes);
  if (auto* nick = std::get_if<SetNickname>(&m)) {
    c.nickname = nick->nickname;
    if (Member* mem = c.room->Find(c.actor)) mem->nickname = nick->nickname;
    SendTo(Recipients(*c.room, c.id), Stamp(bytes, c.actor), kReliableChannel);
    return;
  }
  if (auto* inst = std::get_if<Instantiate>(&m)) return OnInstantiate(c, *inst, bytes);
  if (auto* destroy = std::get_if<Destroy>(&m)) return OnDestroy(c, *destroy, bytes);
  if (auto* transfer = std::get_if<TransferOwnership>(&m)) return OnTransfer(c, *transfer);
  if (auto* request = std::get_if<RequestOwnership>(&m)) return OnRequest(c, *request, bytes);
  if (auto* call = std::get_if<RemoteCall>(&m)) return OnRemoteCall(c, *call, bytes);
  if (auto* stream = std::get_if<Stream>(&m)) return OnStream(c, *stream, bytes);
  Strike(c, "relay-only message from a client");
}

void Hub::OnHello(Client& c, Hello& m) {
  if (c.greeted) return;
  c.greeted = true;
  c.appVersion = m.appVersion;
  c.nickname = m.nickname;
  SendTo(c.id, Welcome{ServerTime()});
}

void Hub::Fail(Client& c, uint8_t op, FailCode code) { SendTo(c.id, OpFailed{op, code, FailCodeName(code)}); }

void Hub::OnCreate(Client& c, CreateRoom& m) {
  constexpr uint8_t op = TypeOf<CreateRoom>();
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  if (m.properties.size() > config_.limits.maxTableEntries) return Fail(c, op, FailCode::InvalidRequest);
  std::string name = m.name;
  if (name.empty()) {
    do name = "room-" + std::to_string(++generatedNames_);
    while (FindRoom(c.appVersion, name));
  }
  if (FindRoom(c.appVersion, name)) return Fail(c, op, FailCode::NameTaken);
  auto room = std::make_unique<Room>();
  room->appVersion = c.appVersion;
  room->name = name;
  room->password = m.password;
  room->maxPlayers = m.maxPlayers;
  room->open = m.open;
  room->visible = m.visible;
  room->properties = std::move(m.properties);
  std::erase_if(room->properties, [](const auto& kv) { return kv.second.isNull(); });
  room->lobbyKeys = std::move(m.lobbyKeys);
  Room& r = *room;
  roomOrder_.push_back(&r);
  rooms_.emplace(RoomKey(c.appVersion, name), std::move(room));
  if (log_)
    log_->info("room '{}' created by {} ({}), {} places{}", name, c.nickname, c.appVersion, m.maxPlayers,
               r.password.empty() ? "" : ", password");
  EnterRoom(c, r, true);
}

void Hub::OnJoin(Client& c, JoinRoom& m) {
  constexpr uint8_t op = TypeOf<JoinRoom>();
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  Room* room = FindRoom(c.appVersion, m.name);
  if (!room) return Fail(c, op, FailCode::RoomNotFound);
  if (!room->open) return Fail(c, op, FailCode::RoomClosed);
  if (room->full()) return Fail(c, op, FailCode::RoomFull);
  if (room->password != m.password) {
    if (log_) log_->info("{} gave a wrong password for room '{}'", c.nickname, room->name);
    return Fail(c, op, FailCode::WrongPassword);
  }
  EnterRoom(c, *room, false);
}

void Hub::OnJoinRandom(Client& c, JoinRandom& m) {
  constexpr uint8_t op = TypeOf<JoinRandom>();
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  for (Room* room : roomOrder_) {
    if (room->appVersion != c.appVersion || !room->open || !room->visible || room->full()) continue;
    if (!room->password.empty()) continue;
    if (m.maxPlayers != 0 && room->maxPlayers != m.maxPlayers) continue;
    if (!Matches(room->properties, m.expected)) continue;
    return EnterRoom(c, *room, false);
  }
  Fail(c, op, FailCode::NoMatchFound);
}

void Hub::EnterRoom(Client& c, Room& room, bool created) {
  c.inLobby = false;
  c.room = &room;
  c.actor = room.nextActor++;
  if (room.members.empty()) room.master = c.actor;
  room.members.push_back({c.actor, c.id, c.nickname});
  if (log_) log_->info("{} joined room '{}' as actor {}", c.nickname, room.name, c.actor);

  RoomJoined joined;
  joined.name = room.name;
  joined.maxPlayers = room.maxPlayers;
  joined.open = room.open;
  joined.visible = room.visible;
  joined.created = created;
  joined.actor = c.actor;
  joined.master = room.master;
  for (const Member& mem : room.members) joined.players.push_back({mem.actor, mem.nickname});
  joined.properties = room.properties;
  joined.lobbyKeys = room.lobbyKeys;
  SendTo(c.id, joined);
  // Late joiners get the cached messages in the order they were sent, then
  // the ownership changes made since.
  ClientId self[] = {c.id};
  for (const CacheEntry& e : room.cache) SendTo(self, e.bytes, kReliableChannel);
  for (const TransferOwnership& t : room.OwnershipChanges()) SendTo(c.id, t);

  Broadcast(room, PlayerEntered{{c.actor, c.nickname}}, c.id);
  MarkListDirty(room.appVersion);
}

void Hub::LeaveRoom(Client& c) {
  Room* room = c.room;
  if (!room) return;
  int32_t actor = c.actor;
  c.room = nullptr;
  c.actor = 0;
  std::erase_if(room->members, [&](const Member& m) { return m.actor == actor; });
  if (log_) log_->info("{} left room '{}' (actor {})", c.nickname, room->name, actor);
  if (room->members.empty()) return RemoveRoom(*room);
  room->RemoveActor(actor);
  Broadcast(*room, PlayerLeft{actor});
  if (room->master == actor) {
    room->master = room->members.front().actor;
    Broadcast(*room, MasterChanged{room->master});
  }
  MarkListDirty(room->appVersion);
}

void Hub::RemoveRoom(Room& room) {
  if (log_) log_->info("room '{}' removed", room.name);
  MarkListDirty(room.appVersion);
  std::erase(roomOrder_, &room);
  rooms_.erase(RoomKey(room.appVersion, room.name));
}

Room* Hub::FindRoom(const std::string& version, const std::string& name) {
  auto it = rooms_.find(RoomKey(version, name));
  return it == rooms_.end() ? nullptr : it->second.get();
}

void Hub::MarkListDirty(const std::string& version) { dirtyLists_.insert(version); }

void Hub::Tick() {
  double now = clock_();
  if (dirtyLists_.empty() || now - lastListPush_ < config_.roomListInterval) return;
  lastListPush_ = now;
  auto versions = std::move(dirtyLists_);
  dirtyLists_.clear();
  for (const std::string& v : versions) SendRoomList(v, nullptr);
}

void Hub::SendRoomList(const std::string& version, Client* only) {
  RoomList list;
  for (Room* room : roomOrder_)
    if (room->appVersion == version && room->visible) list.rooms.push_back(room->Info());
  std::vector<uint8_t> bytes = Encode(list);
  recipients_.clear();
  if (only) {
    recipients_.push_back(only->id);
  } else {
    for (auto& [id, c] : clients_)
      if (c.inLobby && c.appVersion == version) recipients_.push_back(id);
  }
  SendTo(recipients_, bytes, kReliableChannel);
}

void Hub::OnSetProperties(Client& c, SetProperties& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  Table merged = room.properties;
  MergeTable(merged, m.properties);
  if (merged.size() > config_.limits.maxTableEntries) {
    ++stats_.dropped;
    return Strike(c, "too many room properties");
  }
  room.properties = std::move(merged);
  for (const auto& [key, value] : m.properties)
    if (std::find(room.lobbyKeys.begin(), room.lobbyKeys.end(), key) != room.lobbyKeys.end())
      MarkListDirty(room.appVersion);
  // Back to the sender too: everyone applies changes in the relay's order.
  SendTo(Recipients(room, 0), Stamp(bytes, c.actor), kReliableChannel);
}

void Hub::OnInstantiate(Client& c, Instantiate& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  bool ok = !m.viewIds.empty() && m.viewIds.size() <= config_.maxViewsPerInstantiate &&
            (!m.roomObject || room.master == c.actor);
  for (size_t i = 0; ok && i < m.viewIds.size(); ++i) {
    int32_t v = m.viewIds[i];
    ok = v / kViewIdsPerActor == c.actor && v % kViewIdsPerActor != 0 && !room.views.count(v) &&
         std::count(m.viewIds.begin(), m.viewIds.end(), v) == 1;
  }
  if (!ok) {
    ++stats_.dropped;
    return Strike(c, "instantiation with views it may not use");
  }
  for (int32_t v : m.viewIds)
    room.views[v] = ViewRecord{m.roomObject ? 0 : c.actor, c.actor, m.viewIds.front(), m.ownership, m.roomObject};
  std::vector<uint8_t>& out = Stamp(bytes, c.actor);
  room.cache.push_back({c.actor, m.viewIds, true, m.roomObject, out});
  SendTo(Recipients(room, c.id), out, kReliableChannel);
}

void Hub::OnDestroy(Client& c, Destroy& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  if (!room.ViewExists(m.viewId) || room.ControllerOf(m.viewId) != c.actor) {
    ++stats_.dropped;
    return;
  }
  std::vector<uint8_t>& out = Stamp(bytes, c.actor);
  if (Room::IsSceneView(m.viewId)) {
    room.sceneOwners.erase(m.viewId);
    std::erase_if(room.cache, [&](const CacheEntry& e) { return e.views.size() == 1 && e.views[0] == m.viewId; });
    room.cache.push_back({c.actor, {m.viewId}, false, true, out});
  } else {
    room.RemoveObject(m.viewId);
  }
  SendTo(Recipients(room, c.id), out, kReliableChannel);
}

void Hub::TransferNow(Room& room, int32_t viewId, int32_t newOwner, int32_t by) {
  room.SetOwner(viewId, newOwner);
  Broadcast(room, TransferOwnership{by, viewId, newOwner});
}

void Hub::OnTransfer(Client& c, TransferOwnership& m) {
  Room& room = *c.room;
  bool allowed = room.ViewExists(m.viewId) &&
                 (room.ControllerOf(m.viewId) == c.actor || room.OptionOf(m.viewId) == OwnershipOption::Takeover);
  if (!allowed || (m.newOwner != 0 && !room.Find(m.newOwner))) {
    ++stats_.dropped;
    return;
  }
  TransferNow(room, m.viewId, m.newOwner, c.actor);
}

void Hub::OnRequest(Client& c, RequestOwnership& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  if (!room.ViewExists(m.viewId)) {
    ++stats_.dropped;
    return;
  }
  int32_t controller = room.ControllerOf(m.viewId);
  if (controller == c.actor) return;
  switch (room.OptionOf(m.viewId)) {
    case OwnershipOption::Fixed: ++stats_.dropped; return;
    case OwnershipOption::Takeover: return TransferNow(room, m.viewId, c.actor, c.actor);
    case OwnershipOption::Request:
      if (Member* owner = room.Find(controller)) {
        ClientId to[] = {owner->client};
        SendTo(to, Stamp(bytes, c.actor), kReliableChannel);
      }
      return;
  }
}

void Hub::OnRemoteCall(Client& c, RemoteCall& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  if (!room.ViewExists(m.viewId)) {
    ++stats_.dropped;
    return;
  }
  std::vector<uint8_t>& out = Stamp(bytes, c.actor);
  if (IsBuffered(m.target)) room.cache.push_back({c.actor, {m.viewId}, false, false, out});
  switch (m.target) {
    case Target::MasterClient:
      if (room.master != c.actor)
        if (Member* master = room.Find(room.master)) {
          ClientId to[] = {master->client};
          SendTo(to, out, kReliableChannel);
        }
      return;
    case Target::AllViaServer:
    case Target::AllViaServerBuffered: return SendTo(Recipients(room, 0), out, kReliableChannel);
    default: return SendTo(Recipients(room, c.id), out, kReliableChannel);
  }
}

void Hub::OnStream(Client& c, Stream& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  // A stream from the previous owner may still be on its way after a
  // handover: dropped without a strike.
  if (!room.ViewExists(m.viewId) || room.ControllerOf(m.viewId) != c.actor) {
    ++stats_.dropped;
    return;
  }
  SendTo(Recipients(room, c.id), Stamp(bytes, c.actor), kStreamChannel);
}

std::vector<uint8_t>& Hub::Stamp(std::span<const uint8_t> bytes, int32_t sender) {
  scratch_.assign(bytes.begin(), bytes.end());
  StampSender(scratch_, sender);
  if (HasTimeStamp(scratch_[1])) StampTime(scratch_, ServerTime());
  return scratch_;
}

std::span<const ClientId> Hub::Recipients(const Room& room, ClientId except) {
  recipients_.clear();
  for (const Member& m : room.members)
    if (m.client != except) recipients_.push_back(m.client);
  return recipients_;
}

void Hub::Broadcast(Room& room, const Message& m, ClientId except) {
  std::vector<uint8_t> bytes = Encode(m);
  SendTo(Recipients(room, except), bytes, kReliableChannel);
}

void Hub::SendTo(ClientId to, const Message& m, uint8_t channel) {
  std::vector<uint8_t> bytes = Encode(m);
  ClientId list[] = {to};
  SendTo(list, bytes, channel);
}

void Hub::SendTo(std::span<const ClientId> to, std::span<const uint8_t> bytes, uint8_t channel) {
  if (to.empty()) return;
  stats_.delivered += to.size();
  out_.Send(to, channel, bytes);
}

}  // namespace roost::relay
