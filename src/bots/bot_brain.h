#pragma once
// Plays a bot character on the peer that owns it, through the same controls
// a player's input uses (CharacterInputController for moving, looking,
// jumping and firing; the weapon manager's controls for reloading, picking a
// weapon and throwing a grenade). It roams the navigation mesh between spawn
// and bonus points, picks the nearest enemy it can see, turns toward it at
// its level's rate after its reaction time, fires within the weapon's reach
// with an error that shrinks shot by shot, throws grenades at groups, goes
// for hearts and ammunition when low, respawns after a death and frees
// itself when it stops moving. Its per-frame work keeps its buffers and
// allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "bots/bot_skill.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class CharacterMotor;
class Collider;
class Flag;
class FlagPoint;
class GroundMine;
class MatchCharacter;
class PlayerWeaponManager;

class BotBrain : public Component {
  ROOST_COMPONENT(BotBrain)

 public:
  static void Describe(TypeBuilder<BotBrain>& t);
  static constexpr size_t kLevelPayloadIndex = 8;

  BotLevel level = BotLevel::Normal;
  float sightRange = 70.0f;
  float respawnDelay = 3.0f;
  float grenadeCooldown = 9.0f;

  // What the brain is doing, for tests and the bench.
  MatchCharacter* target() const { return target_.get(); }
  int shotsAtTarget() const { return shotsAtTarget_; }
  int rescues() const { return rescues_; }
  bool hasPath() const { return cornerCount_ > 0; }
  bool defender() const { return defender_; }
  // Controls used that tell the other peers (presses and releases of the
  // trigger, jumps, reloads, weapon picks, throws, respawns): each is a
  // remote call, the one thing on a bot's frame that may allocate.
  int controlCalls() const { return controlCalls_; }
  vec3 goal() const { return goal_; }
  // Drops whatever the brain holds (a new cycle, a pause).
  void ResetControls();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  CharacterMotor* motor() const;
  PlayerWeaponManager* weapons() const;
  void TakeOver();
  void Think(float now);
  void ChooseTarget();
  bool CanSee(const MatchCharacter& c) const;
  bool IsEnemy(const MatchCharacter& c) const;
  void ChooseGoal(float now);
  // Capture the flag: who of the side keeps by its flag, and where the flags send the bot.
  void ChooseFlagRole();
  bool FlagGoal(vec3& g);
  Flag* FlagOf(bool own) const;
  bool carriesFlag() const;
  // On the way from `from` to `to`, the bend round the middle while short of it.
  void Flank(const vec3& from, const vec3& to, vec3& g);
  bool LowOnHitPoints() const;
  bool LowOnShots() const;
  bool FindPickup(const char* tag, vec3& where) const;
  void Repath();
  vec3 SteerDirection();
  void RefreshMines(float now);
  // The nearest mine within a step's width of the next few metres along `dir`.
  GroundMine* MineAhead(const vec3& dir) const;
  bool NearMine(const vec3& p) const;
  void AvoidMines(vec3& moveDir);
  void Aim(float dt, const vec3& wantDir);
  void Fight(float now, vec3& moveDir, bool& fire);
  void ChooseWeapon(float distance);
  void MaybeThrowGrenade(float now, float distance);
  void CheckStuck(float now, bool wantsToMove, bool& jump, vec3& moveDir);
  float WeaponRange() const;
  vec3 Eye() const;

  BotSkill skill_;
  Weak<MatchCharacter> target_;
  float targetSeenAt_ = -1.0f;
  float nextThink_ = 0.0f;
  float diedAt_ = -1.0f;
  int shotsAtTarget_ = 0;
  int lastAmmo_ = -1;
  vec3 aimOffset_{0.0f};             // the current stray, in radians of yaw and pitch
  float yaw_ = 0.0f, pitch_ = 0.0f;  // where the bot looks, degrees
  bool aimInit_ = false;
  float strafeSign_ = 1.0f;
  float nextStrafeFlip_ = 0.0f;
  float nextGrenade_ = 0.0f;
  float nextWeaponPick_ = 0.0f;

  std::vector<vec3> roamPoints_;
  std::vector<Weak<Flag>> flags_;
  std::vector<Weak<FlagPoint>> flagPoints_;
  vec3 goal_{0.0f};
  bool hasGoal_ = false;
  bool forPickup_ = false;   // the goal is a heart or ammunition
  bool runner_ = false;      // going for a flag: walks on while it fights
  bool movingGoal_ = false;  // the goal is a character: followed once a second
  bool escort_ = false;      // walks with the team's flag carrier
  bool defender_ = false;    // capture the flag: keeps by its own flag
  float lane_ = 0.0f;        // the side a runner goes round the middle by (-1, 1; 0 not chosen)
  bool strafing_ = false;    // this frame's steps are a fight's, not the path's
  float goalChosenAt_ = 0.0f;
  float nextRepath_ = 0.0f;
  std::vector<vec3> corners_;
  int cornerCount_ = 0;
  int corner_ = 0;
  // The mines of the scene, looked up now and then: they are few and seldom move.
  std::vector<Weak<GroundMine>> mines_;
  float nextMineScan_ = 0.0f;
  Weak<GroundMine> dodging_;  // the mine being walked round, and by which hand
  float dodgeSide_ = 1.0f;

  vec3 stuckFrom_{0.0f};  // where the bot stood when it last made headway
  float stuckSince_ = -1.0f;
  float stuckCheckAt_ = 0.0f;
  vec3 unstickDir_{0.0f};
  float unstickUntil_ = 0.0f;
  int rescues_ = 0;
  bool wasMine_ = false;
  bool fireHeld_ = false;
  float lastShotAt_ = 0.0f;
  int controlCalls_ = 0;  // the last shot, or the last press of the trigger
  mutable std::array<Collider*, 32> found_{};
};

}  // namespace roost
