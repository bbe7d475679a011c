#pragma once
// One relay host's part in a fleet: the hub's questions answered from the
// shared room directory.

#include <memory>
#include <string>

#include "platform/net/rooms/fleet.h"
#include "relay/room_directory.h"

namespace roost::relay {

class DirectoryFleet final : public Fleet {
 public:
  // How long a place claimed for a client on its way is held.
  static constexpr double kClaimSeconds = 5;

  // Registers the host (its address as clients should reach it).
  DirectoryFleet(RoomDirectory& directory, std::string host, uint16_t port);
  ~DirectoryFleet() override;
  uint32_t hostId() const { return id_; }

  std::optional<Elsewhere> PlaceNewRoom(const std::string& appVersion, size_t places) override;
  bool ClaimName(const std::string& appVersion, const std::string& name) override;
  std::optional<Elsewhere> ClaimRemote(const std::string& appVersion, const std::string& name, bool& found) override;
  std::optional<Elsewhere> ClaimRandom(const std::string& appVersion, const RandomQuery& query) override;
  bool TakePlace(Room& room, const std::string& ticket) override;
  void Publish(Room& room) override;
  void Remove(const Room& room) override;
  void AppendOthers(const std::string& appVersion, std::vector<std::vector<uint8_t>>& entries) override;
  uint64_t ListingVersion(const std::string& appVersion) override;
  void SetLoad(size_t places) override;
  void Tick(double now) override;

 private:
  std::optional<Elsewhere> Claim(const RoomRecord& room);

  RoomDirectory& directory_;
  std::string host_;
  uint16_t port_;
  uint32_t id_ = 0;
  double lastRefresh_ = -1e9;
};

}  // namespace roost::relay
