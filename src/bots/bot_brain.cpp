#include "bots/bot_brain.h"

#include <algorithm>
#include <cmath>

#include "camera_input/control_contracts.h"
#include "character/character_input_controller.h"
#include "character/character_motor.h"
#include "core/game_mode_util.h"
#include "core/identifiers.h"
#include "match/arena_script.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/flag.h"
#include "match/flag_point.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/net/net_view.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(BotBrain)

namespace {

constexpr float kEyeHeight = 1.5f;
constexpr float kChestHeight = 1.1f;
constexpr float kThinkPeriod = 0.2f;
constexpr float kCornerReach = 0.7f;
constexpr float kStuckProbe = 0.5f;     // seconds between stuck checks
constexpr float kHeadway = 1.5f;        // metres from where it stood that count as getting on
constexpr float kUnstickAfter = 0.8f;   // jump and side-step
constexpr float kRescueAfter = 2.2f;    // back to a spawn point
constexpr float kAimedDegrees = 4.0f;   // close enough to the stray aim to fire
constexpr float kRepressAfter = 0.35f;  // a held trigger that has not shot for this long is pressed again
constexpr float kMineScanPeriod = 3.0f;
constexpr size_t kMinesKept = 32;
constexpr float kMineLookAhead = 4.0f;  // metres along the way checked for mines
constexpr float kMineClearance = 1.5f;  // a mine's trigger and a bot's body, with room to spare
constexpr float kMinePassBy = 1.8f;     // how wide of a mine the bot walks round it
// Walls, ground and props stop sight; characters, pickups, shots and triggers do not.
const int kSightMask =
    ~(layermask::Of(layer::Player) | layermask::Of(layer::Pickup) | layermask::Of(layer::Projectile) |
      layermask::Of(layer::IgnoreRaycast) | layermask::Of(layer::Ragdoll) | layermask::Of(layer::UI));

vec3 Flat(const vec3& v) { return vec3(v.x, 0.0f, v.z); }

vec3 DirectionOf(float yawDeg, float pitchDeg) {
  const float y = glm::radians(yawDeg), p = glm::radians(pitchDeg);
  return vec3(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
}

float YawOf(const vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float PitchOf(const vec3& d) {
  const float len = mathf::Magnitude(d);
  return len > 1e-5f ? glm::degrees(std::asin(mathf::Clamp(d.y / len, -1.0f, 1.0f))) : 0.0f;
}

// How far a weapon's shots are worth firing.
float RangeOf(const BaseWeaponScript& w) {
  if (w.weaponClass == WeaponClass::Melee) return 2.4f;
  switch (w.bulletType) {
    case BulletType::Missile_1: return 40.0f;
    case BulletType::Arrow: return 45.0f;
    case BulletType::GrenadeGunBullet: return 30.0f;
    case BulletType::SoapBubble: return 12.0f;
    case BulletType::BlasterBullet: return 40.0f;
    default: break;
  }
  return w.hasSniperMode ? 80.0f : 45.0f;
}

bool TeamMode(GameMode m) {
  return m == GameMode::TeamFight || m == GameMode::CaptureFlag || m == GameMode::BattleRoyaleTeams;
}

}  // namespace

void BotBrain::Describe(TypeBuilder<BotBrain>& t) {
  t.Field("sightRange", &BotBrain::sightRange)
      .Field("respawnDelay", &BotBrain::respawnDelay)
      .Field("grenadeCooldown", &BotBrain::grenadeCooldown);
}

CharacterMotor* BotBrain::motor() const { return gameObject().GetComponent<CharacterMotor>(); }
PlayerWeaponManager* BotBrain::weapons() const {
  return gameObject().GetComponentInChildren<PlayerWeaponManager>(true);
}

void BotBrain::Awake() {
  corners_.reserve(256);
  mines_.reserve(kMinesKept);
  if (net::NetView* v = gameObject().GetComponent<net::NetView>())
    if (v->instantiationData().size() > kLevelPayloadIndex)
      if (const int32_t* l = v->instantiationData()[kLevelPayloadIndex].get<int32_t>())
        level = static_cast<BotLevel>(std::clamp(*l, 0, 2));
  skill_ = SkillOf(level);
}

void BotBrain::Start() {
  skill_ = SkillOf(level);
  // What the map offers to walk to is kept once; the brain never searches the scene again.
  if (ArenaScript* arena = ArenaScript::instance()) {
    for (Transform* p : arena->RespawnPoints) roamPoints_.push_back(p->position());
    for (Transform* p : arena->BonusPoints()) roamPoints_.push_back(p->position());
  }
  for (Flag* f : context().FindObjectsOfType<Flag>()) flags_.emplace_back(f);
  for (FlagPoint* p : context().FindObjectsOfType<FlagPoint>()) flagPoints_.emplace_back(p);
  // Spread the thinking of many bots over different frames.
  nextThink_ = static_cast<float>(context().time().time) + context().random().Range(0.0f, kThinkPeriod);
}

vec3 BotBrain::Eye() const { return transform().position() + vec3(0.0f, kEyeHeight, 0.0f); }

void BotBrain::ResetControls() {
  CharacterMotor* m = motor();
  if (!m) return;
  if (CharacterInputController* in = m->input()) {
    CharacterInput idle;
    in->Feed(idle);
  }
  fireHeld_ = false;
}

void BotBrain::TakeOver() {
  wasMine_ = true;
  CharacterMotor* m = motor();
  if (!m) return;
  // A copy that followed another peer's stream is played from here now.
  m->isClone = false;
  m->BufferedPositions.clear();
  if (CharacterController* cc = m->capsule(); cc && m->IsAlive()) cc->SetEnabled(true);
  aimInit_ = false;
  cornerCount_ = 0;
  hasGoal_ = false;
  stuckSince_ = -1.0f;
}

void BotBrain::Update() {
  CharacterMotor* m = motor();
  if (!m) return;
  if (!m->isMine()) {
    wasMine_ = false;
    return;
  }
  if (!wasMine_) TakeOver();
  const float now = static_cast<float>(context().time().time);
  const float dt = context().time().deltaTime;
  // The lobby of a battle royale holds everyone until the battle begins:
  // bots wait there as the players do.
  BattleRoyaleLobbyWaitingPanel* lobby = BattleRoyaleLobbyWaitingPanel::instance();
  if (m->isPaused || !m->started || (lobby && lobby->isWaiting)) {
    if (fireHeld_) ResetControls();
    return;
  }
  if (!m->IsAlive()) {
    if (diedAt_ < 0.0f) {
      diedAt_ = now;
      ResetControls();
      target_ = nullptr;
      cornerCount_ = 0;
      hasGoal_ = false;
      lane_ = 0.0f;
    }
    // A battle royale has no way back in until the next round.
    if (now - diedAt_ >= respawnDelay && !GameModeUtil::IsBattleRoyale(CurrentGameMode())) {
      diedAt_ = -1.0f;
      ++controlCalls_;
      m->Respawn();
    }
    return;
  }
  diedAt_ = -1.0f;
  if (!aimInit_) {
    yaw_ = transform().eulerAngles().y;
    pitch_ = 0.0f;
    aimInit_ = true;
    stuckFrom_ = transform().position();
    stuckCheckAt_ = now + kStuckProbe;
  }
  if (now >= nextThink_) {
    nextThink_ = now + kThinkPeriod;
    Think(now);
  }

  vec3 moveDir = SteerDirection();
  bool fire = false, jump = false;
  strafing_ = false;
  if (target_) {
    Fight(now, moveDir, fire);
  } else {
    const vec3 look = mathf::SqrMagnitude(moveDir) > 1e-4f ? moveDir : DirectionOf(yaw_, 0.0f);
    Aim(dt, look);
  }
  CheckStuck(now, cornerCount_ > 0 && !strafing_, jump, moveDir);
  AvoidMines(moveDir);

  // Into the controls, as the touch and keyboard input would feed them.
  const vec3 look = DirectionOf(yaw_, pitch_);
  const float yr = glm::radians(yaw_);
  const vec3 fwd(std::sin(yr), 0.0f, std::cos(yr)), right(std::cos(yr), 0.0f, -std::sin(yr));
  CharacterInput in;
  in.move = vec2(glm::dot(moveDir, right), glm::dot(moveDir, fwd));
  if (float len = glm::length(in.move); len > 1.0f) in.move /= len;
  const vec3 eye = Eye();
  MatchCharacter* t = target_.get();
  const float aimDistance = t ? std::max(2.0f, mathf::Distance(eye, t->transform().position())) : 30.0f;
  in.lookPoint = eye + look * aimDistance;
  in.hasLookPoint = true;
  in.camMode = CamMode::TPSnear;  // the body faces where the bot looks
  in.jump = jump;
  // Fire is held as a player holds it: an automatic weapon keeps shooting.
  // A single-shot weapon shoots once a press, so a hold that has not shot
  // for a while lets go for a frame. Every press and release is a remote
  // call, so the bot makes no more of them than it needs.
  if (fire && !fireHeld_) lastShotAt_ = now;
  in.fire = fire && now - lastShotAt_ < kRepressAfter;
  if (fire && !in.fire) lastShotAt_ = now;
  if (PlayerWeaponManager* w = weapons()) w->SetBulletTargetPoint(in.lookPoint);
  if (CharacterInputController* ic = m->input()) ic->Feed(in);
  controlCalls_ += (in.fire != fireHeld_ ? 1 : 0) + (jump ? 1 : 0);
  fireHeld_ = in.fire;

  // Each shot taken at this target tightens the aim.
  if (PlayerWeaponManager* w = weapons(); w && w->CurrentWeapon) {
    const int ammo = w->CurrentWeapon->ammo;
    if (lastAmmo_ >= 0 && ammo < lastAmmo_) lastShotAt_ = now;
    if (t && lastAmmo_ >= 0 && ammo < lastAmmo_) {
      ++shotsAtTarget_;
      const float stray = glm::radians(skill_.aimErrorDegrees) * std::pow(0.6f, static_cast<float>(shotsAtTarget_));
      aimOffset_ = vec3(context().random().Range(-stray, stray), context().random().Range(-stray, stray) * 0.5f, 0);
    }
    lastAmmo_ = ammo;
  }
}

// ---- deciding -------------------------------------------------------------------------------

void BotBrain::Think(float now) {
  RefreshMines(now);
  ChooseFlagRole();
  ChooseTarget();
  if (!target_) targetSeenAt_ = -1.0f;
  PlayerWeaponManager* w = weapons();
  // Reload between fights rather than in them.
  if (!target_ && w && w->CurrentWeapon && !w->IsReloading() && w->CurrentWeapon->MAX_AMMO > 0 &&
      w->CurrentWeapon->ammo < w->CurrentWeapon->MAX_AMMO / 3) {
    ++controlCalls_;
    w->Reload();
  }
  const bool arrived = hasGoal_ && mathf::Magnitude(Flat(goal_ - transform().position())) < 1.2f;
  // Low on something: a look round for a pickup, now and then.
  const bool needs =
      !forPickup_ && !runner_ && now - goalChosenAt_ > 1.0f && (LowOnHitPoints() || (LowOnShots() && !target_));
  if (!hasGoal_ || arrived || now - goalChosenAt_ > 14.0f || needs)
    ChooseGoal(now);
  else if ((target_ || movingGoal_) && now >= nextRepath_)
    ChooseGoal(now);
}

bool BotBrain::IsEnemy(const MatchCharacter& c) const {
  if (&c == motor() || !c.IsAlive()) return false;
  if (auto* cm = dynamic_cast<const CharacterMotor*>(&c); cm && (cm->isPaused || !cm->started)) return false;
  const CharacterMotor* m = motor();
  if (TeamMode(CurrentGameMode()) && m->myTeam != TeamID::None && c.myTeam == m->myTeam) return false;
  return true;
}

bool BotBrain::CanSee(const MatchCharacter& c) const {
  const vec3 eye = Eye();
  const vec3 chest = c.transform().position() + vec3(0.0f, kChestHeight, 0.0f);
  if (mathf::Distance(eye, chest) > sightRange) return false;
  return !physics::Linecast(eye, chest, kSightMask, QueryTriggers::Ignore);
}

void BotBrain::ChooseTarget() {
  GameController* gc = GameController::instance();
  if (!gc) return;
  const vec3 me = transform().position();
  MatchCharacter* best = nullptr;
  float bestDistance = INFINITY;
  // Whoever runs off with our flag comes first.
  Flag* own = FlagOf(true);
  const MatchCharacter* thief = own ? own->carrier() : nullptr;
  // A runner on a flag errand keeps to it: it fights only who comes close
  // (closer still while it carries a flag) and the one with our flag.
  const bool carrying = carriesFlag();
  const float engage = carrying ? 8.0f : runner_ && !escort_ ? 15.0f : INFINITY;
  auto consider = [&](MatchCharacter* c) {
    if (!c || !IsEnemy(*c)) return;
    float d = mathf::Distance(me, c->transform().position());
    if (d > engage && c != thief) return;
    // Keeping the current target unless another is much nearer.
    if (c == target_.get()) d *= 0.7f;
    if (c == thief) d *= 0.35f;
    if (d >= bestDistance || !CanSee(*c)) return;
    best = c;
    bestDistance = d;
  };
  for (const Weak<MatchCharacter>& w : gc->Players) consider(w.get());
  consider(gc->ourPlayer());
  if (best != target_.get()) {
    target_ = best;
    shotsAtTarget_ = 0;
    targetSeenAt_ = static_cast<float>(context().time().time);
    const float stray = glm::radians(skill_.aimErrorDegrees);
    aimOffset_ = vec3(context().random().Range(-stray, stray), context().random().Range(-stray, stray) * 0.5f, 0);
  }
}

bool BotBrain::LowOnHitPoints() const {
  CharacterMotor* m = motor();
  return m && m->HP() < m->playerInfo.max_hp * 0.4f;
}

bool BotBrain::LowOnShots() const {
  PlayerWeaponManager* w = weapons();
  return w && w->CurrentWeapon && w->CurrentWeapon->MAX_AMMO > 0 &&
         w->CurrentWeapon->ammo <= w->CurrentWeapon->MAX_AMMO / 4;
}

bool BotBrain::FindPickup(const char* tag, vec3& where) const {
  const vec3 me = transform().position();
  const int n = physics::OverlapSphereNonAlloc(me, 40.0f, std::span<Collider*>(found_), layermask::Of(layer::Pickup),
                                               QueryTriggers::Collide);
  float best = INFINITY;
  for (int i = 0; i < n; ++i) {
    GameObject& g = found_[i]->gameObject();
    if (!g.CompareTag(tag)) continue;
    const float d = mathf::Distance(me, g.transform().position());
    if (d < best) best = d, where = g.transform().position();
  }
  return best < INFINITY;
}

void BotBrain::ChooseGoal(float now) {
  CharacterMotor* m = motor();
  if (!m) return;
  vec3 g{0.0f};
  bool found = false;
  runner_ = false;
  movingGoal_ = false;
  escort_ = false;
  forPickup_ = false;
  const bool flags = CurrentGameMode() == GameMode::CaptureFlag;
  // Carrying a flag: home to a point of our own before anything else.
  if (flags)
    for (const Weak<Flag>& wf : flags_)
      if (Flag* f = wf.get(); f && f->carrier() == m) {
        for (const Weak<FlagPoint>& wp : flagPoints_)
          if (FlagPoint* p = wp.get(); p && p->team == m->myTeam) g = p->transform().position(), found = true;
        runner_ = found;
        break;
      }
  if (!found && LowOnHitPoints()) found = forPickup_ = FindPickup("Life", g);
  if (!found && LowOnShots() && !target_) found = forPickup_ = FindPickup("Ammo", g);
  if (!found && flags) found = FlagGoal(g);
  if (!found && target_) {
    g = target_->transform().position();
    found = true;
  }
  if (!found && !roamPoints_.empty()) {
    g = roamPoints_[static_cast<size_t>(context().random().Range(0, static_cast<int>(roamPoints_.size())))];
    found = true;
  }
  if (!found) return;
  goal_ = g;
  hasGoal_ = true;
  goalChosenAt_ = now;
  nextRepath_ = now + 1.0f;
  Repath();
}

bool BotBrain::carriesFlag() const {
  const CharacterMotor* m = motor();
  for (const Weak<Flag>& wf : flags_)
    if (Flag* f = wf.get(); f && m && f->carrier() == m) return true;
  return false;
}

Flag* BotBrain::FlagOf(bool own) const {
  const CharacterMotor* m = motor();
  for (const Weak<Flag>& wf : flags_)
    if (Flag* f = wf.get(); f && m && (f->myTeam == m->myTeam) == own) return f;
  return nullptr;
}

void BotBrain::ChooseFlagRole() {
  defender_ = false;
  CharacterMotor* m = motor();
  GameController* gc = GameController::instance();
  if (CurrentGameMode() != GameMode::CaptureFlag || !m || !gc) return;
  int mates = 0, older = 0;
  for (const Weak<MatchCharacter>& w : gc->Players) {
    const MatchCharacter* c = w.get();
    if (!c || c == m || !c->isBot() || c->myTeam != m->myTeam) continue;
    ++mates;
    older += c->ViewId() < m->ViewId() ? 1 : 0;
  }
  // One bot in three of a side keeps by its flag (the newest ones); a pair both attack.
  const int side = mates + 1;
  defender_ = side >= 3 && older >= side - side / 3;
}

bool BotBrain::FlagGoal(vec3& g) {
  CharacterMotor* m = motor();
  Flag* own = FlagOf(true);
  Flag* enemy = FlagOf(false);
  const vec3 me = transform().position();
  const float toEnemyFlag = enemy ? mathf::Distance(me, enemy->transform().position()) : INFINITY;
  // Our flag in enemy hands: the defender and whoever is nearer the thief
  // than the enemy flag run it down.
  if (own && own->carrier() && own->carrier()->myTeam != m->myTeam) {
    const vec3 at = own->carrier()->transform().position();
    if (defender_ || mathf::Distance(me, at) < toEnemyFlag) {
      g = at;
      runner_ = movingGoal_ = true;
      return true;
    }
  }
  // Our flag lying away from its base: the defender and those near it take it home.
  if (own && !own->isOnBase && !own->carrier() &&
      (defender_ || mathf::Distance(me, own->transform().position()) < 30.0f)) {
    g = own->transform().position();
    runner_ = true;
    return true;
  }
  if (defender_) {
    // Keeps about its base, fighting whoever comes, from one spot near it to another.
    const vec3 base = own ? own->basePosition() : me;
    const float a = context().random().Range(0.0f, 6.2831853f), r = context().random().Range(2.5f, 7.0f);
    g = base + vec3(std::sin(a) * r, 0.0f, std::cos(a) * r);
    return true;
  }
  if (!enemy) return false;
  if (MatchCharacter* carrier = enemy->carrier(); carrier && carrier->myTeam == m->myTeam) {
    // A team mate carries it: alongside, shooting whoever chases it.
    g = carrier->transform().position();
    runner_ = movingGoal_ = escort_ = true;
    return true;
  }
  if (enemy->carrier()) return false;
  g = enemy->transform().position();
  if (own && enemy->isOnBase) Flank(own->basePosition(), enemy->basePosition(), g);
  runner_ = true;
  return true;
}

void BotBrain::Flank(const vec3& from, const vec3& to, vec3& g) {
  // The middle between the bases is where both sides' runners meet: a
  // runner goes round it by one side, chosen anew each life.
  const vec3 axis = Flat(to - from);
  const float length = mathf::Magnitude(axis);
  if (length < 20.0f) return;
  // Every runner of the room takes the same hand for a while: the runners
  // of a side go together, and pass the other side's far off.
  if (lane_ == 0.0f) lane_ = static_cast<int64_t>(context().time().time / 25.0) % 2 == 0 ? -1.0f : 1.0f;
  const vec3 along = axis / length;
  const vec3 side(along.z, 0.0f, -along.x);
  const vec3 bend = from + along * (length * 0.5f) + side * (lane_ * std::min(14.0f, length * 0.35f));
  const float progress = glm::dot(Flat(transform().position() - from), along);
  if (progress < length * 0.5f - 2.0f) g = vec3(bend.x, g.y, bend.z);
}

void BotBrain::Repath() {
  corner_ = 0;
  cornerCount_ = 0;
  NavMeshWorld& nav = NavMeshWorld::Of(context());
  const vec3 me = transform().position();
  if (nav.hasMesh())
    nav.CalculatePath(me, goal_, corners_);
  else
    corners_.clear();
  if (corners_.empty()) corners_.push_back(goal_);  // off the mesh: straight at it
  cornerCount_ = static_cast<int>(corners_.size());
}

vec3 BotBrain::SteerDirection() {
  if (cornerCount_ == 0) return vec3(0.0f);
  const vec3 me = transform().position();
  // A corner by a mine counts as reached from further off: the bot goes on
  // to the next one rather than over the mine.
  auto reached = [&](const vec3& c) {
    const float d = mathf::Magnitude(Flat(c - me));
    return d < kCornerReach || (d < kMineClearance + kMinePassBy && NearMine(c));
  };
  while (corner_ < cornerCount_ && reached(corners_[corner_])) ++corner_;
  if (corner_ >= cornerCount_) {
    cornerCount_ = 0;
    hasGoal_ = false;
    return vec3(0.0f);
  }
  return mathf::Normalized(Flat(corners_[corner_] - me));
}

// ---- mines --------------------------------------------------------------------------------------

void BotBrain::RefreshMines(float now) {
  if (now < nextMineScan_) return;
  // Bots scan on their own think frames, so their scans spread out too.
  nextMineScan_ = now + kMineScanPeriod;
  mines_.clear();
  for (GameObject* g : context().allObjects()) {
    if (g->pendingDestroy() || !g->activeInHierarchy()) continue;
    if (GroundMine* m = g->GetComponent<GroundMine>(); m && m->enabled() && mines_.size() < kMinesKept)
      mines_.emplace_back(m);
  }
}

GroundMine* BotBrain::MineAhead(const vec3& dir) const {
  const vec3 me = transform().position();
  GroundMine* found = nullptr;
  float nearest = INFINITY;
  for (const Weak<GroundMine>& w : mines_) {
    GroundMine* m = w.get();
    if (!m) continue;
    const vec3 p = m->transform().position();
    if (std::abs(p.y - me.y) > 2.0f) continue;  // another floor
    const vec3 to = Flat(p - me);
    const float along = glm::dot(to, dir);
    if (along < 0.0f || along > kMineLookAhead) continue;
    const float across = mathf::Magnitude(to - dir * along);
    if (across < kMineClearance && along < nearest) nearest = along, found = m;
  }
  return found;
}

bool BotBrain::NearMine(const vec3& p) const {
  for (const Weak<GroundMine>& w : mines_)
    if (const GroundMine* m = w.get()) {
      const vec3 d = m->transform().position() - p;
      if (std::abs(d.y) < 2.0f && mathf::Magnitude(Flat(d)) < kMineClearance) return true;
    }
  return false;
}

void BotBrain::AvoidMines(vec3& moveDir) {
  const float speed = mathf::Magnitude(moveDir);
  if (speed < 1e-3f || mines_.empty()) return;
  const vec3 dir = moveDir / speed;
  GroundMine* mine = MineAhead(dir);
  if (!mine) {
    dodging_ = nullptr;
    return;
  }
  const vec3 to = Flat(mine->transform().position() - transform().position());
  const vec3 left(-dir.z, 0.0f, dir.x);
  // By the hand that is already clear of it; the hand chosen stays while
  // the bot goes round the same mine, so it does not sway from side to side.
  if (dodging_.get() != mine) {
    dodging_ = mine;
    const float side = glm::dot(to, left);
    dodgeSide_ = std::abs(side) > 0.2f ? (side > 0.0f ? -1.0f : 1.0f) : strafeSign_;
  }
  // Toward a point beside the mine; once past it the way ahead is clear again.
  const vec3 beside = to + left * (dodgeSide_ * kMinePassBy);
  if (mathf::SqrMagnitude(beside) < 1e-4f) return;
  moveDir = mathf::Normalized(beside) * speed;
}

// ---- fighting -----------------------------------------------------------------------------------

void BotBrain::Aim(float dt, const vec3& wantDir) {
  if (mathf::SqrMagnitude(wantDir) < 1e-8f) return;
  const float step = skill_.turnDegreesPerSecond * dt;
  yaw_ = mathf::MoveTowardsAngle(yaw_, YawOf(wantDir), step);
  pitch_ = mathf::MoveTowards(pitch_, PitchOf(wantDir), step);
}

float BotBrain::WeaponRange() const {
  PlayerWeaponManager* w = weapons();
  return w && w->CurrentWeapon ? RangeOf(*w->CurrentWeapon) : 2.4f;
}

void BotBrain::Fight(float now, vec3& moveDir, bool& fire) {
  MatchCharacter* t = target_.get();
  const vec3 eye = Eye();
  const vec3 chest = t->transform().position() + vec3(0.0f, kChestHeight, 0.0f);
  const vec3 to = chest - eye;
  const float distance = mathf::Magnitude(to);
  const bool reacted = targetSeenAt_ >= 0.0f && now - targetSeenAt_ >= skill_.reactionSeconds;
  // Until it has reacted the bot only starts to turn its head.
  const vec3 want = DirectionOf(YawOf(to) + glm::degrees(aimOffset_.x), PitchOf(to) + glm::degrees(aimOffset_.y));
  Aim(context().time().deltaTime * (reacted ? 1.0f : 0.25f), want);
  const float off = mathf::Angle(DirectionOf(yaw_, pitch_), want);
  const float range = WeaponRange();
  // Once shooting, a little drift of the aim does not let go of the trigger.
  fire = reacted && off <= (fireHeld_ ? 2.5f : 1.0f) * kAimedDegrees && distance <= range;
  if (PlayerWeaponManager* w = weapons(); w && w->IsReloading()) fire = false;

  // Walks on toward it along the path, or on with the flag errand.
  if (distance > range * 0.8f || (runner_ && cornerCount_ > 0)) return;
  strafing_ = true;
  // Within reach: side-steps, changing side now and then.
  if (now >= nextStrafeFlip_) {
    strafeSign_ = context().random().Range(0, 2) == 0 ? -1.0f : 1.0f;
    nextStrafeFlip_ = now + context().random().Range(0.8f, 2.0f);
  }
  const vec3 side = mathf::Normalized(vec3(to.z, 0.0f, -to.x)) * strafeSign_;
  moveDir = distance < 3.0f && range > 5.0f ? side * 0.6f - mathf::Normalized(Flat(to)) * 0.6f : side * 0.7f;
  if (now >= nextWeaponPick_) {
    nextWeaponPick_ = now + 3.0f;
    ChooseWeapon(distance);
  }
  MaybeThrowGrenade(now, distance);
}

void BotBrain::ChooseWeapon(float distance) {
  PlayerWeaponManager* w = weapons();
  if (!w || w->BoughtWeapons.size() < 2) return;
  int best = -1;
  float bestScore = INFINITY;
  for (size_t i = 0; i < w->BoughtWeapons.size(); ++i) {
    BaseWeaponScript* g = w->BoughtWeapons[i];
    if (!g) continue;
    if (GameModeUtil::IsBattleRoyale(CurrentGameMode()) && !g->isActiveBattleRoyale) continue;
    const float range = RangeOf(*g);
    // Short of reach is worst; then the nearest reach above the distance.
    const float score = range < distance ? 1000.0f + distance - range : range - distance;
    if (score < bestScore) bestScore = score, best = static_cast<int>(i);
  }
  if (best >= 0 && w->BoughtWeapons[best] != w->CurrentWeapon) {
    ++controlCalls_;
    w->SelectWeaponAt(best);
  }
}

void BotBrain::MaybeThrowGrenade(float now, float distance) {
  if (now < nextGrenade_ || distance < 7.0f || distance > 22.0f) return;
  PlayerWeaponManager* w = weapons();
  MatchCharacter* t = target_.get();
  GameController* gc = GameController::instance();
  if (!w || !t || !gc || w->GrenadeCount(BulletType::Grenade) <= 0) return;
  int near = 0;
  const vec3 at = t->transform().position();
  auto count = [&](MatchCharacter* c) {
    if (c && c != t && IsEnemy(*c) && mathf::Distance(c->transform().position(), at) < 5.0f) ++near;
  };
  for (const Weak<MatchCharacter>& p : gc->Players) count(p.get());
  // A group: the target and one more; or whoever guards the flag the bot
  // goes for, or runs off with its own.
  bool worth = near >= 1;
  if (!worth && CurrentGameMode() == GameMode::CaptureFlag) {
    Flag* enemy = FlagOf(false);
    Flag* own = FlagOf(true);
    worth = (runner_ && enemy && !enemy->carrier() && mathf::Distance(at, enemy->basePosition()) < 10.0f) ||
            (own && own->carrier() == t);
  }
  if (!worth) return;
  nextGrenade_ = now + grenadeCooldown;
  ++controlCalls_;
  w->ThrowGrenade(static_cast<int>(BulletType::Grenade));
}

// ---- getting unstuck ------------------------------------------------------------------------------

void BotBrain::CheckStuck(float now, bool wantsToMove, bool& jump, vec3& moveDir) {
  if (now < unstickUntil_) {
    moveDir = unstickDir_;
    return;
  }
  if (now < stuckCheckAt_) return;
  stuckCheckAt_ = now + kStuckProbe;
  const vec3 here = transform().position();
  // Headway is getting away from where it last stood, not shuffling about
  // in a corner or a box.
  if (!wantsToMove || mathf::Magnitude(Flat(here - stuckFrom_)) >= kHeadway) {
    stuckFrom_ = here;
    stuckSince_ = now;
    return;
  }
  if (stuckSince_ < 0.0f) stuckSince_ = now;
  const float stuckFor = now - stuckSince_;
  if (stuckFor >= kRescueAfter) {
    // Boxed in: back to a spawn point of the bot's side.
    CharacterMotor* m = motor();
    ArenaScript* arena = ArenaScript::instance();
    Transform* p = nullptr;
    if (arena && m)
      p = TeamMode(CurrentGameMode()) ? arena->GetTeamRespawnPoint(m->myTeam) : arena->GetRandomRespawnPoint();
    if (p) m->PlaceAt(p->position(), p->rotation());
    ++rescues_;
    stuckFrom_ = p ? p->position() : here;
    stuckSince_ = now;
    hasGoal_ = false;
    cornerCount_ = 0;
    return;
  }
  if (stuckFor >= kUnstickAfter) {
    // Jumps and side-steps in a new direction each time.
    jump = true;
    const float a = context().random().Range(0.0f, 6.2831853f);
    unstickDir_ = vec3(std::sin(a), 0.0f, std::cos(a));
    unstickUntil_ = now + 0.4f;
    moveDir = unstickDir_;
    nextRepath_ = 0.0f;
  }
}

}  // namespace roost
