/*
 * Runs a relay's rooms: it checks what clients send against traffic limits, room state and
 * ownership, then passes it on stamped with the sender's actor. OnReceive charges the budgets,
 * sends streams straight to ForwardStream and decodes the rest for Handle, which picks the
 * handler. SendTo counts room messages and keeps them per client until acknowledged, and OnRejoin
 * uses that to resume a dropped link. Clients that miss a reliable message are only noted in
 * laggards_ and removed at the end of OnReceive or in Tick, because handlers still hold references
 * to them. Tick also drives timeouts, delayed kicks and lobby lists.
 */
#include "platform/net/rooms/hub.h"

#include <algorithm>
#include <random>

#include <spdlog/spdlog.h>

namespace roost::relay {

using namespace wire;

namespace {
// The version is part of the key, so rooms with the same name under two app versions are separate
// rooms.
std::string RoomKey(const std::string& version, const std::string& name) { return version + '\n' + name; }

// Exactly equal expected properties, the way random join filters rooms:
// only those the room lists in the lobby count, as the lobby shows no other
// (and a fleet's directory keeps no other, so that a room matches the same
// on its own relay as from any other).
bool Matches(const Room& room, const std::vector<std::pair<std::string, std::string>>& expected) {
  // An empty list matches every room. A key the room does not list, or has no value for, fails the
  // match just as a different value does.
  for (const auto& [key, bytes] : expected) {
    const std::string* have = room.IsListed(key) ? room.properties.Find(key) : nullptr;
    if (!have || *have != bytes) return false;
  }
  return true;
}

// Cuts a name to `max` bytes without splitting a character.
std::string Clip(std::string s, size_t max) {
  if (s.size() <= max) return s;
  // UTF-8 continuation bytes start with the bits 10, so the cut moves back to the start of a
  // character. Cutting the three bytes of "aé" at 2 lands on the second byte of "é", steps back to
  // 1 and leaves "a".
  size_t n = max;
  while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}
// 128 bits from the system's random source, as hex.
std::string MakeSecret() {
  static thread_local std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    // Each 32-bit draw becomes eight digits, lowest four bits first, so the four draws make 32
    // characters.
    uint32_t v = device();
    for (int j = 0; j < 8; ++j) out.push_back(digits[(v >> (4 * j)) & 15]);
  }
  return out;
}

// Takes as long whatever the first difference: a rejoin cannot guess the
// secret byte by byte from the answer's timing.
bool SameSecret(const std::string& a, const std::string& b) {
  // This early return depends on the lengths alone, and secrets from MakeSecret all have the same
  // length.
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned>(a[i] ^ b[i]);
  return diff == 0;
}
}  // namespace

// start_ is set by calling clock_, so the class has to declare clock_ before start_ for this to
// work.
Hub::Hub(HubConfig config, Outbox& out, Clock clock, std::shared_ptr<spdlog::logger> log)
    : config_(config), out_(out), clock_(std::move(clock)), start_(clock_()), log_(std::move(log)) {}

Hub::~Hub() = default;

// Time since the hub was built, shifted by clockStart: with clockStart 100 and a hub built at
// clock 5000, clock 5002.5 gives 102.5.
double Hub::ServerTime() const { return config_.clockStart + (clock_() - start_); }

void Hub::OnConnect(ClientId id) {
  Client& c = clients_[id];
  c = Client{};
  c.id = id;
  double now = clock_();
  c.rate = TokenBucket(config_.messagesPerSecond, config_.messageBurst);
  c.byteRate = TokenBucket(config_.bytesPerSecond, config_.byteBurst);
  c.passwordTries = TokenBucket(config_.passwordTriesPerSecond, config_.passwordTryBurst);
  c.rate.Take(now, 0), c.byteRate.Take(now, 0), c.passwordTries.Take(now, 0);
  c.strikeTime = now;
  // Entries are appended as clients connect, so the oldest is in front and Tick can stop at the
  // first one still within helloTimeout.
  ungreeted_.emplace_back(now, id);
}

void Hub::OnDisconnect(ClientId id, bool goodbye) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = it->second;
  // A link that drops without a goodbye keeps its place if its backlog is intact and rejoining is
  // enabled. The Client then stays in clients_ under its old id, where OnRejoin finds its secret
  // and kept messages. Everyone else leaves the room at once.
  if (!goodbye && c.room && !c.inactive && !c.backlogLost && config_.rejoinWindow > 0) return MarkInactive(c);
  LeaveRoom(c);
  clients_.erase(it);
}

void Hub::MarkInactive(Client& c) {
  Room& room = *c.room;
  Member* mem = room.Find(c.actor);
  if (!mem) return;
  ++stats_.inactive;
  c.inactive = true;
  c.inactiveSince = clock_();
  // The flag is kept in two places: SendTo reads the client's and then only stores messages, while
  // Recipients and PassMaster read the member's. Both have to change together, as they do here and
  // in OnRejoin.
  mem->inactive = true;
  inactive_.push_back(c.id);
  if (log_)
    log_->info("{} dropped from room '{}' (actor {}), kept {} s", c.nickname, room.name, c.actor, config_.rejoinWindow);
  // The others hear of the drop before PassMaster may announce a new master.
  Broadcast(room, PlayerInactive{c.actor}, c.id);
  PassMaster(room);
}

// The master keeps the role while it is active. Otherwise the first active member in join order
// gets it: with actor 1 as an inactive master, 2 inactive and 3 active, the role goes to 3. Call
// this after any change to who is present or active.
void Hub::PassMaster(Room& room) {
  Member* master = room.Find(room.master);
  if (master && !master->inactive) return;
  for (const Member& m : room.members)
    if (!m.inactive) {
      room.master = m.actor;
      Broadcast(room, MasterChanged{room.master});
      return;
    }
  // Nobody active: the role stays until someone is.
  if (!master && !room.members.empty()) room.master = room.members.front().actor;
}

void Hub::ExpireInactive(double now) {
  for (size_t i = 0; i < inactive_.size();) {
    auto it = clients_.find(inactive_[i]);
    // The client may have rejoined under a new id, been kicked or been turned away since it was
    // listed; such entries are just dropped. The last entry moves into the gap, so i stays put to
    // examine it next.
    if (it == clients_.end() || !it->second.inactive) {
      inactive_[i] = inactive_.back();
      inactive_.pop_back();
      continue;
    }
    // A client whose backlog overflowed cannot be restored by OnRejoin, so its place is given up
    // without waiting for the window to end.
    if (now - it->second.inactiveSince < config_.rejoinWindow && !it->second.backlogLost) {
      ++i;
      continue;
    }
    // Moved out before the erase because LeaveRoom still needs its room, actor and nickname.
    Client c = std::move(it->second);
    clients_.erase(it);
    inactive_[i] = inactive_.back();
    inactive_.pop_back();
    if (log_) log_->info("{} did not come back to room '{}' in time", c.nickname, c.room ? c.room->name : "");
    LeaveRoom(c);
  }
}

