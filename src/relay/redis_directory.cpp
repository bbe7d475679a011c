/*
 * Keeps a room directory that several relays share in a Redis server. Hosts and rooms are hashes
 * that expire unless refreshed; sorted sets hold room order and claimed places, and counters give
 * ids and listing versions. The directory operations take mutex_ and share one blocking
 * connection, while helpers such as ConnectLocked, PublishLocked, Command and Lost expect it to be
 * held already. Checks that must not interleave with other relays run as Lua scripts. ownHosts_
 * and ownRooms_ mirror what this process registered, so that a reconnect or Refresh can write back
 * what the server lost.
 */
#include "relay/redis_directory.h"

#include <chrono>
#include <cstring>

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

#include "platform/net/wire/message.h"

namespace roost::relay {

namespace {
// Monotonic seconds, useful only for differences, so changes to the wall clock do not disturb the
// reconnect interval.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// The sweep script gets this prefix as an argument and builds room, rooms, listing and host keys
// by itself, so a changed key layout must be changed there too.
const std::string kPrefix = "roost:";
std::string HostKey(uint32_t id) { return kPrefix + "host:" + std::to_string(id); }
// Places of the rooms sent to a relay lately; gone kPlacingSeconds after the last.
std::string PlacingKey(uint32_t id) { return kPrefix + "placing:" + std::to_string(id); }
std::string RoomKey(const std::string& v, const std::string& n) { return kPrefix + "room:" + v + ":" + n; }
std::string ClaimsKey(const std::string& v, const std::string& n) { return kPrefix + "claims:" + v + ":" + n; }
std::string OrderKey(const std::string& v) { return kPrefix + "rooms:" + v; }
std::string ListingKey(const std::string& v) { return kPrefix + "listing:" + v; }

// Listed properties as one value: length-prefixed keys and values.
std::string PackListed(const std::vector<std::pair<std::string, std::string>>& listed) {
  // Each string is a 4-byte length in the machine's byte order, then its bytes: the pair "a", "xy"
  // takes 4 + 1 + 4 + 2 = 11 bytes. Values may therefore contain any byte.
  std::string out;
  auto put = [&](const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += s;
  };
  for (const auto& [k, v] : listed) put(k), put(v);
  return out;
}
// What another relay (or anyone who can write to the server) stored is
// outside input: read within its bounds.
std::vector<std::pair<std::string, std::string>> UnpackListed(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  auto get = [&](std::string& into) {
    uint32_t n = 0;
    // `at` never passes the end, so the subtraction cannot wrap. Comparing n with what remains
    // also avoids an overflow in at + n.
    if (s.size() - at < 4) return false;
    std::memcpy(&n, s.data() + at, 4);
    at += 4;
    if (s.size() - at < n) return false;
    into.assign(s, at, n);
    at += n;
    return true;
  };
  while (at < s.size()) {
    std::pair<std::string, std::string> kv;
    // A cut-off pair ends the reading; the whole pairs before it are kept.
    if (!get(kv.first) || !get(kv.second)) break;
    out.push_back(std::move(kv));
  }
  return out;
}

// A place for a client on its way: only while players and live claims
// leave one free.
const char* kClaimPlace = R"(
local cap = tonumber(redis.call('HGET', KEYS[1], 'capacity'))
if not cap or redis.call('HGET', KEYS[1], 'listed') ~= '1' then return 0 end
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now)
local players = tonumber(redis.call('HGET', KEYS[1], 'players') or '0')
if players + redis.call('ZCARD', KEYS[2]) >= cap then return 0 end
redis.call('ZADD', KEYS[2], now + tonumber(ARGV[2]), ARGV[1])
redis.call('PEXPIRE', KEYS[2], tonumber(ARGV[2]) + 1000)
return 1)";

// The room's relay seats a client: its claim, or a free place.
const char* kTakePlace = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
if ARGV[1] ~= '' then
  if redis.call('ZREM', KEYS[2], ARGV[1]) == 0 then return 0 end
else
  local t = redis.call('TIME')
  local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
  redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now)
  local cap = tonumber(redis.call('HGET', KEYS[1], 'capacity') or '0')
  local players = tonumber(redis.call('HGET', KEYS[1], 'players') or '0')
  if players + redis.call('ZCARD', KEYS[2]) >= cap then return 0 end
