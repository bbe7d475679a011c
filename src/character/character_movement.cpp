// CharacterMotor on foot: the owner's per-frame loop (vertical speed,
// walking, noclip flight, fall damage), jumping, facing the aim point, the
// movement-blocked test the animation asks, line-of-sight marking, the use
// object, pickups and vehicle sensors, the blob shadow and footsteps.

#include <algorithm>
#include <cmath>

#include "character/character_animation.h"
#include "character/character_contracts.h"
#include "character/character_motor.h"
#include "character/fall_damage.h"
#include "character/jet_pack.h"
#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace roost {

namespace {
// Degrees a second, used by RotateCrt: a half turn takes 0.3 seconds.
constexpr float kTurnDegreesPerSecond = 600.0f;
constexpr float kLineOfSightDistance = 120.0f;
// Caps the ray casts of one frame. With 20 players a full round takes three frames: 8, 8, then the
// last 4 and the first 4 of the next round.
constexpr size_t kLineOfSightTargetsPerFrame = 8;
constexpr float kLineOfSightReach = 0.5f;  // past a target's feet, into its capsule
constexpr float kUseDistance = 8.0f;

float Yaw360(const quat& q) { return mathf::EulerAngles(q).y; }

// Yaw-only rotation looking from `from` toward `to` (null when they meet).
bool YawToward(const vec3& from, const vec3& to, quat& out) {
  // Height is dropped before the angle is taken, so a point above or below never tilts the body.
  // The limit is on squared length: points closer than 0.00001 units on the ground plane give no
  // direction, and `out` is left untouched.
  vec3 d = to - from;
  d.y = 0.0f;
  if (mathf::SqrMagnitude(d) < 1e-10f) return false;
  out = mathf::Euler(0.0f, mathf::EulerAngles(mathf::LookRotation(d)).y, 0.0f);
  return true;
}

struct SensorTag {
  const char* tag;
  VehicleType type;
};
// Ties each sensor tag to the vehicle type OnTriggerEnter then looks for among the sensor's
// parents. A tag without a row here is ignored on both enter and exit.
constexpr SensorTag kSensors[] = {{"CarSensTrigger", VehicleType::Car},
                                  {"MotoSensTrigger", VehicleType::Moto},
                                  {"HeliSensTrigger", VehicleType::Heli},
                                  {"HorseSensTrigger", VehicleType::Horse},
                                  {"PlaneSensTrigger", VehicleType::Plane}};
const SensorTag* SensorOf(const GameObject& g) {
  for (const SensorTag& s : kSensors)
    if (g.CompareTag(s.tag)) return &s;
  return nullptr;
}
}  // namespace

// ---- the owner's frame -----------------------------------------------------------

void CharacterMotor::Update() {
  // Vertical speed, walking and sight marks are all worked out by the owner alone. A pause stops
  // everything below, gravity included, so a character paused in mid-air hangs there.
  if (!isMine() || isPaused) return;
  const float dt = context().time().deltaTime;
  // Starting to push the stick on an axis turns the body to the aim first.
  if ((lastInput_.x == 0.0f && moveNormalDir.x != 0.0f) || (lastInput_.y == 0.0f && moveNormalDir.y != 0.0f))
    RotateToTargetPoint(nullptr);
  // Stored after the comparison above, so an axis has to return to exactly zero before pushing it
  // again starts another turn.
  lastInput_ = moveNormalDir;
  // Runs before UpdateMovement, which spends the vertVelocity worked out here in the same frame.
  UpdateVerticalSpeed(dt);
  UpdateMovement(dt);
  // What this peer's player sees and may use; a bot's eyes are not theirs.
  if (isLocalPlayer()) {
    MarkLineOfSight();
    UpdateUseObject();
  }
  // A clone left to us by its departed player goes, removed by the master
  // (a bot passes to the next master and plays on).
  if (isClone && !isBot()) {
    net::NetworkService& net = net::NetworkService::For(context());
    if (net.session().isMasterClient()) net.Destroy(&gameObject());
  }
}