// Earlier strikes drain with the time passed before the new weight is added: 3 strikes, 4 seconds
// later at a drain of 0.5 per second, are 1, and a weight of 1 makes 2. Nobody is disconnected
// here; OnReceive compares the total once the handler has returned, so callers may go on using the
// client.
void Hub::Strike(Client& c, const char* why, double weight, DisconnectCause cause) {
  double now = clock_();
  c.strikes = std::max(0.0, c.strikes - (now - c.strikeTime) * config_.strikeDrainPerSecond) + weight;
  c.strikeTime = now;
  c.strikeCause = cause;
  if (log_) log_->debug("client {}: {}", c.id, why);
}

// Removes a client for good, with no inactive period. Its entry is erased before the link is
// closed, so an OnDisconnect for the same id finds nothing left to do.
void Hub::TurnAway(ClientId id, DisconnectCause cause) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  ++stats_.kicked;
  if (log_) log_->warn("client {} ({}) disconnected: {}", id, it->second.nickname, DisconnectCauseName(cause));
  Client c = std::move(it->second);
  clients_.erase(it);
  LeaveRoom(c);
  out_.Disconnect(id, cause);
}

void Hub::DropLaggards() {
  // TurnAway announces the departure to the room, and that send can add further laggards. The loop
  // therefore tests the list afresh each time and takes an id off before handling it.
  while (!laggards_.empty()) {
    ClientId id = laggards_.back();
    laggards_.pop_back();
    TurnAway(id, DisconnectCause::CannotKeepUp);
  }
}

// Lets Stamp write the sender and time straight into the caller's buffer instead of a copy, so the
// buffer's contents may have changed on return. writable_ is cleared afterwards so that no later
// Stamp takes the buffer for its own.
void Hub::OnReceiveInPlace(ClientId id, uint8_t channel, std::span<uint8_t> bytes) {
  writable_ = bytes;
  OnReceive(id, channel, bytes);
  writable_ = {};
}

void Hub::OnReceive(ClientId id, uint8_t channel, std::span<const uint8_t> bytes) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = it->second;
  ++stats_.received;
  // Counted before the checks below, so a refused message counts as arrived too. OnRoomAck and
  // OnRejoin report this number to the client.
  if (channel == kReliableChannel && c.room && bytes.size() >= 2 && CountedInRoom(bytes[1])) ++c.receivedInRoom;
  double now = clock_();
  // Bytes count as well as messages: a few large messages cost the room as
  // much as many small ones.
  if (!c.rate.Take(now) || !c.byteRate.Take(now, static_cast<double>(bytes.size()))) {
    // Over budget, the message is dropped undecoded. When the message budget refuses, the byte
    // budget is not asked, since the condition stops at the first refusal.
    ++stats_.dropped;
    Strike(c, "over the traffic rate", 1, DisconnectCause::TooMuchTraffic);
  } else if (bytes.size() > config_.limits.maxMessageBytes) {
    ++stats_.malformed;
    Strike(c, "message over the size limit");
  } else if (bytes.size() >= 1 && bytes[0] != kProtocolVersion) {
    // Another protocol version ends the connection at once, whatever the strike count. The erase
    // destroys `c`, so the function has to return here instead of reaching the strike check.
    if (log_) log_->info("client {} speaks protocol {}, turned away", id, bytes[0]);
    LeaveRoom(c);
    clients_.erase(it);
    out_.Disconnect(id, DisconnectCause::ProtocolMismatch);
    return;
  } else if (channel == kStreamChannel) {
    // The bulk of the traffic: only its header is read (type, sender, view);
    // the values go on as the owner wrote them, and a receiver drops what it
    // cannot decode.
    if (bytes.size() < kStreamHeaderBytes || bytes[1] != TypeOf<Stream>()) {
      ++stats_.malformed;
      Strike(c, "not a stream on the stream channel");
    } else if (!c.greeted) {
      Strike(c, "message before hello");
    } else if (!c.room) {
      ++stats_.dropped;  // sent before it heard it left: a race, not an offence
    } else {
      ForwardStream(c, ReadStreamView(bytes), bytes);
    }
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
  // The handler may have removed the client, so it is looked up again instead of using `c`. The
  // limit has to be exceeded: with strikesToDisconnect at 10, a client at exactly 10 stays.
  auto again = clients_.find(id);
  if (again != clients_.end() && again->second.strikes > config_.strikesToDisconnect)
    TurnAway(id, again->second.strikeCause);
  DropLaggards();
}

// The order of the tests is part of the rules: only a hello is accepted before the greeting, the
// messages up to the room check work without a room, and the handlers after it use c.room without
// testing it.
void Hub::Handle(Client& c, Message& m, std::span<const uint8_t> bytes) {
  if (auto* hello = std::get_if<Hello>(&m)) return OnHello(c, *hello);
  if (!c.greeted) return Strike(c, "message before hello");
  if (auto* ping = std::get_if<Ping>(&m)) {
    SendTo(c.id, Pong{ping->clientTime, ServerTime()});
    return;
  }
  if (auto* ack = std::get_if<RoomAck>(&m)) return OnRoomAck(c, *ack);
  if (auto* rejoin = std::get_if<RejoinRoom>(&m)) return OnRejoin(c, *rejoin);
  if (auto* ticket = std::get_if<Ticket>(&m)) {
    // A ticket serves the next create, join or random join only, which clears it whether or not it
    // succeeds. ticketed also keeps that request on this relay, so a client that was sent here is
    // not sent on again.
    c.ticketed = true;
    c.ticket = std::move(ticket->ticket);
    return;
  }

  if (std::holds_alternative<JoinLobby>(m)) {
    if (c.room) return;
    c.inLobby = true;
    // Starts watching the other relays' listing for this version. With 0 as the last version seen,
    // Tick marks the list dirty as soon as ListingVersion returns anything else.
    if (fleet_) fleetListings_.try_emplace(c.appVersion, 0);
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
    SendTo(c.id, RoomLeft{});
    return;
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
    c.nickname = Clip(std::move(nick->nickname), config_.maxNicknameBytes);
    if (Member* mem = c.room->Find(c.actor)) mem->nickname = c.nickname;
    // Encoded afresh instead of stamping the received bytes, because the name may have been
    // clipped.
    std::vector<uint8_t> out = Encode(SetNickname{c.actor, c.nickname});
    SendTo(Recipients(*c.room, c.id), out, kReliableChannel);
    return;
  }
  if (auto* inst = std::get_if<Instantiate>(&m)) return OnInstantiate(c, *inst, bytes);
  if (auto* destroy = std::get_if<Destroy>(&m)) return OnDestroy(c, *destroy, bytes);
  if (auto* transfer = std::get_if<TransferOwnership>(&m)) return OnTransfer(c, *transfer);
  if (auto* request = std::get_if<RequestOwnership>(&m)) return OnRequest(c, *request, bytes);
  if (auto* call = std::get_if<RemoteCall>(&m)) return OnRemoteCall(c, *call, bytes);
  if (auto* stream = std::get_if<Stream>(&m)) return OnStream(c, *stream, bytes);
  if (auto* kick = std::get_if<KickPlayer>(&m)) return OnKick(c, *kick);
  Strike(c, "relay-only message from a client");
}

