/*
 * Tracks relay hosts and their rooms in maps guarded by one mutex, which each public method takes
 * for its whole run. A room starts as a claimed name, becomes listed with its first Publish, and
 * ends through Remove or with its host. Clients then reserve places with ClaimPlace, and TakePlace
 * turns a reservation into a player. A counter per app version moves with each of these changes
 * that touches the listing, so a reader can compare numbers instead of lists.
 */
#include "relay/room_directory.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace roost::relay {

namespace {
// Seconds on the steady clock, so a change of the system time neither expires claims nor revives
// them. The values mean something only when compared with each other.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// The separator keeps pairs apart that would otherwise join to the same text: version "1" with
// name "2a" and version "12" with name "a".
std::string Key(const std::string& version, const std::string& name) { return version + '\n' + name; }
}  // namespace

// Four 32-bit draws give 32 hex digits. Each draw is written lowest digit first, so 0x1234ABCD
// comes out as "dcba4321".
std::string NewTicket() {
  static thread_local std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = device();
    for (int j = 0; j < 8; ++j) out.push_back(digits[(v >> (4 * j)) & 15]);
  }
  return out;
}

uint32_t InProcessDirectory::AddHost(const std::string& host, uint16_t port) {
  std::lock_guard lock(mutex_);
  uint32_t id = nextHost_++;
  hosts_[id] = HostRecord{id, host, port, 0};
  return id;
}

void InProcessDirectory::RemoveHost(uint32_t host) {
  std::lock_guard lock(mutex_);
  hosts_.erase(host);
  placing_.erase(host);
  // The host's rooms go with it, claimed names included, which frees those names for ClaimName.
  // The version is bumped before the erase because the entry holds the version string.
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    if (it->second.room.host == host) {
      ++versions_[it->second.room.appVersion];
      it = rooms_.erase(it);
    } else {
      ++it;
    }
  }
}

void InProcessDirectory::SetLoad(uint32_t host, size_t places) {
  std::lock_guard lock(mutex_);
  if (auto it = hosts_.find(host); it != hosts_.end()) it->second.load = places;
}

std::optional<HostRecord> InProcessDirectory::FindHost(uint32_t host) {
  std::lock_guard lock(mutex_);
  auto it = hosts_.find(host);
  if (it == hosts_.end()) return std::nullopt;
  return it->second;
}

// Compares last told load plus recent placings, then room count. The comparisons are strict and
// the map is ordered by id, so a full tie goes to the lowest id.
std::optional<HostRecord> InProcessDirectory::LeastLoaded(size_t places) {
  std::lock_guard lock(mutex_);
  for (auto& [id, h] : hosts_) h.rooms = 0;
  for (auto& [key, e] : rooms_)
    if (auto it = hosts_.find(e.room.host); it != hosts_.end()) ++it->second.rooms;
  double now = Now();
  auto loadOf = [&](const HostRecord& h) {
    auto it = placing_.find(h.id);
    // A relay that told 10 and was given 4 places 1.5 seconds ago counts as 14; once 2 seconds
    // pass without a new placing it counts as 10 again.
    return h.load + (it != placing_.end() && now - it->second.last < kPlacingSeconds ? it->second.places : 0);
  };
  const HostRecord* best = nullptr;
  for (auto& [id, h] : hosts_)
    if (!best || loadOf(h) < loadOf(*best) || (loadOf(h) == loadOf(*best) && h.rooms < best->rooms)) best = &h;
  if (!best) return std::nullopt;
  Placing& p = placing_[best->id];
  // Old placings are dropped before the new ones are added. Within the window they add up, and
  // each placing restarts the window for the whole sum.
  if (now - p.last >= kPlacingSeconds) p.places = 0;
  p.places += places;
  p.last = now;
  return *best;
}

