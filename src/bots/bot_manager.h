#pragma once
// The bots of one match. Every peer has one; the master client's acts: it
// creates bots as room objects (so they outlive any player and pass to the
// next master), keeps their number at what the room asks for (its "bots",
// "botlevel" and "botcount" properties), lets one go when a person takes its
// place, keeps the teams even, and pauses and resumes them with the match
// cycle as a player's own character is.

#include <cstdint>
#include <string>
#include <vector>

#include "bots/bot_skill.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"

namespace roost {

class Context;
class CharacterMotor;
class MatchCharacter;

struct BotRoomSettings {
  bool enabled = false;
  BotLevel level = BotLevel::Normal;
  int count = 0;  // 0: fill the room to its size
};

class BotManager : public Component {
  ROOST_COMPONENT(BotManager)

 public:
  static BotManager* instance();
  static BotManager* instance(Context& ctx);
  // Whether a mode is played with bots.
  static bool ModeHasBots(GameMode mode);
  BotRoomSettings ReadSettings() const;

  float balancePeriod = 1.0f;
  // How long bots stay parked after a cycle ends when nobody plays on.
  float resumeAfter = 10.0f;

  // The bots of the room (every peer sees the same), oldest first.
  std::vector<CharacterMotor*> Bots() const;
  // How many bots the room wants now (master client only).
  int WantedBots() const;
  // Adds or removes bots until the room has what it asks for.
  void Balance();
  // A bot of the room's level, or of `level`.
  CharacterMotor* CreateBot(TeamID team);
  CharacterMotor* CreateBot(TeamID team, BotLevel level);
  void RemoveBot(CharacterMotor* bot);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool isMaster() const;
  bool ReadyForBots() const;
  void CountTeams(int& a, int& b) const;
  std::string FreeName() const;
  void OnCycleFinished();
  void Resume();
  void ParkBots(bool paused);

  float nextBalance_ = 0.0f;
  float resumeAt_ = -1.0f;
  float resetAt_ = -1.0f;
  bool battleWaiting_ = true;
  std::vector<Weak<CharacterMotor>> pending_;  // made here, not yet announced
  Subscription finished_, continued_, royaleFinished_;
  int enteredSub_ = 0, leftSub_ = 0;
};

// Joins the bots to a game: the manager in every match scene, a brain on
// every bot character.
void InstallBots(Context& ctx);

}  // namespace roost