// A repeated hello is ignored without a strike. The app version therefore stays fixed for the
// connection, and with it the set of rooms the client can find.
void Hub::OnHello(Client& c, Hello& m) {
  if (c.greeted) return;
  c.greeted = true;
  // Names go into messages the relay builds: kept within their caps.
  c.appVersion = Clip(std::move(m.appVersion), config_.maxAppVersionBytes);
  c.nickname = Clip(std::move(m.nickname), config_.maxNicknameBytes);
  SendTo(c.id, Welcome{ServerTime()});
}

// Only answers and counts the refusal; a caller that also wants a penalty calls Strike itself.
void Hub::Fail(Client& c, uint8_t op, FailCode code) {
  ++stats_.refused;
  SendTo(c.id, OpFailed{op, code, FailCodeName(code)});
}

// Works out the totals as they would be after the changes, without touching the room. An existing
// entry is first taken off and then added again at its new size, and a null value only takes it
// off. Replacing a 20-byte entry with a 35-byte one in a room of 100 bytes gives 115 with the
// count unchanged. After an early return the output values are incomplete.
FailCode Hub::CheckProperties(const Room& room, const Table& changes, size_t& count, size_t& bytes,
                              size_t& listed) const {
  count = room.properties.size();
  bytes = room.properties.bytes();
  listed = room.ListedBytes();
  for (const auto& [key, value] : changes) {
    if (key.size() > config_.maxKeyBytes) return FailCode::TooLarge;
    size_t before = 0;
    if (const std::string* old = room.properties.Find(key)) {
      before = Properties::EntryBytes(key, old->size());
      --count;
    }
    size_t after = 0;
    if (!value.isNull()) {
      after = Properties::EntryBytes(key, EncodeValue(value).size());
      if (after > config_.maxPropertyBytes) return FailCode::TooLarge;
      ++count;
    }
    bytes = bytes - before + after;
    if (room.IsListed(key)) listed = listed - before + after;
  }
  if (count > config_.limits.maxTableEntries) return FailCode::TooLarge;
  if (bytes > config_.maxRoomPropertyBytes || listed > config_.maxListedBytes) return FailCode::TooLarge;
  return FailCode::None;
}

// Adds a message to what late joiners receive, if both the room's and the sender's caps allow it.
// On false the client has already been told, and the caller must not forward the message, or
// present players would see something that late joiners never get.
bool Hub::Cache(Client& c, CacheEntry entry, uint8_t op) {
  Room& room = *c.room;
  const CacheUse& mine = room.cacheUseBy[c.actor];
  size_t size = entry.bytes.size();
  if (room.cacheUse.entries + 1 > config_.maxCacheEntriesPerRoom ||
      room.cacheUse.bytes + size > config_.maxCacheBytesPerRoom ||
      mine.entries + 1 > config_.maxCacheEntriesPerSender || mine.bytes + size > config_.maxCacheBytesPerSender) {
    ++stats_.dropped;
    Fail(c, op, FailCode::CacheFull);
    return false;
  }
  room.AddToCache(std::move(entry));
  return true;
}

// Each client outside a room counts as one place, and a room counts its declared size, or its
// members if they are more or no size was set. Two clients outside, a room of 8 holding 3 and an
// unlimited room holding 5 give 2 + 8 + 5 = 15.
size_t Hub::PlacesHeld() const {
  size_t places = 0;
  for (const auto& [id, c] : clients_) places += c.room == nullptr;
  for (const auto& [key, room] : rooms_)
    places += room->maxPlayers ? std::max<size_t>(room->maxPlayers, room->members.size()) : room->members.size();
  return places;
}

void Hub::OnCreate(Client& c, CreateRoom& m) {
  constexpr uint8_t op = TypeOf<CreateRoom>();
  // Taken before any check, so a request that fails uses up the ticket as well.
  bool ticketed = std::exchange(c.ticketed, false);
  c.ticket.clear();
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  if (m.name.size() > config_.maxRoomNameBytes || m.lobbyKeys.size() > config_.maxLobbyKeys)
    return Fail(c, op, FailCode::TooLarge);
  for (const std::string& key : m.lobbyKeys)
    if (key.size() > config_.maxKeyBytes) return Fail(c, op, FailCode::TooLarge);
  // A null value means removal in a property change, and a new room has nothing to remove.
  std::erase_if(m.properties, [](const auto& kv) { return kv.second.isNull(); });
  auto room = std::make_unique<Room>();
  // CheckProperties asks the room which keys are listed, so the keys have to be in place before
  // the call.
  room->lobbyKeys = std::move(m.lobbyKeys);
  size_t count, bytes, listed;
  if (CheckProperties(*room, m.properties, count, bytes, listed) != FailCode::None)
    return Fail(c, op, FailCode::TooLarge);
  // In a fleet the least loaded relay makes the room.
  if (fleet_ && !ticketed)
    if (std::optional<Elsewhere> where = fleet_->PlaceNewRoom(c.appVersion, m.maxPlayers ? m.maxPlayers : 1))
      return SendMove(c, *where);
  // Not a plain test: in a fleet, a name that turns out to be free is reserved by ClaimName in the
  // same step. The local lookup comes first, so a name already used here is never claimed.
  auto taken = [&](const std::string& n) {
    return FindRoom(c.appVersion, n) || (fleet_ && !fleet_->ClaimName(c.appVersion, n));
  };
  std::string name = m.name;
  if (name.empty()) {
    // The counter only moves forward, so a generated name that is already in use is stepped over.
    do name = "room-" + std::to_string(++generatedNames_);
    while (taken(name));
  } else if (taken(name)) {
    return Fail(c, op, FailCode::NameTaken);
  }
  room->appVersion = c.appVersion;
  room->name = name;
  room->password = m.password;
  room->maxPlayers = m.maxPlayers;
  // maxPlayers keeps what was asked for, which clients see and random join compares, while
  // capacity is the limit after the relay's own cap. With maxRoomPlayers at 50, asking for 0 gives
  // 50, 8 gives 8 and 100 gives 50.
  room->capacity = m.maxPlayers == 0 ? config_.maxRoomPlayers : std::min<size_t>(m.maxPlayers, config_.maxRoomPlayers);
  room->open = m.open;
  room->visible = m.visible;
  room->passwordTries = TokenBucket(config_.roomPasswordTriesPerSecond, config_.roomPasswordTryBurst);
  room->passwordTries.Take(clock_(), 0);
  for (const auto& [key, value] : m.properties) room->properties.Set(key, EncodeValue(value));
  // The reference outlives the move into rooms_, because only the pointer moves and the Room stays
  // where it was allocated.
  Room& r = *room;
  roomOrder_.push_back(&r);
  rooms_.emplace(RoomKey(c.appVersion, name), std::move(room));
  if (fleet_) {
    Publish(r);
    fleet_->TakePlace(r, "");
  }
  if (log_)
    log_->info("room '{}' created by {} ({}), {} places{}", name, c.nickname, c.appVersion, m.maxPlayers,
               r.password.empty() ? "" : ", password");
  EnterRoom(c, r, true);
}