void CharacterMotor::UpdateVerticalSpeed(float dt) {
  // Noclip counts as standing on the ground. When it ends in mid-air, the fall is then measured
  // from that height, with no air time or speed carried over.
  if (isNoclipMode) {
    vertVelocity = 0.0f;
    timeInAir = 0.0f;
    wasGroundedLastFrame = true;
    return;
  }
  const float height = transform().position().y;
  if (IsGrounded()) {
    // The drop is counted from the highest point reached, not from the ledge: leaving at 10,
    // rising to 12 and landing at 4 is a fall of 8. This has to come before timeInAir is cleared
    // below.
    if (!wasGroundedLastFrame && timeInAir > fallDamageMinAirTime) LandedAfter(airPeakHeight - height);
    if (timeInAir > 0.5f) PlaySound(footstepsAudio, bonusSounds.grounded);
    timeInAir = 0.0f;
    // Only a falling speed is reset, so a jump set while still grounded survives. Gravity below
    // pulls again at once, which keeps the capsule pressed to the floor: with gravity 20 and 0.02
    // second frames the speed runs -0.4, -0.8, then -1.2, is reset to 0 and starts again at -0.4.
    if (vertVelocity < -1.0f && !isJetFlying) vertVelocity = 0.0f;
    wasGroundedLastFrame = true;
  } else {
    // The first frame in the air restarts the peak at the present height; later frames can only
    // raise it.
    if (wasGroundedLastFrame)
      airPeakHeight = height;
    else
      airPeakHeight = std::max(airPeakHeight, height);
    wasGroundedLastFrame = false;
    timeInAir += dt;
  }
  // Under the jet no gravity is applied here, though air time and peak height above are still
  // tracked.
  if (isJetFlying) return;
  // The limit caps falling speed only; upward speed is not bounded here.
  vertVelocity = std::max(vertVelocity - gravity * dt, -MAX_NEGATIVE_SPEED_VALUE);
}

vec3 CharacterMotor::WorldMoveDirection() const {
  // Stick x goes sideways and stick y goes forward, both relative to the body. The result is not
  // brought to unit length, so a half-pushed stick walks at half speed.
  vec3 d = transform().TransformDirection(vec3(moveNormalDir.x, 0.0f, moveNormalDir.y));
  d.y = 0.0f;
  return d;
}

void CharacterMotor::UpdateMovement(float dt) {
  // A seated character is a child of the vehicle's seat with its capsule disabled, so the vehicle
  // carries it.
  if (!IsAlive() || isInCar) return;
  if (isNoclipMode) return NoclipMove(dt);
  CharacterController* cc = capsule();
  if (!cc) return;
  const vec3 dir = WorldMoveDirection();
  const float speed = GetCurrentMoveSpeed();
  // Only the horizontal part is multiplied by speed; vertVelocity is already in units a second.
  cc->Move(vec3(dir.x * speed, vertVelocity, dir.z * speed) * dt);
}

float CharacterMotor::GetCurrentMoveSpeed() const {
  // The threshold itself counts as low health.
  return playerInfo.hitPoints <= lowHpMoveThreshold ? currentSpeed * lowHpMoveSpeedMultiplier : currentSpeed;
}

bool CharacterMotor::IsGrounded() const {
  CharacterController* cc = capsule();
  return cc && cc->isGrounded();
}

void CharacterMotor::Jump() {
  if (!IsGrounded() || isInCar || !IsAlive()) return;
  // Only sets the speed; the body leaves the ground in the next UpdateMovement. The grounded test
  // above is what rules out a second jump in the air.
  vertVelocity = jumpSpeed;
  if (CharacterAnimation* a = animation()) a->Jump();
  PlaySound(footstepsAudio, bonusSounds.jump);
}

// ---- falls -------------------------------------------------------------------------

