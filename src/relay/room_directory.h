#pragma once
// The room directory a fleet of relays shares: the relays with their
// addresses and loads, and every room with its listing, player count and the
// places claimed for clients on their way. In-process for the hosts of one
// `roost-relay --threads N`; Redis (redis_directory.h) across processes and
// machines. Every call is safe from any thread and atomic on its own.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace roost::relay {

inline constexpr double kPlacingSeconds = 2;

struct HostRecord {
  uint32_t id = 0;
  std::string host;
  uint16_t port = 0;
  size_t load = 0;   // places held, as the relay last told (Hub::PlacesHeld)
  size_t rooms = 0;  // rooms it holds: among equally loaded relays the one with fewest gets the next
};

struct RoomRecord {
  std::string appVersion;
  std::string name;
  uint32_t host = 0;
  uint8_t maxPlayers = 0;  // as asked (0: no limit)
  size_t capacity = 0;     // what the relay allows
  size_t players = 0;      // inactive players too: they keep their places
  bool open = true;
  bool visible = true;
  bool hasPassword = false;
  std::vector<std::pair<std::string, std::string>> listed;  // lobby-listed properties, encoded
  std::vector<uint8_t> entry;                               // its room list entry, encoded
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // Registers a relay; its id is unique in the directory (0: the directory
  // cannot be reached).
  virtual uint32_t AddHost(const std::string& host, uint16_t port) = 0;
  virtual void RemoveHost(uint32_t host) = 0;
  // Load: the places a relay holds (see Hub::PlacesHeld).
  virtual void SetLoad(uint32_t host, size_t places) = 0;
  virtual std::optional<HostRecord> FindHost(uint32_t host) = 0;
  // The relay holding the fewest places, `places` more counted against it
  // at once. Rooms placed in the last kPlacingSeconds count on top of what a
  // relay last told, which may not have them yet (their players are still
  // on their way): a burst of creates spreads instead of piling onto the
  // relay whose report came last.
  virtual std::optional<HostRecord> LeastLoaded(size_t places) = 0;

  // False when a room of that name exists anywhere (or is being made).
  virtual bool ClaimName(const std::string& appVersion, const std::string& name, uint32_t host) = 0;
  // Updates the listing; the player count is the room host's to set.
  virtual void Publish(const RoomRecord& room) = 0;
  virtual void Remove(const std::string& appVersion, const std::string& name) = 0;
  // Every listed room of the version, oldest first.
  virtual std::vector<RoomRecord> Rooms(const std::string& appVersion) = 0;
  virtual std::optional<RoomRecord> FindRoom(const std::string& appVersion, const std::string& name) = 0;
  // Reserves a place for a client on its way to the room's relay, for
  // `seconds`: its ticket, or empty when the room is full or gone.
  virtual std::string ClaimPlace(const std::string& appVersion, const std::string& name, double seconds) = 0;
  // The room's relay seats a client: with a ticket, the place claimed for
  // it (if still held); without, a free place. False when there is none.
  virtual bool TakePlace(const std::string& appVersion, const std::string& name, const std::string& ticket) = 0;
  // Changes whenever a room of the version changes.
  virtual uint64_t ListingVersion(const std::string& appVersion) = 0;
  // Regular upkeep from each relay (refreshing what expires).
  virtual void Refresh(uint32_t /*host*/) {}
};

// The directory of relay hosts in one process.
class InProcessDirectory final : public RoomDirectory {
 public:
  uint32_t AddHost(const std::string& host, uint16_t port) override;
  void RemoveHost(uint32_t host) override;
  void SetLoad(uint32_t host, size_t places) override;
  std::optional<HostRecord> FindHost(uint32_t host) override;
  std::optional<HostRecord> LeastLoaded(size_t places) override;
  bool ClaimName(const std::string& appVersion, const std::string& name, uint32_t host) override;
  void Publish(const RoomRecord& room) override;
  void Remove(const std::string& appVersion, const std::string& name) override;
  std::vector<RoomRecord> Rooms(const std::string& appVersion) override;
  std::optional<RoomRecord> FindRoom(const std::string& appVersion, const std::string& name) override;
  std::string ClaimPlace(const std::string& appVersion, const std::string& name, double seconds) override;
  bool TakePlace(const std::string& appVersion, const std::string& name, const std::string& ticket) override;
  uint64_t ListingVersion(const std::string& appVersion) override;

 private:
  struct Entry {
    RoomRecord room;
    bool listed = false;  // published at least once (a claimed name alone is not listed)
    uint64_t order = 0;
    std::map<std::string, double> claims;  // ticket -> until
  };
  // Live claims, the expired ones dropped.
  size_t Claims(Entry& e, double now);

  std::mutex mutex_;
  uint32_t nextHost_ = 1;
  uint64_t nextOrder_ = 1;
  uint64_t nextTicket_ = 1;
  std::map<uint32_t, HostRecord> hosts_;
  struct Placing {
    size_t places = 0;
    double last = 0;
  };
  std::map<uint32_t, Placing> placing_;  // by host: rooms sent there lately
  std::map<std::string, Entry> rooms_;   // version '\n' name
  std::map<std::string, uint64_t> versions_;
};

// A fresh ticket: random, so that one cannot be guessed from another.
std::string NewTicket();

}  // namespace roost::relay
