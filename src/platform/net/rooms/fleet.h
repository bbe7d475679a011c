#pragma once
// What a hub asks of the other relays when it is one of a fleet sharing a
// room directory: where a new room goes, where a room of another relay is,
// and places taken atomically across the fleet so that a room never holds
// more than its size. A hub without one (a relay alone, the offline room)
// keeps every room to itself.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace roost::relay {

class Room;

// Another relay the client is to take its request to.
struct Elsewhere {
  std::string host;
  uint16_t port = 0;
  std::string ticket;  // a place claimed there for a join
};

// What random join asks for: listed properties (encoded) and size.
struct RandomQuery {
  std::vector<std::pair<std::string, std::string>> expected;
  uint8_t maxPlayers = 0;
};

class Fleet {
 public:
  virtual ~Fleet() = default;
  // Empty: this relay makes the room; otherwise the relay that should. A
  // new room of `places` goes where the fewest places are held.
  virtual std::optional<Elsewhere> PlaceNewRoom(const std::string& appVersion, size_t places) = 0;
  // Reserves the name fleet-wide; false when a room of any relay has it.
  virtual bool ClaimName(const std::string& appVersion, const std::string& name) = 0;
  // A room of another relay with a place claimed for the client; `found`
  // tells a full room from none.
  virtual std::optional<Elsewhere> ClaimRemote(const std::string& appVersion, const std::string& name, bool& found) = 0;
  virtual std::optional<Elsewhere> ClaimRandom(const std::string& appVersion, const RandomQuery& query) = 0;
  // A place in a room of this relay, taken atomically with the other relays'
  // claims: with the ticket of a claim, that claim; without, a free place.
  virtual bool TakePlace(Room& room, const std::string& ticket) = 0;
  // The room's listing (name, count, flags, listed properties) changed.
  virtual void Publish(Room& room) = 0;
  // The room is gone (its name with it).
  virtual void Remove(const Room& room) = 0;
  // The rooms of the other relays as room list entries, in creation order.
  virtual void AppendOthers(const std::string& appVersion, std::vector<std::vector<uint8_t>>& entries) = 0;
  // Changes whenever any relay's listing of that version does.
  virtual uint64_t ListingVersion(const std::string& appVersion) = 0;
  // The places this relay holds (Hub::PlacesHeld), for placing new rooms;
  // called from time to time.
  virtual void SetLoad(size_t places) = 0;
  // Done regularly on the hub's thread (refreshing what expires).
  virtual void Tick(double /*now*/) {}
};

}  // namespace roost::relay