void Hub::OnJoin(Client& c, JoinRoom& m) {
  constexpr uint8_t op = TypeOf<JoinRoom>();
  bool ticketed = std::exchange(c.ticketed, false);
  // The claim behind the ticket is tried first when a place is taken below; if that fails, the
  // client may still get a free place like anyone else.
  std::string ticket = std::exchange(c.ticket, {});
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  Room* room = FindRoom(c.appVersion, m.name);
  if (!room && fleet_ && !ticketed) {
    // Only a client without a ticket is sent to another relay. If no place comes back but found is
    // set, the room exists there and is full, which gets a different answer from a name nobody
    // knows.
    bool found = false;
    if (std::optional<Elsewhere> where = fleet_->ClaimRemote(c.appVersion, m.name, found)) return SendMove(c, *where);
    if (found) return Fail(c, op, FailCode::RoomFull);
  }
  if (!room) return Fail(c, op, FailCode::RoomNotFound);
  if (!room->open) return Fail(c, op, FailCode::RoomClosed);
  // The set holds connection ids, and OnRejoin adds the new id of a kicked player who reconnects.
  if (room->kicked.count(c.id)) return Fail(c, op, FailCode::Kicked);
  if (room->full()) return Fail(c, op, FailCode::RoomFull);
  if (!room->password.empty()) {
    // Guessing is slowed per connection and per room, before the password
    // is even compared.
    double now = clock_();
    // Has only looks at the budgets; the tries are charged below, when the password turns out
    // wrong. A correct password costs nothing, but it too is refused while either budget is empty.
    if (!c.passwordTries.Has(now) || !room->passwordTries.Has(now)) {
      Strike(c, "password tries too fast");
      return Fail(c, op, FailCode::TooManyAttempts);
    }
    if (room->password != m.password) {
      c.passwordTries.Take(now);
      room->passwordTries.Take(now);
      if (log_) log_->info("{} gave a wrong password for room '{}'", c.nickname, room->name);
      Strike(c, "wrong password", config_.passwordStrike);
      return Fail(c, op, FailCode::WrongPassword);
    }
  }
  // The last places may be claimed by clients on their way from other relays.
  if (fleet_ && !fleet_->TakePlace(*room, ticket) && (ticket.empty() || !fleet_->TakePlace(*room, "")))
    return Fail(c, op, FailCode::RoomFull);
  EnterRoom(c, *room, false);
}

void Hub::OnJoinRandom(Client& c, JoinRandom& m) {
  constexpr uint8_t op = TypeOf<JoinRandom>();
  bool ticketed = std::exchange(c.ticketed, false);
  std::string ticket = std::exchange(c.ticket, {});
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  RandomQuery query;
  // Encoded once here, since Matches compares bytes and the fleet is given the same query.
  for (const auto& [key, value] : m.expected) query.expected.emplace_back(key, EncodeValue(value));
  query.maxPlayers = m.maxPlayers;
  // A client sent here holds a place in one room: that room first.
  for (int pass = ticket.empty() ? 1 : 0; pass < 2; ++pass) {
    // Rooms are tried in creation order, so the oldest one that fits fills up first.
    for (Room* room : roomOrder_) {
      if (room->appVersion != c.appVersion || !room->open || !room->visible || room->full()) continue;
      // Rooms with a password are left out, as a random join has none to offer.
      if (!room->password.empty() || room->kicked.count(c.id)) continue;
      if (m.maxPlayers != 0 && room->maxPlayers != m.maxPlayers) continue;
      if (!Matches(*room, query.expected)) continue;
      // Comes last because it reserves a place; done before the other tests, it would hold places
      // in rooms the client then does not enter. In pass 0 only the room the ticket belongs to
      // should accept it, and in pass 1 the empty ticket asks for any free place.
      if (fleet_ && !fleet_->TakePlace(*room, pass == 0 ? ticket : std::string())) continue;
      return EnterRoom(c, *room, false);
    }
  }
  if (fleet_ && !ticketed)
    if (std::optional<Elsewhere> where = fleet_->ClaimRandom(c.appVersion, query)) return SendMove(c, *where);
  Fail(c, op, FailCode::NoMatchFound);
}