end
redis.call('HINCRBY', KEYS[1], 'players', 1)
redis.call('INCR', KEYS[3])
return 1)";

// A name is free when no room of any relay has it.
const char* kClaimName = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'host', ARGV[1], 'listed', '0')
redis.call('EXPIRE', KEYS[1], tonumber(ARGV[2]))
return 1)";

// Rooms whose relay stopped refreshing them leave the lists.
const char* kSweep = R"(
local gone = 0
for _, v in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  local order = ARGV[1] .. 'rooms:' .. v
  for _, name in ipairs(redis.call('ZRANGE', order, 0, -1)) do
    if redis.call('EXISTS', ARGV[1] .. 'room:' .. v .. ':' .. name) == 0 then
      redis.call('ZREM', order, name)
      redis.call('INCR', ARGV[1] .. 'listing:' .. v)
      gone = gone + 1
    end
  end
end
for _, id in ipairs(redis.call('SMEMBERS', KEYS[2])) do
  if redis.call('EXISTS', ARGV[1] .. 'host:' .. id) == 0 then redis.call('SREM', KEYS[2], id) end
end
return gone)";

using ReplyPtr = std::unique_ptr<redisReply, void (*)(redisReply*)>;
// Adds the time until it goes out of scope to a count of microseconds.
struct Waited {
  std::atomic<uint64_t>& total;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // Counting in the destructor includes early returns and failed commands in the total.
  ~Waited() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    total += static_cast<uint64_t>(us.count());
  }
};
void FreeReply(redisReply* r) {
  if (r) freeReplyObject(r);
}
// A null reply means that there was no connection or that it broke. A server error is a non-null
// reply, and callers such as ClaimName treat the two differently.
ReplyPtr NoReply() { return ReplyPtr(nullptr, FreeReply); }
// Nil, errors and other types read as empty. The stored length is used, so zero bytes inside a
// value survive.
std::string Str(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len) : "";
}
// Accepts strings as well because hash fields and GET return numbers as text. A null, nil or error
// reply gives 0, the same as a real zero.
long long Int(const redisReply* r) {
  if (!r) return 0;
  if (r->type == REDIS_REPLY_INTEGER) return r->integer;
  if (r->type == REDIS_REPLY_STRING) return std::atoll(std::string(r->str, r->len).c_str());
  return 0;
}
}  // namespace

RedisDirectory::RedisDirectory(std::string host, uint16_t port, std::shared_ptr<spdlog::logger> log)
    : host_(std::move(host)), port_(port), log_(std::move(log)) {}

RedisDirectory::~RedisDirectory() {
  if (context_) redisFree(context_);
}

bool RedisDirectory::ParseUrl(const std::string& url, std::string& host, uint16_t& port) {
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) return false;
  std::string rest = url.substr(scheme.size());
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  size_t colon = rest.rfind(':');
  std::string portText = colon == std::string::npos ? "6379" : rest.substr(colon + 1);
  host = colon == std::string::npos ? rest : rest.substr(0, colon);
  // At most five digits and nothing else, so std::stoi below can neither throw nor overflow.
  if (host.empty() || portText.empty() || portText.size() > 5 ||
      portText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int p = std::stoi(portText);
  if (p <= 0 || p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return true;
}

bool RedisDirectory::Connect() {
  std::lock_guard lock(mutex_);
  return ConnectLocked();
}

// Call with mutex_ held. Returns at once if connected; otherwise makes one attempt and restores
// this process's hosts and rooms on success.
bool RedisDirectory::ConnectLocked() {
  if (context_) return true;
  // Noted before the attempt so that failures count too; Refresh waits a second from here before
  // trying again.
  lastAttempt_ = Now();
  // 200 ms, used for connecting and then for commands as well, because callers block while they
  // wait.
  timeval timeout{0, 200 * 1000};
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!c || c->err) {
    // warned_ limits this to one warning per outage; it is cleared once a connection succeeds.
    if (log_ && !warned_)
      log_->warn("room directory redis://{}:{} unreachable ({}): carrying on with this relay's own rooms", host_, port_,
                 c ? c->errstr : "no memory");
    warned_ = true;
    if (c) redisFree(c);
    return false;
  }
  redisSetTimeout(c, timeout);
  // Must be set before anything is restored, since Command does nothing without a context.
  context_ = c;
  if (log_ && warned_) log_->info("room directory redis://{}:{} reachable again", host_, port_);
  warned_ = false;
  // Whatever expired while it was away comes back.
  for (auto& [id, addr] : ownHosts_) RegisterHost(id);
  // PublishLocked assigns to a key that is already in the map, so nothing is inserted while the
  // loop runs.
  for (auto& [key, room] : ownRooms_) PublishLocked(room);
  // Restoring can itself lose the connection, in which case Lost has cleared context_ again.
  return context_ != nullptr;
}