void CharacterMotor::LandedAfter(float drop) {
  // Forgives a single landing: the flag is used up here and the next fall counts again.
  if (softLanding) {
    softLanding = false;
    return;
  }
  const int damage = FallDamageAmount(drop, {fallDamageMinHeight, fallDamageMaxHeight, fallDamageMaxValue});
  if (damage > 0) ApplyFallDamage(damage);
}

void CharacterMotor::ApplyFallDamage(int damage) {
  if (NoKills()) return;
  net::NetworkService& net = net::NetworkService::For(context());
  if (view() && net.session().inRoom()) {
    // -1 stands for no attacker, the same value the roomless path below writes to
    // lastDamagedMeViewId and lastKillerId.
    ApplyDamage(static_cast<float>(damage), -1);
    return;
  }
  // No room: the fall is settled here.
  if (playerInfo.hitPoints == 0.0f) return;
  lastDamagedMeViewId = -1;
  // Clamped to exactly zero, which lets the equality tests around it work: the one below calls
  // OnDie, the one above keeps a dead character from dying twice.
  playerInfo.hitPoints = std::max(0.0f, playerInfo.hitPoints - static_cast<float>(damage));
  if (playerInfo.hitPoints == 0.0f) {
    lastKillerId = -1;
    OnDie();
  }
}

// ---- noclip --------------------------------------------------------------------------

bool CharacterMotor::SetNoclipMode(bool enabled) {
  if (!isMine()) return false;
  if (enabled) {
    // Only entering is subject to conditions. Leaving is open to the owner at any time, and
    // OnEnterCar relies on that before it takes a seat.
    if (!GameController::instance() || !GameModeUtil::AllowsNoclip(CurrentGameMode()) || isInCar) return false;
  }
  // True means the mode is as asked, not that it changed, so a repeated request succeeds without
  // stopping the jet or the speed again.
  if (enabled == isNoclipMode) return true;
  isNoclipMode = enabled;
  isJetFlying = false;
  vertVelocity = 0.0f;
  if (myJetPack) myJetPack->StopEngine();
  // StandUp applies the same rule when it enables the capsule again after a ride; keep the two in
  // step.
  if (CharacterController* cc = capsule(); cc && cc->enabled()) cc->detectCollisions = !enabled;
  return true;
}

void CharacterMotor::ToggleNoclipMode() { SetNoclipMode(!isNoclipMode); }

float CharacterMotor::NoclipVerticalInput() const {
  const Input& in = context().Get<Input>();
  // On a touch screen the view steers up and down; a desktop has keys for it.
  if (in.touchSupported()) {
    Camera* cam = Camera::main(context());
    if (!cam) return 0.0f;
    // The y of the forward vector is the sine of the view's pitch. Up to 0.18, about 10 degrees,
    // counts as level flight. Past that the input grows from zero without a jump: 0.59 gives (0.59
    // - 0.18) / 0.82 = 0.5, and straight up gives 1.
    const float f = cam->transform().forward().y;
    if (std::fabs(f) <= 0.18f) return 0.0f;
    return mathf::Sign(f) * std::min(1.0f, (std::fabs(f) - 0.18f) / 0.82f);
  }
  // Up and down held together cancel out.
  float a = 0.0f;
  if (in.GetKey(Key::Space)) a += 1.0f;
  if (in.GetKey(Key::LeftControl) || in.GetKey(Key::C)) a -= 1.0f;
  return a;
}

void CharacterMotor::NoclipMove(float dt) {
  CharacterController* cc = capsule();
  if (!cc) return;
  const vec3 dir = WorldMoveDirection();
  // Flight is still a capsule move; it is SetNoclipMode turning off detectCollisions that changes
  // how the capsule meets the world.
  cc->Move(dt * (dir * noclipSpeed + mathf::kUp * NoclipVerticalInput() * noclipVerticalSpeed));
}

// ---- facing the aim point ---------------------------------------------------------------

void CharacterMotor::FaceHorizontally(const vec3& point) {
  quat q;
  // With the point straight above or below there is no heading, and the body keeps the one it has.
  if (YawToward(transform().position(), point, q)) transform().SetRotation(q);
}

