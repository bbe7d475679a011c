#pragma once
// What the match controller knows of a player character: its replicated
// view, team, name, hit points, counters and the attackers of its current
// life. The character itself (movement, damage, replication) builds on this
// and answers the calls the match makes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/record_codec.h"

namespace roost {

namespace net {
class NetView;
}

struct PlayerInfo {
  std::string name = "Player";
  float hitPoints = 0.0f;
  std::string playerIcon;
  int max_hp = 70;
  int deathCount = 0;
  int killAssistsCount = 0;
  int score = 0;
  static void Describe(RecordBuilder<PlayerInfo>& r) {
    r.Field("name", &PlayerInfo::name)
        .Field("playerIcon", &PlayerInfo::playerIcon)
        .Field("max_hp", &PlayerInfo::max_hp);
  }
};

class MatchCharacter : public Component {
  ROOST_COMPONENT(MatchCharacter)

 public:
  PlayerInfo playerInfo;
  TeamID myTeam = TeamID::None;
  int fragsCount = 0;
  std::vector<int32_t> myDamagers;  // attackers of this life, each once, in order of first damage
  int32_t lastDamagedMeViewId = 0;
  int32_t lastKillerId = 0;

  // The character's replicated view (on its own object), or null.
  net::NetView* view() const;
  int32_t ViewId() const;
  // Locally owned by this peer.
  bool isMine() const;
  // The owner's actor number, 0 when unknown.
  int32_t ownerActor() const;
  // Driven by a bot brain on its owner's peer: the creation payload carries
  // `true` after the seven player values, so every peer reads it the same.
  static constexpr size_t kBotPayloadIndex = 7;
  bool isBot() const;
  // The character this peer's own player controls (its HUD, camera, rewards).
  bool isLocalPlayer() const { return isMine() && !isBot(); }

  float HP() const { return playerInfo.hitPoints; }
  bool IsAlive() const { return playerInfo.hitPoints > 0.0f; }
  bool IsThisIdKillerAssist(int32_t damagerId) const;

  // Counters of the local player (the match controller calls these on its
  // own character only; the owner tells the others).
  virtual void HandleMakeKill() { ++fragsCount; }
  virtual void HandleMakeKillAssist() { ++playerInfo.killAssistsCount; }
  virtual void HandleMyDeath() { ++playerInfo.deathCount; }
  virtual void AddScore(int n) { playerInfo.score += n; }
  virtual void SetScore(int n) { playerInfo.score = n; }
  // Full health and zeroed counters for a new match cycle.
  virtual void ResetOnPlayAgain() {}
  // Sends this character's state to players who joined since (owner only).
  virtual void SendStateToNewcomers() {}
  // Parks the character at the arena's hidden point until play-again.
  virtual void EnterPauseMode() {}
  virtual void OutFromPauseMode() {}
  // Moves the owner's character (teleports, no interpolation).
  virtual void PlaceAt(const vec3& position, const quat& rotation);
  // Set on the owner when the character is dropped into the arena from
  // high up (a battle royale's start): that landing does not hurt.
  bool softLanding = false;
  // Brings the owner's dead character back at a spawn point.
  virtual void Respawn() {}

  // Raised for every character whenever a score is set or added.
  static Event<MatchCharacter*>& ScoreChanged();
};

}  // namespace roost