// Needs a live context_. `what` usually points into that context's error text, so it is logged
// before the context is freed. Later commands return null replies until a new connection is made.
void RedisDirectory::Lost(const char* what) {
  if (log_)
    log_->warn("room directory redis://{}:{} lost ({}): carrying on with this relay's own rooms", host_, port_, what);
  warned_ = true;
  redisFree(context_);
  context_ = nullptr;
}

ReplyPtr RedisDirectory::CommandArgv(const std::vector<std::string>& args) {
  if (!context_) return NoReply();
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  // Arguments travel with their lengths, so spaces and binary data arrive intact. The pointers
  // refer to `args`, which must stay alive until the call returns.
  for (const std::string& a : args) argv.push_back(a.data()), lens.push_back(a.size());
  ++commands_;
  Waited waited(waitedMicros_);
  auto* r =
      static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lens.data()));
  if (!r) {
    Lost(context_->errstr);
    return NoReply();
  }
  // An error reply is logged but still returned; Int reads it as 0, so a failed script counts as a
  // refusal.
  if (r->type == REDIS_REPLY_ERROR && log_) log_->error("room directory: {}", std::string(r->str, r->len));
  return ReplyPtr(r, FreeReply);
}

ReplyPtr RedisDirectory::Command(std::initializer_list<std::string> args) { return CommandArgv(args); }

// Sends many commands for one round trip. The result holds one reply per command in the same
// order, or nothing at all if the connection fails.
std::vector<ReplyPtr> RedisDirectory::Pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::vector<ReplyPtr> replies;
  if (!context_) return replies;
  Waited waited(waitedMicros_);
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const std::vector<std::string>& args : commands) {
    argv.clear(), lens.clear();
    for (const std::string& a : args) argv.push_back(a.data()), lens.push_back(a.size());
    ++commands_;
    // This only queues the command; the first redisGetReply below sends the queue.
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lens.data()) != REDIS_OK) {
      Lost(context_->errstr);
      return {};
    }
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK || !reply) {
      Lost(context_->errstr);
      // Replies already read are dropped, so the caller can tell a whole batch by its size alone.
      return {};
    }
    auto* r = static_cast<redisReply*>(reply);
    if (r->type == REDIS_REPLY_ERROR && log_) log_->error("room directory: {}", std::string(r->str, r->len));
    replies.emplace_back(r, FreeReply);
  }
  return replies;
}

// The id must already be in ownHosts_, because operator[] would otherwise add an empty address.
void RedisDirectory::RegisterHost(uint32_t id) {
  auto& [host, port] = ownHosts_[id];
  std::string key = HostKey(id);
  Command({"HSET", key, "host", host, "port", std::to_string(port)});
  // NX keeps a load that is already stored; only a fresh hash starts at 0.
  Command({"HSETNX", key, "load", "0"});
  size_t rooms = 0;
  // Counted afresh from ownRooms_, because the stored number may have expired along with the hash.
  for (auto& [k, room] : ownRooms_) rooms += room.host == id;
  Command({"HSET", key, "rooms", std::to_string(rooms)});
  Command({"EXPIRE", key, std::to_string(kExpirySeconds)});
  Command({"SADD", kPrefix + "hosts", std::to_string(id)});
}