void CharacterMotor::SetTargetAndLookPoint(const vec3& point, CamMode camMode) {
  // Stored even when the body does not turn now, because RotateCrt reads it afresh each frame and
  // StartShoot measures the angle to it.
  TargetAndLookPoint = point;
  CharacterController* cc = capsule();
  const bool moving = cc && mathf::SqrMagnitude(cc->velocity()) > 0.0f;
  // A character standing idle in the other camera modes keeps its facing, so the view can move
  // without dragging the body along.
  if (moving || camMode == CamMode::TPSnear || isNowShooting) FaceHorizontally(point);
}

float CharacterMotor::HorizontalDeltaAngleToTarget() const {
  quat q;
  // No direction counts as already facing the target, so StartShoot fires without a turn.
  if (!YawToward(transform().position(), TargetAndLookPoint, q)) return 0.0f;
  return std::fabs(Yaw360(transform().rotation()) - Yaw360(q));
}

void CharacterMotor::RotateToTargetPoint(std::function<void()> actionOnRotationComplete) {
  // One turn runs at a time. A new one replaces the turn in progress along with the action waiting
  // on its end.
  StopSequence(rotating_);
  rotating_ = StartSequence(RotateCrt(std::move(actionOnRotationComplete)));
}

Sequence CharacterMotor::RotateCrt(std::function<void()> action) {
  GameController* gc = GameController::instance();
  // In first person the sequence ends without running the action. StartShoot therefore never asks
  // for a turn in that mode and fires directly.
  if (gc && gc->cameraMode == CameraMode::FPS) co_return;
  for (;;) {
    quat target;
    if (!YawToward(transform().position(), TargetAndLookPoint, target)) break;
    if (std::fabs(Yaw360(transform().rotation()) - Yaw360(target)) <= 1.0f) break;
    // With 0.02 second frames the step is 12 degrees, so a target 30 degrees away is 18, then 6,
    // then 0 degrees off. The target is worked out again each pass, so the turn follows a moving
    // aim point.
    const float step = kTurnDegreesPerSecond * context().time().deltaTime;
    const quat now = transform().rotation();
    quat next = mathf::Angle(now, target) <= step ? target : mathf::RotateTowards(now, target, step);
    transform().SetRotation(mathf::Euler(0.0f, Yaw360(next), 0.0f));
    if (mathf::Angle(now, target) <= step) transform().SetRotation(target);
    // While this is set StartShoot refuses to fire a held weapon, and StopShoot knows there is a
    // turn to cancel.
    isInRotatingState = true;
    co_await NextFrame{};
  }
  // Cleared before the action, so the action already sees the turn as finished.
  isInRotatingState = false;
  if (action) action();
}

// ---- firing as the controls ask ---------------------------------------------------------------

void CharacterMotor::StartShoot(float holdStrength) {
  if (!IsAlive() || isPaused || isInCar) return;
  ICharacterWeapons* w = weapons();
  // These limits apply only with a weapon in hand; bare hands may strike again while isNowShooting
  // is still set.
  if (w && w->HasCurrentWeapon() && (isNowShooting || isInRotatingState || !w->CanStartShoot())) return;
  GameController* gc = GameController::instance();
  const bool thirdPerson = !gc || gc->cameraMode != CameraMode::FPS;
  // The same one degree at which RotateCrt stops, so no turn is started that would end at once.
  if (thirdPerson && HorizontalDeltaAngleToTarget() > 1.0f) {
    // The strength is captured by value because the turn may finish several frames after this call
    // returns.
    RotateToTargetPoint([this, holdStrength] { BeginShooting(holdStrength); });
    return;
  }
  BeginShooting(holdStrength);
}

void CharacterMotor::BeginShooting(float holdStrength) {
  isNowShooting = true;
  ICharacterWeapons* w = weapons();
  if (w) w->StartShooting(holdStrength);
  // With a weapon in hand its start call plays the attack on every peer.
  if (!w || !w->HasCurrentWeapon())
    if (CharacterAnimation* a = animation()) a->Shoot();
}