void Hub::EnterRoom(Client& c, Room& room, bool created) {
  // Only read here; the number is used up further down once the welcome is known to fit, so a join
  // refused for size leaves no gap.
  int32_t actor = room.nextActor;
  RoomJoined joined;
  joined.name = room.name;
  joined.maxPlayers = room.maxPlayers;
  joined.open = room.open;
  joined.visible = room.visible;
  joined.created = created;
  joined.actor = actor;
  // In an empty room the joiner is its own master, matching what is set when it becomes a member
  // below.
  joined.master = room.members.empty() ? actor : room.master;
  for (const Member& mem : room.members) joined.players.push_back({mem.actor, mem.nickname});
  joined.players.push_back({actor, c.nickname});
  joined.properties = room.properties.ToTable();
  joined.lobbyKeys = room.lobbyKeys;
  std::vector<uint8_t> welcome = Encode(joined);
  if (welcome.size() > config_.limits.maxMessageBytes) {
    // The caps keep this from happening; should they not, the join fails
    // rather than leaving the joiner in a room it knows nothing of.
    if (log_) log_->error("room '{}' welcome of {} bytes is over the message size", room.name, welcome.size());
    // The joiner has not been added yet, so an empty room here is one just created for it and goes
    // away again. Otherwise the listing is published anew, as the caller may already have taken a
    // place in the fleet.
    if (room.members.empty())
      RemoveRoom(room);
    else if (fleet_)
      Publish(room);
    return Fail(c, created ? TypeOf<CreateRoom>() : TypeOf<JoinRoom>(), FailCode::TooLarge);
  }
  c.inLobby = false;
  c.secret = MakeSecret();
  // Sent while c.room is still null, so SendTo neither counts it nor keeps it in the backlog.
  // OnRejoin later demands this secret before handing over the actor.
  SendTo(c.id, JoinSecret{c.secret});
  // SendTo counts and keeps room messages only for a client that has a room, so the room is set
  // and the counters are cleared before the welcome goes out.
  c.room = &room;
  c.sentInRoom = c.receivedInRoom = 0;
  c.backlog.clear();
  c.backlogBytes = 0;
  c.backlogLost = false;
  c.actor = room.nextActor++;
  if (room.members.empty()) room.master = c.actor;
  room.members.push_back({c.actor, c.id, c.nickname});
  room.ListingChanged();
  if (log_) log_->info("{} joined room '{}' as actor {}", c.nickname, room.name, c.actor);
  ClientId self[] = {c.id};
  // Late joiners get the cached messages in the order they were sent, then
  // the ownership changes made since. The cache caps bound what this is.
  bool sent = SendTo(self, welcome, kReliableChannel);
  for (size_t i = 0; sent && i < room.cache.size(); ++i) sent = SendTo(self, room.cache[i].bytes, kReliableChannel);
  for (const TransferOwnership& t : room.OwnershipChanges())
    if (sent) sent = SendTo(c.id, t);
  if (!sent) {
    // A joiner that missed part of the room leaves it before anyone hears
    // of it, and is turned away (DropLaggards).
    std::erase_if(room.members, [&](const Member& mem) { return mem.client == c.id; });
    // With no room set, the TurnAway that follows has nothing to leave, so the others get no
    // PlayerLeft for a player they never saw enter.
    c.room = nullptr;
    c.actor = 0;
    if (room.members.empty())
      RemoveRoom(room);
    else if (fleet_)
      Publish(room);
    return;
  }

  // Sent only after the joiner has been given the whole room. The joiner is left out, since its
  // own RoomJoined already lists it.
  Broadcast(room, PlayerEntered{{c.actor, c.nickname}}, c.id);
  MarkListDirty(room.appVersion);
  if (fleet_) Publish(room);
}

// Takes the client out of its room but leaves its entry in clients_ to the caller. It also sends
// the client nothing: callers whose client stays connected send RoomLeft themselves. Without a
// room it does nothing.
void Hub::LeaveRoom(Client& c) {
  Room* room = c.room;
  if (!room) return;
  int32_t actor = c.actor;
  // Detached here and taken out of the members before anything is broadcast, so the client does
  // not receive its own departure.
  c.room = nullptr;
  c.actor = 0;
  c.backlog.clear();
  c.backlogBytes = 0;
  c.secret.clear();
  c.inactive = false;
  std::erase_if(room->members, [&](const Member& m) { return m.actor == actor; });
  if (log_) log_->info("{} left room '{}' (actor {})", c.nickname, room->name, actor);
  // RemoveRoom destroys the Room, so nothing after this call may touch it.
  if (room->members.empty()) return RemoveRoom(*room);
  room->ListingChanged();
  room->RemoveActor(actor);
  Broadcast(*room, PlayerLeft{actor});
  if (room->master == actor) room->master = 0;
  // Comes after PlayerLeft, so the others learn of the departure before the new master.
  PassMaster(*room);
  MarkListDirty(room->appVersion);
  if (fleet_) Publish(*room);
}

void Hub::RemoveRoom(Room& room) {
  if (log_) log_->info("room '{}' removed", room.name);
  MarkListDirty(room.appVersion);
  if (fleet_) fleet_->Remove(room);
  std::erase(roomOrder_, &room);
  // rooms_ owns the Room, so this comes last: the listing, the fleet and roomOrder_ all still need
  // it, and `room` dangles afterwards.
  rooms_.erase(RoomKey(room.appVersion, room.name));
}

Room* Hub::FindRoom(const std::string& version, const std::string& name) {
  auto it = rooms_.find(RoomKey(version, name));
  return it == rooms_.end() ? nullptr : it->second.get();
}

void Hub::MarkListDirty(const std::string& version) { dirtyLists_.insert(version); }

void Hub::Tick() {
  double now = clock_();
  // The oldest connections are in front. Those that greeted in time are simply dropped from the
  // queue here; only the silent ones are turned away.
  while (!ungreeted_.empty() && now - ungreeted_.front().first >= config_.helloTimeout) {
    ClientId id = ungreeted_.front().second;
    ungreeted_.pop_front();
    auto it = clients_.find(id);
    if (it != clients_.end() && !it->second.greeted) TurnAway(id, DisconnectCause::NoHello);
  }
  CarryOutKicks(now);
  ExpireInactive(now);
  // The departures above are broadcast, and those sends may have left new laggards.
  DropLaggards();
  if (fleet_) {
    fleet_->Tick(now);
    // New rooms go where the fewest places are held: a change is told soon.
    if (now - lastLoadCheck_ >= 0.1) {
      // The count is taken at most ten times a second. It is sent when it differs from the last
      // one sent, and once a second even when it does not.
      lastLoadCheck_ = now;
      size_t places = PlacesHeld();
      if (places != lastLoadSent_ || now - lastLoad_ >= 1) {
        lastLoad_ = now;
        lastLoadSent_ = places;
        fleet_->SetLoad(places);
      }
    }
  }
  // Changes made within the interval collect in dirtyLists_ and go out as one list per version.
  if (now - lastListPush_ < config_.roomListInterval) return;
  // Rooms of the other relays change too: their lobby clients hear of it.
  if (fleet_)
    for (auto& [version, seen] : fleetListings_) {
      uint64_t v = fleet_->ListingVersion(version);
      if (v != seen) {
        seen = v;
        MarkListDirty(version);
      }
    }
  // Returns without touching lastListPush_, so after a quiet spell the first change goes out on
  // the next Tick.
  if (dirtyLists_.empty()) return;
  lastListPush_ = now;
  auto versions = std::move(dirtyLists_);
  dirtyLists_.clear();
  for (const std::string& v : versions) SendRoomList(v, nullptr);
  DropLaggards();
}