uint32_t RedisDirectory::AddHost(const std::string& host, uint16_t port) {
  std::lock_guard lock(mutex_);
  ConnectLocked();
  // The counter lives on the server, so relays sharing it get different ids. If this fails, the
  // first local id is 0x80000000 and the next 0x80000001.
  ReplyPtr id = Command({"INCR", kPrefix + "host:next"});
  // Without the server a relay still needs an id of its own for its rooms:
  // one far from the server's.
  uint32_t n = id ? static_cast<uint32_t>(Int(id.get())) : 0x80000000u + static_cast<uint32_t>(ownHosts_.size());
  // Stored before RegisterHost, which reads the address from here. The entry also stays when the
  // server is away, so that a later connection can register it.
  ownHosts_[n] = {host, port};
  RegisterHost(n);
  return n;
}

void RedisDirectory::RemoveHost(uint32_t host) {
  std::lock_guard lock(mutex_);
  // The local entries go even without a connection, so a reconnect does not bring this host or its
  // rooms back.
  ownHosts_.erase(host);
  Command({"DEL", HostKey(host), PlacingKey(host)});
  Command({"SREM", kPrefix + "hosts", std::to_string(host)});
  for (auto it = ownRooms_.begin(); it != ownRooms_.end();) {
    if (it->second.host != host) {
      ++it;
      continue;
    }
    const RoomRecord& r = it->second;
    Command({"DEL", RoomKey(r.appVersion, r.name), ClaimsKey(r.appVersion, r.name)});
    Command({"ZREM", OrderKey(r.appVersion), r.name});
    // Each removed room raises the version, which marks the listing as changed.
    Command({"INCR", ListingKey(r.appVersion)});
    // Last in the loop, because `r` refers into the entry being erased.
    it = ownRooms_.erase(it);
  }
}

void RedisDirectory::SetLoad(uint32_t host, size_t places) {
  std::lock_guard lock(mutex_);
  // The load is not mirrored locally: a host registered again after its hash expired shows 0 until
  // the next call.
  Command({"HSET", HostKey(host), "load", std::to_string(places)});
}

std::optional<HostRecord> RedisDirectory::FindHost(uint32_t host) {
  std::lock_guard lock(mutex_);
  ReplyPtr r = Command({"HMGET", HostKey(host), "host", "port", "load", "rooms"});
  // HMGET returns four elements even for a missing key, with nil for absent fields, so a string in
  // the first one shows that the host is registered.
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 4 || r->element[0]->type != REDIS_REPLY_STRING)
    return std::nullopt;
  long long port = Int(r->element[1]);
  if (port <= 0 || port > 65535) return std::nullopt;
  return HostRecord{host, Str(r->element[0]), static_cast<uint16_t>(port),
                    static_cast<size_t>(std::max(0LL, Int(r->element[2]))),
                    static_cast<size_t>(std::max(0LL, Int(r->element[3])))};
}

// Picks the host with the least reported load plus places recently sent its way. A load of 10 with
// 4 on the way counts as 14 and loses to a plain 12.
std::optional<HostRecord> RedisDirectory::LeastLoaded(size_t places) {
  std::vector<uint32_t> ids;
  {
    // Held only for this block, because FindHost below locks mutex_ itself.
    std::lock_guard lock(mutex_);
    ReplyPtr r = Command({"SMEMBERS", kPrefix + "hosts"});
    if (!r || r->type != REDIS_REPLY_ARRAY) return std::nullopt;
    for (size_t i = 0; i < r->elements; ++i) ids.push_back(static_cast<uint32_t>(Int(r->element[i])));
  }
  std::optional<HostRecord> best;
  size_t bestLoad = 0;
  for (uint32_t id : ids) {
    std::optional<HostRecord> h = FindHost(id);
    if (!h) continue;
    size_t load = h->load;
    {
      std::lock_guard lock(mutex_);
      if (ReplyPtr r = Command({"GET", PlacingKey(id)})) load += static_cast<size_t>(std::max(0LL, Int(r.get())));
    }
    // Equal loads go to the host with fewer rooms, and a full tie keeps the earlier one. bestLoad
    // includes the places on the way, which best->load does not.
    if (!best || load < bestLoad || (load == bestLoad && h->rooms < best->rooms)) best = h, bestLoad = load;
  }
  if (best) {
    std::lock_guard lock(mutex_);
    std::string key = PlacingKey(best->id);
    // Reserves the places at once, so the next choice counts them before the host reports a higher
    // load. Each placing restarts the expiry.
    Command({"INCRBY", key, std::to_string(places)});
    Command({"PEXPIRE", key, std::to_string(static_cast<long long>(kPlacingSeconds * 1000))});
  }
  return best;
}