bool InProcessDirectory::ClaimName(const std::string& appVersion, const std::string& name, uint32_t host) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves an existing entry untouched, so a second claim cannot disturb the room that
  // owns the name. The version stays as it is, since an unlisted room changes no listing.
  auto [it, added] = rooms_.try_emplace(Key(appVersion, name));
  if (!added) return false;
  it->second.room.appVersion = appVersion;
  it->second.room.name = name;
  it->second.room.host = host;
  it->second.order = nextOrder_++;
  return true;
}

void InProcessDirectory::Publish(const RoomRecord& room) {
  std::lock_guard lock(mutex_);
  Entry& e = rooms_[Key(room.appVersion, room.name)];
  // Orders start at 1, so 0 marks an entry that Publish itself just made. Later publishes keep the
  // first number and with it the room's position.
  if (e.order == 0) e.order = nextOrder_++;
  // Replaces the whole record, including the player count TakePlace has raised. Claims live in the
  // entry beside the record and survive.
  e.room = room;
  e.listed = true;
  ++versions_[room.appVersion];
}

void InProcessDirectory::Remove(const std::string& appVersion, const std::string& name) {
  std::lock_guard lock(mutex_);
  if (rooms_.erase(Key(appVersion, name))) ++versions_[appVersion];
}

std::vector<RoomRecord> InProcessDirectory::Rooms(const std::string& appVersion) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<uint64_t, const RoomRecord*>> found;
  for (auto& [key, e] : rooms_)
    if (e.listed && e.room.appVersion == appVersion) found.emplace_back(e.order, &e.room);
  // The map runs in key order, not by age, hence the sort. The pointers stay valid because the
  // lock is held until the copies are made.
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<RoomRecord> out;
  out.reserve(found.size());
  for (auto& [order, room] : found) out.push_back(*room);
  return out;
}

std::optional<RoomRecord> InProcessDirectory::FindRoom(const std::string& appVersion, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(Key(appVersion, name));
  if (it == rooms_.end() || !it->second.listed) return std::nullopt;
  RoomRecord r = it->second.room;
  // The count returned includes places claimed by clients still on their way; the stored record is
  // not changed.
  r.players += Claims(it->second, Now());
  return r;
}

// Must be called with mutex_ held. It does not lock, as its callers already have and std::mutex
// cannot be locked twice by one thread.
size_t InProcessDirectory::Claims(Entry& e, double now) {
  std::erase_if(e.claims, [&](const auto& kv) { return kv.second < now; });
  return e.claims.size();
}

std::string InProcessDirectory::ClaimPlace(const std::string& appVersion, const std::string& name, double seconds) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(Key(appVersion, name));
  if (it == rooms_.end() || !it->second.listed) return {};
  Entry& e = it->second;
  double now = Now();
  // With capacity 8, 6 players and 1 live claim, one more ticket is given; the next caller finds 6
  // + 2 and gets an empty string.
  if (e.room.players + Claims(e, now) >= e.room.capacity) return {};
  std::string ticket = NewTicket();
  e.claims[ticket] = now + seconds;
  return ticket;
}

bool InProcessDirectory::TakePlace(const std::string& appVersion, const std::string& name, const std::string& ticket) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(Key(appVersion, name));
  if (it == rooms_.end()) return false;
  Entry& e = it->second;
  double now = Now();
  // A known ticket skips the capacity test because its place is already counted: the claim goes as
  // the player comes, and the sum stays the same. An unknown ticket is refused even when there is
  // room; an empty one needs a free place.
  if (!ticket.empty() && e.claims.count(ticket)) {
    e.claims.erase(ticket);
  } else if (!ticket.empty() || e.room.players + Claims(e, now) >= e.room.capacity) {
    return false;
  }
  e.room.players += 1;
  ++versions_[appVersion];
  return true;
}

uint64_t InProcessDirectory::ListingVersion(const std::string& appVersion) {
  std::lock_guard lock(mutex_);
  // Asking about a version not seen before creates its counter at 0.
  return versions_[appVersion];
}

}  // namespace roost::relay