// With `only` set, that one client gets the list, as when it enters the lobby; otherwise every
// lobby client of the version does.
void Hub::SendRoomList(const std::string& version, Client* only) {
  recipients_.clear();
  if (only) {
    recipients_.push_back(only->id);
  } else {
    for (auto& [id, c] : clients_)
      if (c.inLobby && c.appVersion == version) recipients_.push_back(id);
  }
  if (recipients_.empty()) return;
  // recipients_ is shared scratch space that Recipients refills, so the ids are moved to a local
  // before sending begins.
  std::vector<ClientId> to = std::move(recipients_);
  recipients_.clear();
  // Pages as full as the clients' message size allows; the caps on names
  // and listed properties keep any one room well inside a page.
  std::vector<std::vector<const std::vector<uint8_t>*>> pages(1);
  // There is one page from the start, so a version without rooms still gets an empty list, which
  // clears what the clients showed before.
  size_t used = kRoomListPageOverhead;
  for (Room* room : roomOrder_) {
    if (room->appVersion != version || !room->visible) continue;
    const std::vector<uint8_t>& info = room->InfoBytes();
    // With a limit of 1000 and an overhead of 20, entries of 600 and 500 bytes need two pages, as
    // 620 + 500 is over. The test for a page with content keeps an empty page from being left
    // behind.
    if (used + info.size() > config_.limits.maxMessageBytes && !pages.back().empty()) {
      pages.emplace_back();
      used = kRoomListPageOverhead;
    }
    pages.back().push_back(&info);
    used += info.size();
  }
  if (fleet_) {
    otherRooms_.clear();
    // The pages keep pointers into otherRooms_, so it must not change until the pages are encoded
    // below.
    fleet_->AppendOthers(version, otherRooms_);
    for (const std::vector<uint8_t>& info : otherRooms_) {
      if (used + info.size() > config_.limits.maxMessageBytes && !pages.back().empty()) {
        pages.emplace_back();
        used = kRoomListPageOverhead;
      }
      pages.back().push_back(&info);
      used += info.size();
    }
  }
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < pages.size(); ++i) {
    // Every page carries its index and the page count, so the receiver can tell when it has the
    // whole list.
    EncodeRoomListPage(static_cast<int32_t>(i), static_cast<int32_t>(pages.size()), pages[i], bytes);
    SendTo(to, bytes, kReliableChannel);
  }
}

void Hub::OnSetProperties(Client& c, SetProperties& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  FailCode refusal = FailCode::None;
  // What the lobby lists steers matchmaking and the match clock: only the
  // master client writes it (lobby clients cannot check who did).
  if (room.master != c.actor)
    for (const auto& [key, value] : m.properties)
      if (room.IsListed(key) || key == "starttime") refusal = FailCode::NotAllowed;
  size_t count, total, listed;
  // A change is applied whole or not at all: one key that is not allowed, or one total over its
  // cap, refuses every key in the message.
  if (refusal == FailCode::None) refusal = CheckProperties(room, m.properties, count, total, listed);
  if (refusal != FailCode::None) {
    ++stats_.dropped;
    Strike(c, "room property change refused");
    Fail(c, TypeOf<SetProperties>(), refusal);
    // The sender applied its change at once: put its copy back.
    SetProperties undo;
    for (const auto& [key, value] : m.properties) {
      const std::string* have = room.properties.Find(key);
      // A key the room does not have goes back as null, which removes it from the sender's copy.
      undo.properties[key] = have ? room.properties.ToTable()[key] : Value();
    }
    SendTo(c.id, undo);
    return;
  }
  bool listing = false;
  for (auto& [key, value] : m.properties) {
    listing = listing || room.IsListed(key);
    room.properties.Set(key, value.isNull() ? std::string() : EncodeValue(value));
  }
  if (listing) {
    room.ListingChanged();
    MarkListDirty(room.appVersion);
    if (fleet_) Publish(room);
  }
  // Back to the sender too: everyone applies changes in the relay's order.
  SendTo(Recipients(room, 0), Stamp(bytes, c.actor), kReliableChannel);
}

void Hub::OnInstantiate(Client& c, Instantiate& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  bool ok = !m.viewIds.empty() && m.viewIds.size() <= config_.maxViewsPerInstantiate &&
            (!m.roomObject || room.master == c.actor);
  for (size_t i = 0; ok && i < m.viewIds.size(); ++i) {
    int32_t v = m.viewIds[i];
    // An actor may only use ids from its own block, each unused so far and named once. If
    // kViewIdsPerActor were 1000, actor 3 could use 3001 to 3999: 3000 has remainder 0 and 4001
    // belongs to actor 4.
    ok = v / kViewIdsPerActor == c.actor && v % kViewIdsPerActor != 0 && !room.views.count(v) &&
         std::count(m.viewIds.begin(), m.viewIds.end(), v) == 1;
  }
  if (!ok) {
    ++stats_.dropped;
    return Strike(c, "instantiation with views it may not use");
  }
  std::span<const uint8_t> out = Stamp(bytes, c.actor);
  // Caching comes first: if it is refused, no views are recorded and nobody is sent the object.
  if (!Cache(c, {c.actor, m.viewIds, true, m.roomObject, {out.begin(), out.end()}}, TypeOf<Instantiate>())) return;
  // A room object is recorded with owner 0, which leaves it to whoever is master, while the
  // creator is kept in either case. Each view also notes the first id, which stands for the whole
  // object.
  for (int32_t v : m.viewIds)
    room.views[v] = ViewRecord{m.roomObject ? 0 : c.actor, c.actor, m.viewIds.front(), m.ownership, m.roomObject};
  SendTo(Recipients(room, c.id), room.cache.back().bytes, kReliableChannel);
}

void Hub::OnDestroy(Client& c, Destroy& m, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  // Only the view's current controller may destroy it. Others are dropped without a strike, as
  // control may have changed while the message was on its way.
  if (!room.ViewExists(m.viewId) || room.ControllerOf(m.viewId) != c.actor) {
    ++stats_.dropped;
    return;
  }
  std::span<const uint8_t> out = Stamp(bytes, c.actor);
  // A scene view comes with the scene and not from a cached instantiation, so late joiners have to
  // be told that it is gone. Its earlier cached messages have no use any more and make way for
  // this one.
  if (Room::IsSceneView(m.viewId)) {
    room.sceneOwners.erase(m.viewId);
    std::erase_if(room.cache, [&](const CacheEntry& e) { return e.views.size() == 1 && e.views[0] == m.viewId; });
    // The entries were erased directly from the cache, so the totals that Cache checks have to be
    // counted again.
    room.RecountCache();
    // Kept for late joiners without counting against the sender: the
    // erased entries made room for it.
    room.AddToCache({c.actor, {m.viewId}, false, true, {out.begin(), out.end()}});
  } else {
    room.RemoveObject(m.viewId);
  }
  SendTo(Recipients(room, c.id), out, kReliableChannel);
}

