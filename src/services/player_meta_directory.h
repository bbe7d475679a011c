#pragma once
// The shared directory of players kept in the hosted table "player_meta":
// this device uploads its nickname, display number and device identifier,
// and downloads the table now and then, so the players list can show the
// role the service's keepers gave a player. One per game, kept across
// scenes; a second one destroys itself.
//
// Safe forms: the upload body is written by the JSON writer; the device
// identifier is a random one made for this install and kept in the
// preference store; the API key and other players' identifiers never reach
// the log; a role is shown only when a single device published the row's
// nickname and number and it is the device the role was given to (for the
// own row, this device); the own row goes up once per session and again
// only when its nickname or number changes, so rebuilding the list never
// makes requests of its own.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "match/player_directory.h"
#include "platform/engine/component.h"

namespace roost {

class MatchCharacter;
struct HttpRequest;

class PlayerMetaDirectory : public Component, public PlayerDirectory {
  ROOST_COMPONENT(PlayerMetaDirectory)

 public:
  // Empty: the game's settings (--directory-url, ROOST_DIRECTORY_KEY).
  std::string serviceUrl;
  std::string apiKey;
  std::string defaultRole = "Player";
  bool fetchOnAwake = true;
  float refetchIntervalSeconds = 120.0f;
  float requestTimeoutSeconds = 10.0f;
  static void Describe(TypeBuilder<PlayerMetaDirectory>& t);

  static PlayerMetaDirectory* Instance();

  void RequestFetch();
  void SaveLocalPlayerToDirectory(const std::string& nickName, int displayId) override;
  bool TryGetRole(const MatchCharacter& character, const std::vector<MatchCharacter*>& allInRoom,
                  std::string& role) override;

  static bool IsPlayerVerified(const MatchCharacter* motor);
  static bool TryGetDisplayIdOverride(const MatchCharacter* motor, const std::vector<MatchCharacter*>& allInRoom,
                                      int& id);
  static int GetJoinOrderDisplayId(const MatchCharacter* motor, const std::vector<MatchCharacter*>& allInRoom);

  // This install's identifier (made on first use, kept in the preference store).
  const std::string& deviceId();
  static constexpr const char* kDeviceIdKey = "PlayerMetaDeviceId";

  // What the last download gave (tests).
  size_t rowCount() const { return roles_.size(); }
  int uploadsSent() const { return uploadsSent_; }
  int downloadsSent() const { return downloadsSent_; }
  bool busy() const { return download_ != 0 || upload_ != 0; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Entry {
    std::string role;      // the role a keeper gave, empty when none
    std::string deviceId;  // the device that role belongs to
    int64_t displayId = 0;
    std::string claimant;  // the one device that published this key, when only one did
    bool contested = false;
  };
  std::string BaseUrl() const;
  std::string Key() const;
  void AddHeaders(HttpRequest& r) const;
  void Downloaded(const std::string& body);

  bool duplicate_ = false;
  std::unordered_map<std::string, Entry> roles_;
  uint64_t download_ = 0;
  uint64_t upload_ = 0;
  double nextFetch_ = -1.0;  // game-clock time of the next download of the loop; < 0: no loop
  std::string deviceId_;
  std::string uploadedNick_;
  int uploadedId_ = -1;
  int uploadsSent_ = 0;
  int downloadsSent_ = 0;
};

}  // namespace roost
