/*
 * Answers a relay's questions about rooms on other hosts from a shared RoomDirectory, acting under
 * one host id. The constructor obtains that id and the destructor gives it up, so the directory
 * must outlive this object. Comparing ids is how the relay's own rooms are kept out of the answers
 * about other hosts. A claim on a remote room yields that host's address and a ticket, which
 * TakePlace later passes back to the directory when the client is seated.
 */
#include "relay/directory_fleet.h"

#include <algorithm>

#include "platform/net/rooms/room.h"

namespace roost::relay {

DirectoryFleet::DirectoryFleet(RoomDirectory& directory, std::string host, uint16_t port)
    : directory_(directory), host_(std::move(host)), port_(port) {
  id_ = directory_.AddHost(host_, port_);
}

DirectoryFleet::~DirectoryFleet() { directory_.RemoveHost(id_); }

std::optional<Elsewhere> DirectoryFleet::PlaceNewRoom(const std::string&, size_t places) {
  std::optional<HostRecord> best = directory_.LeastLoaded(places);
  // Empty both when no host is known and when this host is itself the best choice. Otherwise the
  // ticket stays empty, since no place is claimed here.
  if (!best || best->id == id_) return std::nullopt;
  return Elsewhere{best->host, best->port, {}};
}

bool DirectoryFleet::ClaimName(const std::string& appVersion, const std::string& name) {
  return directory_.ClaimName(appVersion, name, id_);
}

std::optional<Elsewhere> DirectoryFleet::Claim(const RoomRecord& room) {
  // The address is looked up before the claim, so a room whose host is gone does not use up a
  // place.
  std::optional<HostRecord> host = directory_.FindHost(room.host);
  if (!host) return std::nullopt;
  std::string ticket = directory_.ClaimPlace(room.appVersion, room.name, kClaimSeconds);
  if (ticket.empty()) return std::nullopt;
  return Elsewhere{host->host, host->port, std::move(ticket)};
}

std::optional<Elsewhere> DirectoryFleet::ClaimRemote(const std::string& appVersion, const std::string& name,
                                                     bool& found) {
  std::optional<RoomRecord> room = directory_.FindRoom(appVersion, name);
  // Set before the claim is tried: a full room elsewhere gives found = true with no result, while
  // an unknown or local room gives found = false.
  found = room && room->host != id_;
  if (!found) return std::nullopt;
  return Claim(*room);
}

std::optional<Elsewhere> DirectoryFleet::ClaimRandom(const std::string& appVersion, const RandomQuery& query) {
  for (const RoomRecord& room : directory_.Rooms(appVersion)) {
    if (room.host == id_ || !room.open || !room.visible || room.hasPassword || room.players >= room.capacity) continue;
    if (query.maxPlayers != 0 && room.maxPlayers != query.maxPlayers) continue;
    // Every expected pair must be listed with the same key and value; an empty list matches any
    // room.
    bool matches = std::all_of(query.expected.begin(), query.expected.end(), [&](const auto& want) {
      return std::find(room.listed.begin(), room.listed.end(), want) != room.listed.end();
    });
    if (!matches) continue;
    // The listing may be out of date by now, so the claim decides; if it fails, the next room is
    // tried.
    if (std::optional<Elsewhere> where = Claim(room)) return where;
  }
  return std::nullopt;
}

bool DirectoryFleet::TakePlace(Room& room, const std::string& ticket) {
  return directory_.TakePlace(room.appVersion, room.name, ticket);
}

void DirectoryFleet::Publish(Room& room) {
  RoomRecord r;
  r.appVersion = room.appVersion;
  r.name = room.name;
  r.host = id_;
  r.maxPlayers = room.maxPlayers;
  r.capacity = room.capacity;
  r.players = room.members.size();
  r.open = room.open;
  r.visible = room.visible;
  r.hasPassword = !room.password.empty();
  for (const std::string& key : room.lobbyKeys)
    if (const std::string* value = room.properties.Find(key)) r.listed.emplace_back(key, *value);
  r.entry = room.InfoBytes();
  directory_.Publish(r);
}

void DirectoryFleet::Remove(const Room& room) { directory_.Remove(room.appVersion, room.name); }

void DirectoryFleet::AppendOthers(const std::string& appVersion, std::vector<std::vector<uint8_t>>& entries) {
  for (RoomRecord& room : directory_.Rooms(appVersion))
    if (room.host != id_ && room.visible) entries.push_back(std::move(room.entry));
}

uint64_t DirectoryFleet::ListingVersion(const std::string& appVersion) { return directory_.ListingVersion(appVersion); }

void DirectoryFleet::SetLoad(size_t places) { directory_.SetLoad(id_, places); }

void DirectoryFleet::Tick(double now) {
  // At most one refresh a second, however often this is called. lastRefresh_ starts far in the
  // past so that the first tick refreshes.
  if (now - lastRefresh_ < 1) return;
  lastRefresh_ = now;
  directory_.Refresh(id_);
}

}  // namespace roost::relay