void CharacterMotor::StopShoot() {
  // Letting go during the turn cancels the shot that was waiting for it.
  if (isInRotatingState) StopSequence(rotating_), isInRotatingState = false;
  // Remembered before the flag is cleared: the bare-handed animation is ended only if an attack
  // had really begun, matching BeginShooting.
  const bool was = isNowShooting;
  isNowShooting = false;
  ICharacterWeapons* w = weapons();
  if (w) w->StopShoot();
  if (was && (!w || !w->HasCurrentWeapon()))
    if (CharacterAnimation* a = animation()) a->UnShoot();
}

void CharacterMotor::PushBullet() {
  if (ICharacterWeapons* w = weapons()) w->PushBullet();
}

void CharacterMotor::PushBulletForRPC(const vec3& pos, const vec3& rot, float timeSinceGameStart) {
  if (!isMine()) return;
  // Sent by the owner alone, to a target that includes the sender, so the owner's own bullet takes
  // the same route as everyone else's.
  if (net::NetView* v = view()) v->RPC("PushBulletRPC", net::Target::All, pos, rot, timeSinceGameStart);
}

void CharacterMotor::ThrowBulletForRPC(const vec3& pos, const vec3& rot, float strength) {
  if (!isMine()) return;
  if (net::NetView* v = view()) v->RPC("ThrowBulletRPC", net::Target::All, pos, rot, strength);
}

void CharacterMotor::ThrowGrenade(int grenadeType) {
  if (!isMine() || !IsAlive() || isInCar || isPaused) return;
  ICharacterWeapons* w = weapons();
  if (!w) return;
  // The throw does not wait for this turn to finish.
  RotateToTargetPoint(nullptr);
  w->ThrowGrenadeFor(grenadeType);
}

void CharacterMotor::InspectWeapon() {
  if (ICharacterWeapons* w = weapons()) w->InspectWeapon();
}

void CharacterMotor::SelectNextWeapon(int sign) {
  if (auto* c = gameObject().GetComponentInChildren<IWeaponSelection>(true)) c->SelectNextWeapon(sign);
}

void CharacterMotor::SelectWeapon(int weaponId) {
  if (auto* c = gameObject().GetComponentInChildren<IWeaponSelection>(true)) c->SelectWeaponById(weaponId);
}

void CharacterMotor::OnCursorFindAim() {
  if (!isNowShooting) StartShoot(0.0f);
}

void CharacterMotor::OnCursorLostAim() { StopShoot(); }

// ---- what the animation asks ----------------------------------------------------------------

bool CharacterMotor::IsMovementBlockedForAnimation() const {
  // GetRunDir turns a true here into 0.5, its standing value, so riders and flyers show no
  // walking.
  if (isInCar || isJetFlying) return true;
  CharacterController* cc = capsule();
  if (!cc || !cc->isGrounded()) return false;
  // The squared test ignores stick pushes shorter than 0.1.
  if (glm::dot(moveNormalDir, moveNormalDir) < 0.01f) return true;
  vec3 v = cc->velocity();
  v.y = 0.0f;
  vec3 d = WorldMoveDirection();
  if (mathf::SqrMagnitude(d) < 0.01f) return false;
  d = mathf::Normalized(d);
  // Both total speed and speed along the stick must be high enough. Sliding sideways along a wall
  // passes the first and fails the second, and then the cast below looks for an obstacle.
  if (mathf::Magnitude(v) > minVelocityForMoveAnimation && glm::dot(v, d) > minForwardVelocityForMoveAnimation)
    return false;
  // The sphere starts at mid-body, kept between 0.8 and 1.2 units up: a capsule 1.8 high gives
  // 0.9, one 3 high gives 1.2.
  const float lift = mathf::Clamp(cc->height * 0.5f, 0.8f, 1.2f);
  RaycastHit hit;
  return PhysicsWorld::Of(context()).SphereCast(transform().position() + vec3(0, lift, 0), movementBlockCheckRadius, d,
                                                hit, movementBlockCheckDistance, movementBlockMask,
                                                QueryTriggers::Ignore) &&
         hit.collider && &hit.collider->gameObject() != &gameObject();
}