// Sets the owner and then tells everyone, the old and new owners included, so that all peers apply
// handovers in the relay's order.
void Hub::TransferNow(Room& room, int32_t viewId, int32_t newOwner, int32_t by) {
  room.SetOwner(viewId, newOwner);
  Broadcast(room, TransferOwnership{by, viewId, newOwner});
}

void Hub::OnTransfer(Client& c, TransferOwnership& m) {
  Room& room = *c.room;
  // A takeover view is taken by the one asking, never handed to a third.
  bool allowed =
      room.ViewExists(m.viewId) && (room.ControllerOf(m.viewId) == c.actor ||
                                    (room.OptionOf(m.viewId) == OwnershipOption::Takeover && m.newOwner == c.actor));
  // A new owner of 0 is accepted without a lookup, as it hands the view to the master client; any
  // other has to be a member of the room.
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
      // Only the current controller hears of the request. It grants it by sending
      // TransferOwnership, which OnTransfer accepts from a controller; until then nothing changes.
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
  // Stamped before caching, so late joiners receive the call with its true sender. A buffered call
  // the cache refuses is not delivered to those present either.
  std::span<const uint8_t> out = Stamp(bytes, c.actor);
  if (IsBuffered(m.target) &&
      !Cache(c, {c.actor, {m.viewId}, false, false, {out.begin(), out.end()}}, TypeOf<RemoteCall>()))
    return;
  switch (m.target) {
    case Target::MasterClient:
      // A master calling itself is sent nothing.
      if (room.master != c.actor)
        if (Member* master = room.Find(room.master)) {
          ClientId to[] = {master->client};
          SendTo(to, out, kReliableChannel);
        }
      return;
    case Target::AllViaServer:
    // The caller is included, so it receives the call in the same order as the others; the default
    // case leaves the caller out.
    case Target::AllViaServerBuffered: SendTo(Recipients(room, 0), out, kReliableChannel); return;
    default: SendTo(Recipients(room, c.id), out, kReliableChannel); return;
  }
}

void Hub::OnStream(Client& c, Stream& m, std::span<const uint8_t> bytes) { ForwardStream(c, m.viewId, bytes); }

void Hub::ForwardStream(Client& c, int32_t viewId, std::span<const uint8_t> bytes) {
  Room& room = *c.room;
  // A stream from the previous owner may still be on its way after a
  // handover: dropped without a strike.
  if (!room.ViewExists(viewId) || room.ControllerOf(viewId) != c.actor) {
    ++stats_.dropped;
    return;
  }
  // Inactive members are left out, because streams are not kept in a backlog for their return.
  SendTo(Recipients(room, c.id, false), Stamp(bytes, c.actor), kStreamChannel);
}

void Hub::OnKick(Client& c, KickPlayer& m) {
  Room& room = *c.room;
  Member* target = room.Find(m.actor);
  if (room.master != c.actor || !target || m.actor == c.actor) {
    ++stats_.dropped;
    return Fail(c, TypeOf<KickPlayer>(), FailCode::NotAllowed);
  }
  if (log_) log_->info("{} kicks actor {} from room '{}'", c.nickname, m.actor, room.name);
  // The player is barred from joining again at once, but leaves only after kickDelay. The pending
  // kick names the room by key and not by pointer, since the room may be gone by then.
  room.kicked.insert(target->client);
  kicks_.push_back({clock_() + config_.kickDelay, target->client, RoomKey(room.appVersion, room.name), m.actor});
}

void Hub::CarryOutKicks(double now) {
  for (size_t i = 0; i < kicks_.size();) {
    if (kicks_[i].at > now) {
      ++i;
      continue;
    }
    // Copied out and erased before it is carried out; i stays put, because the next entry has
    // moved into its slot.
    PendingKick k = std::move(kicks_[i]);
    kicks_.erase(kicks_.begin() + static_cast<std::ptrdiff_t>(i));
    auto it = clients_.find(k.client);
    auto room = rooms_.find(k.room);
    if (it == clients_.end() || room == rooms_.end()) continue;
    Client& c = it->second;
    // Comparing the actor as well catches a player who left and came back under a new number.
    if (c.room != room->second.get() || c.actor != k.actor) continue;  // it left by itself
    LeaveRoom(c);
    Fail(c, TypeOf<KickPlayer>(), FailCode::Kicked);
    SendTo(c.id, RoomLeft{});
  }
}

// Overwrites the sender field, whatever the client put there, and the time for types that have
// one. It writes in place only when given exactly the buffer from OnReceiveInPlace and otherwise
// into scratch_, which the next such call reuses, so the result has to be sent or copied before
// then.
std::span<const uint8_t> Hub::Stamp(std::span<const uint8_t> bytes, int32_t sender) {
  std::span<uint8_t> out;
  if (bytes.data() == writable_.data() && bytes.size() == writable_.size()) {
    out = writable_;
  } else {
    scratch_.assign(bytes.begin(), bytes.end());
    out = scratch_;
  }
  StampSender(out, sender);
  if (HasTimeStamp(out[1])) StampTime(out, ServerTime());
  return out;
}

// The result points into recipients_ and holds only until the next call. Callers pass 0 for
// `except` to leave nobody out.
std::span<const ClientId> Hub::Recipients(const Room& room, ClientId except, bool inactive) {
  recipients_.clear();
  for (const Member& m : room.members)
    if (m.client != except && (inactive || !m.inactive)) recipients_.push_back(m.client);
  return recipients_;
}

bool Hub::Broadcast(Room& room, const Message& m, ClientId except) {
  std::vector<uint8_t> bytes = Encode(m);
  return SendTo(Recipients(room, except), bytes, kReliableChannel);
}

bool Hub::SendTo(ClientId to, const Message& m, uint8_t channel) {
  std::vector<uint8_t> bytes = Encode(m);
  ClientId list[] = {to};
  return SendTo(list, bytes, channel);
}