bool RedisDirectory::ClaimName(const std::string& appVersion, const std::string& name, uint32_t host) {
  std::lock_guard lock(mutex_);
  // The script refuses a name whose room key exists, and otherwise creates the hash with listed =
  // 0. That holds the name until PublishLocked sets listed to 1, or until it expires.
  ReplyPtr r = Command(
      {"EVAL", kClaimName, "1", RoomKey(appVersion, name), std::to_string(host), std::to_string(kExpirySeconds)});
  // Counts the room from the moment its name is taken; Remove takes it off again.
  if (r && Int(r.get()) == 1) Command({"HINCRBY", HostKey(host), "rooms", "1"});
  // Without the server the relay's own check of its rooms is all there is.
  return !r || Int(r.get()) == 1;
}

void RedisDirectory::PublishLocked(const RoomRecord& r) {
  std::string key = RoomKey(r.appVersion, r.name);
  // Recorded before any command, so a room published during an outage is sent on the next
  // connection.
  ownRooms_[key] = r;
  std::string entry(r.entry.begin(), r.entry.end());
  CommandArgv({"HSET",       key,
               "host",       std::to_string(r.host),
               "listed",     "1",
               "maxPlayers", std::to_string(r.maxPlayers),
               "capacity",   std::to_string(r.capacity),
               "players",    std::to_string(r.players),
               "open",       r.open ? "1" : "0",
               "visible",    r.visible ? "1" : "0",
               "pass",       r.hasPassword ? "1" : "0",
               "props",      PackListed(r.listed),
               "entry",      entry});
  Command({"EXPIRE", key, std::to_string(kExpirySeconds)});
  ReplyPtr order = Command({"INCR", kPrefix + "order"});
  // NX keeps the first score: a room added with 7 stays at 7 when a later publish draws 8, so
  // updates do not move it in the list.
  if (order) Command({"ZADD", OrderKey(r.appVersion), "NX", std::to_string(Int(order.get())), r.name});
  // The sweep walks this set, so a version missing from it would never have its expired rooms
  // cleared.
  Command({"SADD", kPrefix + "versions", r.appVersion});
  Command({"INCR", ListingKey(r.appVersion)});
}

void RedisDirectory::Publish(const RoomRecord& room) {
  std::lock_guard lock(mutex_);
  PublishLocked(room);
}

void RedisDirectory::Remove(const std::string& appVersion, const std::string& name) {
  std::lock_guard lock(mutex_);
  // Only rooms published from here lower a host's count; the keys below are deleted in either
  // case.
  if (auto it = ownRooms_.find(RoomKey(appVersion, name)); it != ownRooms_.end()) {
    Command({"HINCRBY", HostKey(it->second.host), "rooms", "-1"});
    ownRooms_.erase(it);
  }
  // Deleting the claims with the room leaves outstanding tickets with nothing to redeem.
  Command({"DEL", RoomKey(appVersion, name), ClaimsKey(appVersion, name)});
  Command({"ZREM", OrderKey(appVersion), name});
  Command({"INCR", ListingKey(appVersion)});
}