// 1 is forward or right, 0 is back or left, 0.5 is standing. The forward axis wins on a diagonal,
// and UpdateFootsteps takes exactly 0.5 as not walking.
float CharacterMotor::GetRunDir() const {
  if (IsMovementBlockedForAnimation()) return 0.5f;
  if (moveNormalDir.y > 0.0f) return 1.0f;
  if (moveNormalDir.y < 0.0f) return 0.0f;
  if (moveNormalDir.x > 0.0f) return 1.0f;
  if (moveNormalDir.x < 0.0f) return 0.0f;
  return 0.5f;
}

// ---- line of sight and the use object ------------------------------------------------------------

void CharacterMotor::MarkLineOfSight() {
  GameController* gc = GameController::instance();
  if (!gc || gc->Players.empty()) return;
  const float now = static_cast<float>(context().time().time);
  const bool teams = CurrentGameMode() == GameMode::TeamFight;
  const vec3 eye = transform().position() + vec3(0, 1, 0);
  PhysicsWorld& world = PhysicsWorld::Of(context());
  // A few targets a frame, in turn: a mark lasts longer than the round.
  const size_t count = gc->Players.size();
  // With fewer than eight players the batch shrinks to their number, so nobody is tested twice in
  // one frame.
  const size_t batch = std::min(count, kLineOfSightTargetsPerFrame);
  // The list may have become shorter since the last frame.
  if (lineOfSightNext_ >= count) lineOfSightNext_ = 0;
  for (size_t k = 0; k < batch; ++k) {
    const size_t index = lineOfSightNext_;
    // Moved on before any of the skips below, so a skipped entry cannot hold up the round.
    lineOfSightNext_ = (lineOfSightNext_ + 1) % count;
    auto* other = dynamic_cast<CharacterMotor*>(gc->Players[index].get());
    if (!other || other == this) continue;
    // Teammates are marked at any distance and behind any cover; no ray is spent on them.
    if (teams && other->myTeam != TeamID::None && other->myTeam == myTeam) {
      other->lastAtGunPointTime = now;
      continue;
    }
    vec3 d = other->transform().position() - eye;
    const float len = mathf::Magnitude(d);
    if (len > kLineOfSightDistance) continue;
    d = len > 1e-5f ? d / len : vec3(0.0f);
    // The first thing the ray meets past our own body decides; the ray ends
    // just inside the target, since nothing beyond it can hide it.
    RaycastHit hit;
    if (!world.RaycastPast(transform(), eye, d, hit, std::min(len + kLineOfSightReach, kLineOfSightDistance),
                           layermask::Everything))
      continue;
    // The mark goes to whoever the ray met, which may be another player standing in front of the
    // one aimed at.
    if (dynamic_cast<CharacterController*>(hit.collider))
      if (auto* seen = hit.collider->gameObject().GetComponent<CharacterMotor>()) seen->lastAtGunPointTime = now;
  }
}

void CharacterMotor::UpdateUseObject() {
  IGameWindow* window = GameWindowLink::Get();
  Camera* cam = window ? Camera::main(context()) : nullptr;
  Component* found = nullptr;
  if (window && cam && !isInCar && IsAlive()) {
    vec2 aim;
    if (!window->AimCrossScreenPoint(aim))
      aim = vec2(context().screen().width * 0.5f, context().screen().height * 0.5f);
    const Ray ray = cam->ScreenPointToRay(aim);
    RaycastHit hit;
    // The reach of 8 units is measured from the camera ray's origin, not from the character.
    if (PhysicsWorld::Of(context()).Raycast(ray.origin, ray.direction, hit, kUseDistance, useRaycastLayers,
                                            QueryTriggers::Collide) &&
        hit.collider) {
      auto* usable = hit.collider->gameObject().GetComponentInParent<IUsableObject>();
      if (usable && usable->CanUse(*this)) found = dynamic_cast<Component*>(usable);
    }
  }
  // Called with null as well, so looking away, dying or entering a car takes the button down.
  SetUseObject(found);
}

