#pragma once
// The room directory in a Redis server shared by relays on any number of
// machines (`roost-relay --directory redis://HOST:PORT`).
//
// Keys (all under "roost:"): `host:<id>` a hash {host, port, load} per relay
// and `hosts` the set of their ids; `room:<version>:<name>` a hash per room
// {host, listed, maxPlayers, capacity, players, open, visible, pass, props,
// entry}, `rooms:<version>` the rooms in creation order, `claims:<version>:
// <name>` the places held for clients on their way (ticket -> until), and
// `listing:<version>` a counter that moves with every change. A relay's and
// its rooms' keys expire after a few seconds unless it refreshes them every
// second, so a relay that dies leaves the lobby on its own. Claims and
// places are taken by scripts, atomically.
//
// When the server cannot be reached each relay carries on with its own rooms
// (and says so in its log), tries again every second, and publishes its
// rooms again once it is back.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "relay/room_directory.h"

struct redisContext;
struct redisReply;
namespace spdlog {
class logger;
}

namespace roost::relay {

// A room's hash as read back from the server. Whatever is there is outside
// input (anyone who can write to the server could have put it there): empty
// unless every field is sound, its room list entry included.
std::optional<RoomRecord> ParseRoomFields(const std::map<std::string, std::string>& fields,
                                          const std::string& appVersion, const std::string& name);

class RedisDirectory final : public RoomDirectory {
 public:
  // Seconds a relay's keys live without a refresh.
  static constexpr int kExpirySeconds = 3;

  RedisDirectory(std::string host, uint16_t port, std::shared_ptr<spdlog::logger> log = nullptr);
  ~RedisDirectory() override;
  // "redis://HOST:PORT" into its parts; false when it is not one.
  static bool ParseUrl(const std::string& url, std::string& host, uint16_t& port);
  // Connects now; false (and logged) when the server cannot be reached.
  bool Connect();
  // Commands sent to the server so far (the directory's own load).
  uint64_t commands() const { return commands_.load(); }
  // Seconds spent waiting on the server so far: the relay's thread waits
  // with it, so that this is time its clients' messages wait too.
  double waitedSeconds() const { return static_cast<double>(waitedMicros_.load()) * 1e-6; }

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
  void Refresh(uint32_t host) override;

 private:
  // One command (argv form, binary safe); null when the server is down.
  std::unique_ptr<redisReply, void (*)(redisReply*)> Command(std::initializer_list<std::string> args);
  std::unique_ptr<redisReply, void (*)(redisReply*)> CommandArgv(const std::vector<std::string>& args);
  // Several commands in one round trip: their replies in order, or none
  // when the server was lost.
  std::vector<std::unique_ptr<redisReply, void (*)(redisReply*)>> Pipeline(
      const std::vector<std::vector<std::string>>& commands);
  bool ConnectLocked();
  void Lost(const char* what);
  void RegisterHost(uint32_t id);
  void PublishLocked(const RoomRecord& room);
  std::optional<RoomRecord> ReadRoom(redisReply* hash, const std::string& appVersion, const std::string& name);

  std::string host_;
  uint16_t port_;
  std::shared_ptr<spdlog::logger> log_;
  std::mutex mutex_;
  redisContext* context_ = nullptr;
  double lastAttempt_ = -1e9;
  bool warned_ = false;
  std::atomic<uint64_t> commands_{0};
  std::atomic<uint64_t> waitedMicros_{0};
  // This process's relays and rooms, to refresh and to publish again after
  // the server was away.
  std::map<uint32_t, std::pair<std::string, uint16_t>> ownHosts_;
  std::map<std::string, RoomRecord> ownRooms_;  // by room key
};

}  // namespace roost::relay