// Returns false when the message was too large or any recipient could not be sent it. Nothing is
// removed here, so callers may keep their references to clients and rooms.
bool Hub::SendTo(std::span<const ClientId> to, std::span<const uint8_t> bytes, uint8_t channel) {
  if (to.empty()) return true;
  if (bytes.size() > config_.limits.maxMessageBytes) {
    stats_.unsent += to.size();
    if (log_) log_->error("{} of {} bytes is over the message size: not sent", MessageName(bytes[1]), bytes.size());
    return false;
  }
  failed_.clear();
  if (channel != kStreamChannel && CountedInRoom(bytes[1])) {
    // Room messages are counted and kept for each player until it
    // acknowledges them, so that a rejoin resumes where its link dropped;
    // an inactive player's wait there for its return.
    std::shared_ptr<const std::vector<uint8_t>> kept;
    sendable_.clear();
    for (ClientId id : to) {
      auto it = clients_.find(id);
      if (it != clients_.end() && it->second.room) {
        Client& c = it->second;
        ++c.sentInRoom;
        if (!c.backlogLost) {
          // One copy of the bytes is shared by the backlogs of all recipients and made only when
          // the first one needs it.
          if (!kept) kept = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
          c.backlog.push_back(kept);
          c.backlogBytes += bytes.size();
          if (c.backlogBytes > config_.maxBacklogBytes) {
            // Past the cap the whole backlog goes, since a gap would make it useless for a rejoin.
            // A connected client carries on as before, but its next dropped link cannot be
            // resumed.
            c.backlog.clear();
            c.backlogBytes = 0;
            c.backlogLost = true;
          }
        }
        // An inactive client has no link to send to; the message waits in its backlog.
        if (c.inactive) continue;
      }
      sendable_.push_back(id);
    }
    to = sendable_;
    if (to.empty()) return true;
  }
  out_.Send(to, channel, bytes, failed_);
  stats_.delivered += to.size() - failed_.size();
  stats_.unsent += failed_.size();
  // Streams may be lost anyway; a reliable message a client missed leaves
  // it out of step with its room.
  if (channel != kStreamChannel)
    for (ClientId id : failed_)
      if (std::find(laggards_.begin(), laggards_.end(), id) == laggards_.end()) laggards_.push_back(id);
  return failed_.empty();
}

}  // namespace roost::relay

namespace roost::relay {

// Repeats messages that were counted when first sent. SendTo would raise sentInRoom and add them
// to the backlog a second time.
bool Hub::SendUncounted(ClientId to, std::span<const uint8_t> bytes) {
  failed_.clear();
  ClientId list[] = {to};
  out_.Send(list, kReliableChannel, bytes, failed_);
  stats_.delivered += 1 - failed_.size();
  stats_.unsent += failed_.size();
  for (ClientId id : failed_)
    if (std::find(laggards_.begin(), laggards_.end(), id) == laggards_.end()) laggards_.push_back(id);
  return failed_.empty();
}

void Hub::OnRoomAck(Client& c, const RoomAck& m) {
  if (!c.room) return;
  // With 10 messages sent and 3 kept, the oldest kept one is number 8. An acknowledgement of 9
  // drops 8 and 9 and keeps 10, and one of 7 or less drops nothing.
  int32_t first = c.sentInRoom - static_cast<int32_t>(c.backlog.size()) + 1;  // the oldest kept message
  for (int32_t n = first; n <= m.received && !c.backlog.empty(); ++n) {
    c.backlogBytes -= c.backlog.front()->size();
    c.backlog.pop_front();
  }
  SendTo(c.id, RoomAck{c.receivedInRoom});
}

void Hub::OnRejoin(Client& c, RejoinRoom& m) {
  constexpr uint8_t op = TypeOf<RejoinRoom>();
  if (c.room) return Fail(c, op, FailCode::InvalidRequest);
  Room* room = FindRoom(c.appVersion, m.name);
  if (!room) return Fail(c, op, FailCode::RoomNotFound);
  Member* mem = room->Find(m.actor);
  auto old = mem ? clients_.find(mem->client) : clients_.end();
  if (old == clients_.end() || old->second.room != room || old->second.id == c.id)
    return Fail(c, op, FailCode::NotAllowed);
  Client& o = old->second;
  if (o.secret.empty() || !SameSecret(o.secret, m.secret)) {
    if (log_) log_->info("client {} tried to take actor {} of room '{}' without its secret", c.id, m.actor, room->name);
    Strike(c, "rejoin without the secret", config_.passwordStrike);
    return Fail(c, op, FailCode::NotAllowed);
  }
  // Only what the client is missing can be sent again.
  int32_t first = o.sentInRoom - static_cast<int32_t>(o.backlog.size());
  if (o.backlogLost || m.received < first || m.received > o.sentInRoom) {
    if (log_) log_->info("actor {} of room '{}' cannot be restored", m.actor, room->name);
    return Fail(c, op, FailCode::NotAllowed);
  }
  // The old connection may not have been noticed as dropped yet: this one
  // takes its place.
  bool wasInactive = o.inactive;
  if (!wasInactive) out_.Disconnect(o.id, DisconnectCause::Timeout);
  ClientId oldId = o.id;
  // Only the room state moves over; the new connection keeps its own traffic budgets and strikes.
  c.room = room;
  c.actor = o.actor;
  c.nickname = o.nickname;
  c.secret = std::move(o.secret);
  c.sentInRoom = o.sentInRoom;
  c.receivedInRoom = o.receivedInRoom;
  c.backlog = std::move(o.backlog);
  c.backlogBytes = o.backlogBytes;
  // `o` dangles from here on, which is why oldId and wasInactive were copied before.
  clients_.erase(old);
  std::erase(inactive_, oldId);
  mem->client = c.id;
  mem->inactive = false;
  // Pending kicks and the bar on joining are tied to connection ids, so both are carried over to
  // the new one; reconnecting does not cancel a kick.
  for (PendingKick& k : kicks_)
    if (k.client == oldId) k.client = c.id;
  if (room->kicked.count(oldId)) room->kicked.insert(c.id);
  ++stats_.rejoined;
  if (log_) log_->info("{} is back in room '{}' as actor {}", c.nickname, room->name, c.actor);

  // Goes out before the kept messages and tells the client how many of its own room messages have
  // arrived.
  SendTo(c.id, RoomRejoined{c.actor, c.receivedInRoom});
  // What the client already has is dropped and the rest sent again. With 7 as the base and 8
  // received, message 8 goes and 9 and 10 are repeated; they stay in the backlog until
  // acknowledged.
  for (int32_t n = first + 1; n <= m.received && !c.backlog.empty(); ++n) {
    c.backlogBytes -= c.backlog.front()->size();
    c.backlog.pop_front();
  }
  for (const auto& kept : c.backlog)
    if (!SendUncounted(c.id, *kept)) return;
  // The others saw the player go inactive only if the relay noticed.
  if (wasInactive) Broadcast(*room, PlayerReturned{c.actor}, c.id);
  // If everyone was inactive, the returning player is now the only active one and takes over from
  // a master still away.
  PassMaster(*room);
}

}  // namespace roost::relay

namespace roost::relay {

// Only tells the client where to go; its connection here stays open and its state is unchanged.
void Hub::SendMove(Client& c, const Elsewhere& where) {
  if (log_) log_->debug("client {} sent on to {}:{}", c.id, where.host, where.port);
  SendTo(c.id, MoveToRelay{where.host, where.port, where.ticket});
}

// Needs a fleet: callers test fleet_ first.
void Hub::Publish(Room& room) { fleet_->Publish(room); }

}  // namespace roost::relay