void CharacterMotor::SetUseObject(Component* obj) {
  IGameWindow* window = GameWindowLink::Get();
  if (!window) {
    currentUseObject = obj;
    return;
  }
  // A held object that was destroyed reads null here, but its button is
  // still up: the button's own state decides whether it goes down.
  Component* held = currentUseObject.get();
  if (!obj) {
    currentUseObject = nullptr;
    if (useButtonShown_) window->ShowUseButton(false);
    useButtonShown_ = false;
    return;
  }
  // This runs every frame, so an unchanged object with its button up must not reach the window
  // again.
  if (obj == held && useButtonShown_) return;
  currentUseObject = obj;
  window->ShowUseButton(true);
  useButtonShown_ = true;
}

void CharacterMotor::OnUseButtonClick() {
  auto* usable = dynamic_cast<IUsableObject*>(currentUseObject.get());
  // CanUse is asked again because things may have changed between the frame that showed the button
  // and the click.
  if (usable && usable->CanUse(*this)) usable->Use(*this);
}

// ---- pickups and vehicle sensors --------------------------------------------------------------------

void CharacterMotor::OnTriggerEnter(Collider& other) {
  GameObject& g = other.gameObject();
  // Only the owner's weapons and health change. On other peers the item is just removed, with a
  // sound except for the heart.
  const bool mine = isMine();
  auto take = [&](const std::string& sound) {
    PlaySound(BonusAudioSource, sound);
    context().Destroy(&g);
  };
  if (g.CompareTag("Ammo")) {
    if (mine) {
      ICharacterWeapons* w = weapons();
      // When the weapons do not accept the ammo, the item stays in the world.
      if (!w || !w->OnFindAmmo()) return;
    }
    take(bonusSounds.ammo);
  } else if (g.CompareTag("LootGun")) {
    if (mine)
      if (ICharacterWeapons* w = weapons()) w->AddWeapon(g.name);
    take(bonusSounds.ammo);
  } else if (g.CompareTag("Grenade") || g.CompareTag("SmokeGrenade") || g.CompareTag("MolotovGrenade")) {
    const BulletType type = g.CompareTag("Grenade")        ? static_cast<BulletType>(2)
                            : g.CompareTag("SmokeGrenade") ? static_cast<BulletType>(4)
                                                           : static_cast<BulletType>(5);
    if (mine) {
      ICharacterWeapons* w = weapons();
      if (!w || !w->FindedGrenade(1, type)) return;
    }
    take(bonusSounds.ammo);
  } else if (g.CompareTag("Life")) {
    if (!mine) {
      context().Destroy(&g);
    } else if (playerInfo.hitPoints < static_cast<float>(playerInfo.max_hp)) {
      take(bonusSounds.lifeHeart);
      if (auto* receiver = gameObject().GetComponent<DamageReciver2>())
        receiver->Heal(20.0f);
      else
        ApplyHeal(20.0f);
    }
  } else if (const SensorTag* s = SensorOf(g); s && mine) {
    // The sensor may sit deep inside the vehicle, so the search climbs from it through each parent
    // until a live vehicle of the tagged type turns up.
    for (Transform* t = &g.transform(); t; t = t->parent()) {
      for (auto& c : t->gameObject().components()) {
        auto* car = dynamic_cast<ISittableVehicle*>(c.get());
        if (!car || c->destroyed() || car->vehicleType() != s->type) continue;
        // A taken seat ends the search, with no button shown and myCar unchanged.
        if (!car->IsFreeForSit()) return;
        if (IGameWindow* w = GameWindowLink::Get(); w && isLocalPlayer()) w->ShowGetInButton(true);
        // Set for bots too; only the button above is limited to the local player.
        myCar = c.get();
        return;
      }
    }
  }
}