namespace {
// A whole decimal number within `max`, or nothing.
std::optional<uint64_t> Number(const std::map<std::string, std::string>& f, const char* key, uint64_t max) {
  // Ten digits are enough for 4294967295 and cannot overflow 64 bits. Signs, spaces and empty text
  // are rejected rather than skipped.
  auto it = f.find(key);
  if (it == f.end() || it->second.empty() || it->second.size() > 10 ||
      it->second.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  uint64_t v = std::strtoull(it->second.c_str(), nullptr, 10);
  if (v > max) return std::nullopt;
  return v;
}
std::string Field(const std::map<std::string, std::string>& f, const char* key) {
  auto it = f.find(key);
  return it == f.end() ? std::string() : it->second;
}
// Well inside a room list page: the hub's caps keep real entries far smaller.
constexpr size_t kMaxEntryBytes = 2048;
}  // namespace

std::optional<RoomRecord> ParseRoomFields(const std::map<std::string, std::string>& f, const std::string& appVersion,
                                          const std::string& name) {
  // A name that is claimed but not yet published has listed = 0 and does not count as a room.
  if (Field(f, "listed") != "1") return std::nullopt;
  // The limits make the narrowing casts below lossless: 255 fits uint8_t and UINT32_MAX fits the
  // host id.
  auto host = Number(f, "host", UINT32_MAX), maxPlayers = Number(f, "maxPlayers", 255),
       capacity = Number(f, "capacity", 255), players = Number(f, "players", 100000);
  if (!host || !maxPlayers || !capacity || !players) return std::nullopt;
  std::string entry = Field(f, "entry");
  if (entry.empty() || entry.size() > kMaxEntryBytes) return std::nullopt;
  // The entry goes into room lists as it is: it must decode there.
  std::vector<uint8_t> bytes(entry.begin(), entry.end()), page;
  const std::vector<uint8_t>* one[] = {&bytes};
  // Wraps the entry in a page of one and decodes it, so an entry that would spoil a room list is
  // refused here. `one` points at `bytes`, which is therefore moved out only afterwards.
  wire::EncodeRoomListPage(0, 1, one, page);
  if (!wire::Decode(page).ok()) return std::nullopt;
  RoomRecord r;
  r.appVersion = appVersion;
  r.name = name;
  r.host = static_cast<uint32_t>(*host);
  r.maxPlayers = static_cast<uint8_t>(*maxPlayers);
  r.capacity = static_cast<size_t>(*capacity);
  r.players = static_cast<size_t>(*players);
  r.open = Field(f, "open") == "1";
  r.visible = Field(f, "visible") == "1";
  r.hasPassword = Field(f, "pass") == "1";
  r.listed = UnpackListed(Field(f, "props"));
  r.entry = std::move(bytes);
  return r;
}

std::optional<RoomRecord> RedisDirectory::ReadRoom(redisReply* h, const std::string& appVersion,
                                                   const std::string& name) {
  // HGETALL answers with fields and values in turn, and with an empty array for a missing key, so
  // an expired room ends here.
  if (!h || h->type != REDIS_REPLY_ARRAY || h->elements % 2 != 0 || h->elements == 0) return std::nullopt;
  std::map<std::string, std::string> f;
  for (size_t i = 0; i + 1 < h->elements; i += 2) f[Str(h->element[i])] = Str(h->element[i + 1]);
  return ParseRoomFields(f, appVersion, name);
}

std::vector<RoomRecord> RedisDirectory::Rooms(const std::string& appVersion) {
  std::lock_guard lock(mutex_);
  std::vector<RoomRecord> out;
  ReplyPtr names = Command({"ZRANGE", OrderKey(appVersion), "0", "-1"});
  if (!names || names->type != REDIS_REPLY_ARRAY) return out;
  // One round trip for all of them.
  Waited waited(waitedMicros_);
  for (size_t i = 0; i < names->elements; ++i) {
    std::string key = RoomKey(appVersion, Str(names->element[i]));
    const char* argv[] = {"HGETALL", key.c_str()};
    size_t lens[] = {7, key.size()};
    // Only queued here. A usable answer to ZRANGE means context_ is set, and nothing in this loop
    // clears it.
    redisAppendCommandArgv(context_, 2, argv, lens);
    ++commands_;
  }
  for (size_t i = 0; i < names->elements; ++i) {
    void* reply = nullptr;
    // Replies arrive in the order queued, so reply i belongs to name i. Each must be read, or the
    // next command would receive a leftover one.
    if (redisGetReply(context_, &reply) != REDIS_OK) {
      Lost(context_->errstr);
      return {};
    }
    ReplyPtr h(static_cast<redisReply*>(reply), FreeReply);
    // Names whose hash has expired, or whose fields do not parse, are left out. Claimed places are
    // not added to players here, unlike in FindRoom.
    if (std::optional<RoomRecord> r = ReadRoom(h.get(), appVersion, Str(names->element[i]))) out.push_back(*r);
  }
  return out;
}

std::optional<RoomRecord> RedisDirectory::FindRoom(const std::string& appVersion, const std::string& name) {
  std::lock_guard lock(mutex_);
  ReplyPtr h = Command({"HGETALL", RoomKey(appVersion, name)});
  std::optional<RoomRecord> r = ReadRoom(h.get(), appVersion, name);
  if (!r) return r;
  ReplyPtr claims = Command({"ZCARD", ClaimsKey(appVersion, name)});
  // Held places count as taken: 6 players and 2 claims read as 8. A lost connection adds 0.
  r->players += static_cast<size_t>(Int(claims.get()));
  return r;
}

std::string RedisDirectory::ClaimPlace(const std::string& appVersion, const std::string& name, double seconds) {
  std::string ticket = NewTicket();
  std::lock_guard lock(mutex_);
  // The script clears expired claims, then stores the ticket only if players plus claims are below
  // capacity: with 8 places, 6 players and 1 claim leave room, and the next request is refused.
  // Expiry uses the server's clock, so relays need not agree on the time. The duration goes over
  // in milliseconds, 5 seconds as 5000.
  ReplyPtr r = Command({"EVAL", kClaimPlace, "2", RoomKey(appVersion, name), ClaimsKey(appVersion, name), ticket,
                        std::to_string(static_cast<long long>(seconds * 1000))});
  return r && Int(r.get()) == 1 ? ticket : std::string();
}

bool RedisDirectory::TakePlace(const std::string& appVersion, const std::string& name, const std::string& ticket) {
  std::lock_guard lock(mutex_);
  // A ticket must still be in the claims set and is removed on use, so it works once; capacity is
  // not checked again because the claim was already counted. An empty ticket needs a place free of
  // players and live claims. Success raises the player count and the listing version in the same
  // step.
  ReplyPtr r = Command({"EVAL", kTakePlace, "3", RoomKey(appVersion, name), ClaimsKey(appVersion, name),
                        ListingKey(appVersion), ticket});
  // Without the server no other relay can send anyone here: the room's own
  // count is the check.
  if (!r) return ticket.empty();
  return Int(r.get()) == 1;
}

uint64_t RedisDirectory::ListingVersion(const std::string& appVersion) {
  std::lock_guard lock(mutex_);
  ReplyPtr r = Command({"GET", ListingKey(appVersion)});
  // Gives 0 both without a server and for a version that has never been published.
  return static_cast<uint64_t>(Int(r.get()));
}

void RedisDirectory::Refresh(uint32_t host) {
  std::lock_guard lock(mutex_);
  if (!context_) {
    // One attempt a second at most, since each can block the caller for the whole connection
    // time-out. A successful one has already restored everything.
    if (Now() - lastAttempt_ >= 1) ConnectLocked();
    return;
  }
  // One round trip for the lot: the relay's clients wait while it lasts.
  std::string expiry = std::to_string(kExpirySeconds);
  // The order fixes the reply indexes: 0 and 1 concern the host, rooms start at 2, and the sweep
  // comes last. With three rooms, replies 2 to 4 are theirs and 5 is the sweep.
  std::vector<std::vector<std::string>> batch = {{"EXPIRE", HostKey(host), expiry}, {"EXISTS", HostKey(host)}};
  std::vector<RoomRecord*> rooms;
  for (auto& [key, room] : ownRooms_)
    if (room.host == host) {
      batch.push_back({"EXPIRE", key, expiry});
      // Pointers rather than copies; they stay valid because publishing again only assigns to
      // existing entries.
      rooms.push_back(&room);
    }
  // The order and host sets have no expiry of their own, so the sweep removes names whose hashes
  // are gone, whichever relay owned them.
  batch.push_back({"EVAL", kSweep, "2", kPrefix + "versions", kPrefix + "hosts", kPrefix});
  std::vector<ReplyPtr> replies = Pipeline(batch);
  // An empty result means the connection was lost; a later Refresh reconnects and restores the
  // keys.
  if (replies.size() != batch.size()) return;
  // The host's hash has expired. The ownHosts_ check keeps RegisterHost from adding a blank
  // address for an id that was removed.
  if (Int(replies[1].get()) == 0 && ownHosts_.count(host)) RegisterHost(host);
  for (size_t i = 0; i < rooms.size(); ++i)
    // Gone while the server was away (or restarted): published again.
    if (Int(replies[2 + i].get()) == 0) PublishLocked(*rooms[i]);
}

}  // namespace roost::relay