void CharacterMotor::OnTriggerExit(Collider& other) {
  if (!SensorOf(other.gameObject()) || !isLocalPlayer()) return;
  if (IGameWindow* w = GameWindowLink::Get()) w->ShowGetInButton(false);
}

// ---- blob shadow and footsteps -------------------------------------------------------------------------

void CharacterMotor::PlaceShadow() {
  // SeatOn hides the shadow; returning here keeps it hidden for the whole ride.
  if (!shadowObject || isInCar) return;
  const vec3 p = transform().position();
  RaycastHit hit;
  // The line starts slightly above the feet so that it does not begin inside the floor. With no
  // ground within 10 units below, the shadow is hidden.
  if (PhysicsWorld::Of(context()).Linecast(p + vec3(0, 0.1f, 0), p - vec3(0, 10, 0), hit, shadowPlaneLayers,
                                           QueryTriggers::Ignore)) {
    shadowObject->SetActive(true);
    // The small lift along the normal keeps the shadow from flickering against the surface, and
    // the rotation lays it flat on slopes.
    shadowObject->transform().SetPositionAndRotation(hit.point + hit.normal * 0.02f,
                                                     mathf::FromToRotation(mathf::kUp, hit.normal));
  } else {
    shadowObject->SetActive(false);
  }
}

void CharacterMotor::UpdateFootsteps(float runDir, float fadeSpeed, float dt) {
  AudioSource* src = footstepsAudio;
  if (!src) return;
  // A negative value means not read yet. The volume is read once, because the fade below
  // overwrites it and a second reading would scale an already faded value.
  if (footstepsBaseVolume_ < 0.0f) footstepsBaseVolume_ = src->volume;
  const bool walking = runDir != 0.5f && IsAlive() && !isInCar && !isJetFlying;
  float target = 0.0f;
  if (walking) {
    target = 1.0f;
    surfaceCheckTimer_ -= dt;
    if (surfaceCheckTimer_ <= 0.0f) {
      // The floor of 0.02 seconds keeps a zero or negative interval from casting a ray every frame
      // at high frame rates.
      surfaceCheckTimer_ = std::max(0.02f, footstepsSurfaceCheckInterval);
      UpdateFootstepsLoopClipForSurface();
    }
    src->loop = true;
    if (!src->isPlaying()) src->Play();
  }
  // Fades rather than cuts: a fadeSpeed of 4 goes from silent to full in a quarter of a second.
  footstepsVolume_ = mathf::MoveTowards(footstepsVolume_, target, fadeSpeed * dt);
  src->volume = footstepsVolume_ * footstepsBaseVolume_;
  // The loop keeps playing through the fade-out and stops only once it is practically silent.
  if (footstepsVolume_ <= 0.001f && src->isPlaying()) {
    src->Stop();
    src->loop = false;
  }
}

void CharacterMotor::UpdateFootstepsLoopClipForSurface() {
  AudioSource* src = footstepsAudio;
  if (!src) return;
  const vec3 p = transform().position() + vec3(0, 0.15f, 0);
  RaycastHit hit;
  // Reset first, so no ground in reach or an empty grass tag falls back to the default sound.
  onGrass_ = false;
  if (PhysicsWorld::Of(context()).Raycast(p, mathf::kDown, hit, footstepsSurfaceCheckDistance, footstepsSurfaceMask,
                                          QueryTriggers::Ignore) &&
      hit.collider && !grassSurfaceTag.empty())
    onGrass_ = hit.collider->gameObject().CompareTag(grassSurfaceTag);
  src->pitch = onGrass_ ? grassFootstepsPitch : defaultFootstepsPitch;
  const std::string& wanted = onGrass_ ? grassFootstepsLoopClip : defaultFootstepsLoopClip;
  if (!wanted.empty() && wanted != src->clip) {
    // Read before the clip is swapped, so that steps already sounding carry on with the new clip.
    const bool restart = src->loop && src->isPlaying();
    src->clip = wanted;
    if (restart) src->Play();
  }
}

}  // namespace roost
