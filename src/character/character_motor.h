#pragma once
// A player character. On its owner's peer it moves on the physics capsule
// (walking, jumping, falling with fall damage, noclip flight in the sandbox,
// the jetpack, turning toward the aim point), marks who it can see, offers
// usable objects and takes pickups; everywhere it keeps its hit points with
// the owner as the only authority, dies and respawns, counts kills, and
// replicates: creation payload, start sequence, the state stream with the
// clones' delayed interpolation, late-joiner state, pause mode, seats and
// jet flight. Its input arrives from CharacterInputController.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "character/damage.h"
#include "core/shooting_contracts.h"
#include "match/match_character.h"
#include "platform/engine/event.h"
#include "platform/engine/layers.h"
#include "platform/engine/life.h"
#include "platform/net/state_stream.h"
#include "platform/physics/physics_types.h"

namespace roost {

namespace net {
struct CallInfo;
}
class AudioSource;
class CharacterController;
class CharacterAnimation;
class CharacterInputController;
class ICharacterWeapons;
class ISittableVehicle;
class IUsableObject;
class JetPack;
class PlayerClothingManager;

struct BufferRecord {
  vec3 pos{0.0f};
  double time = 0.0;
  float spineAngle = 0.0f;
  float eulerY = 0.0f;
};

struct BonusSounds {
  std::string lifeHeart = "pickup_life";
  std::string ammo = "pickup_ammo";
  std::string jump = "jump";
  std::string grounded = "land";
  static void Describe(RecordBuilder<BonusSounds>& r) {
    r.Field("lifeHeart", &BonusSounds::lifeHeart)
        .Field("ammo", &BonusSounds::ammo)
        .Field("jump", &BonusSounds::jump)
        .Field("grounded", &BonusSounds::grounded);
  }
};

class CharacterMotor : public MatchCharacter, public IDestroyable, public net::Streamed, public IIShootableThrowable {
  ROOST_COMPONENT(CharacterMotor)

 public:
  static void Describe(TypeBuilder<CharacterMotor>& t);

  // ---- movement (authored defaults; the template may override) ----
  vec2 moveNormalDir{0.0f};  // x strafe right, y forward; its length is the stick deflection
  float vertVelocity = 0.0f;
  float gravity = 20.0f;
  float SpeedValue = 6.0f;
  float currentSpeed = 0.0f;
  float lowHpMoveThreshold = 40.0f;
  float lowHpMoveSpeedMultiplier = 0.4f;
  float jumpSpeed = 11.0f;
  float MAX_NEGATIVE_SPEED_VALUE = 30.0f;
  int movementBlockMask = layermask::Everything;
  float movementBlockCheckDistance = 0.6f;
  float movementBlockCheckRadius = 0.25f;
  float minVelocityForMoveAnimation = 0.15f;
  float minForwardVelocityForMoveAnimation = 0.08f;
  float fallDamageMinAirTime = 0.35f;
  float fallDamageMinHeight = 6.0f;
  float fallDamageMaxHeight = 40.0f;
  float fallDamageMaxValue = 100.0f;
  float noclipSpeed = 14.0f;
  float noclipVerticalSpeed = 10.0f;
  float timeInAir = 0.0f;
  bool wasGroundedLastFrame = true;
  float airPeakHeight = 0.0f;
  bool isJetFlying = false;
  bool isNoclipMode = false;
  vec3 TargetAndLookPoint{0.0f};
  bool isInRotatingState = false;
  bool isNowShooting = false;
  float lastAtGunPointTime = 0.0f;
  std::string grassSurfaceTag = "Grass";
  std::string defaultFootstepsLoopClip;
  std::string grassFootstepsLoopClip = "steps_grass";
  float defaultFootstepsPitch = 1.0f;
  float grassFootstepsPitch = 1.15f;
  int footstepsSurfaceMask = layermask::Everything;
  float footstepsSurfaceCheckDistance = 1.6f;
  float footstepsSurfaceCheckInterval = 0.15f;
  int useRaycastLayers = layermask::Everything;
  int shadowPlaneLayers = ~layermask::Of(layer::Player);
  BonusSounds bonusSounds;
  AudioSource* footstepsAudio = nullptr;
  AudioSource* BonusAudioSource = nullptr;
  GameObject* shadowObject = nullptr;
  JetPack* myJetPack = nullptr;
  Weak<Component> myCar;  // the vehicle sat in, or offered by its sensor
  Weak<Component> currentUseObject;

  // ---- health effects (authored) ----
  std::vector<std::string> killSXs{"kill_1", "kill_2"};
  std::string deathSound = "death";
  std::string killFxTemplate = "PlayerKillFX";
  Weak<GameObject> killFXgo;

  // ---- replication ----
  bool isClone = false;
  std::deque<BufferRecord> BufferedPositions;
  vec3 recivedPlayerPos{0.0f};
  float recivedPlayerRotY = 0.0f;
  float cloneSpineEules = 0.0f;
  int index = 0;
  float smt = 0.0f;
  int32_t mySittingCarViewId = -1;
  bool isInCar = false;
  bool isPaused = false;
  bool isInPauseMode = false;
  bool started = false;  // the start sequence has announced the character
  std::string hatId, eyesId, smileId, shoesId, costumeId;
  Weak<GameObject> myBodyguard;

  // Events of this character.
  Event<CharacterMotor*> PlayerCrashed;
  Event<CharacterMotor*> PlayerRespawned;
  Event<int32_t> DamagedBySomeone;
  Event<Component*> PlayerSitCar;
  Event<Component*> PlayerLeaveCar;

  // ---- movement ----
  void Jump();
  bool IsGrounded() const;
  bool CanJump() const { return IsGrounded(); }
  float GetCurrentMoveSpeed() const;
  void SetTargetAndLookPoint(const vec3& point, CamMode camMode);
  void RotateToTargetPoint(std::function<void()> actionOnRotationComplete);
  float HorizontalDeltaAngleToTarget() const;
  bool IsMovementBlockedForAnimation() const;
  float GetRunDir() const;
  void UpdateFootstepsLoopClipForSurface();
  // Footstep loop and volume for this frame's run direction (the animation
  // calls it every frame).
  void UpdateFootsteps(float runDir, float fadeSpeed, float dt);
  bool SetNoclipMode(bool enabled);
  void ToggleNoclipMode();
  void OnStartJetFlying();
  void OnStopJetFlying();
  void OnStartJetFlyingRPC(const net::CallInfo& info);
  void OnStopJetFlyingRPC(const net::CallInfo& info);
  void SetUseObject(Component* obj);
  void OnUseButtonClick();
  // Firing as the controls ask for it: in third person the body first turns
  // to the aim point.
  void StartShoot() { StartShoot(0.0f); }
  void StopShoot();
  // The one shooting contract: the controls, auto-shoot and bots all fire
  // through here, never straight to a weapon.
  void StartShoot(float holdStrength) override;
  void StopShooting() override { StopShoot(); }
  void PushBulletForRPC(const vec3& pos, const vec3& rot, float timeSinceGameStart) override;
  void ThrowBulletForRPC(const vec3& pos, const vec3& rot, float strength) override;
  // The attack animation's release.
  void PushBullet();
  void ThrowGrenade(int grenadeType);
  void InspectWeapon();
  void SelectNextWeapon(int sign);
  void SelectWeapon(int weaponId);
  // Auto-shoot: the aim cross rests on an enemy / left it.
  void OnCursorFindAim();
  void OnCursorLostAim();
  CharacterController* capsule() const;
  ICharacterWeapons* weapons() const;
  CharacterAnimation* animation() const;
  PlayerClothingManager* clothing() const;
  CharacterInputController* input() const;

  // ---- damage ----
  void ApplyDamage(float val, BodyPart bodyPart, int32_t fromWhom);
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float val) override;
  void DamageRPC(float dmg, int32_t fromWhom);
  void UpdateHP(float newHP, const net::CallInfo& info);
  void OnDie();
  void Respawn() override;
  void RespawnRPC(const net::CallInfo& info);
  void WriteChatFragMsgR(int32_t killerViewId, int32_t targetViewId, const net::CallInfo& info);
  void PlayKillFX();
  void AddExp(int exp);

  // ---- counters ----
  void AddScore(int n) override;
  void SetScore(int n) override;
  void HandleMakeKill() override;
  void HandleMakeKillAssist() override;
  void HandleMyDeath() override;
  void ResetFragsCount();
  void ResetOnPlayAgain() override;
  void SynsProps();
  void SynsPropsR(int32_t killsCount, int32_t assistsCount, int32_t deathsCount, int32_t score,
                  const net::CallInfo& info);

  // ---- replication ----
  void SendStateToNewcomers() override;
  void UpdStateOnNew(float newHP, int32_t frags, int32_t score, int32_t myCurrentSittingCar, std::string gunId,
                     const net::CallInfo& info);
  void ApplySkinClothing();
  void EnterPauseMode() override;
  void EnterPauseModeRPC(const net::CallInfo& info);
  void OutFromPauseMode() override;
  void OutFromPauseModeRPC(const net::CallInfo& info);
  void OnSerializeWrite(net::StreamWriter& out) override;
  void OnSerializeRead(net::StreamReader& in) override;
  // Where a clone stands this frame: the owner's pose 0.2 s ago.
  void InterpolateClone();
  // The upper-body bone's pitch (the animation's topBody), degrees.
  float SpinePitch() const;
  void SetSpinePitch(float pitch);
  void JumpRPC(const net::CallInfo&) {}
  void OnStartFlyingOnJetpackRPC(const net::CallInfo&) {}

  // ---- seats ----
  void OnEnterCar(ISittableVehicle& car);
  void OnEnterCarRPC(int32_t carViewId, const net::CallInfo& info);
  void OnLeaveCar(ISittableVehicle& car);
  void OnLeaveCarRPC(int32_t carViewId, const net::CallInfo& info);
  // ---- bodyguard ----
  void CallBodyguard(const std::string& guardId);
  void DestroyCurrentBodyguard();
  GameObject* MyBodyguard() const { return myBodyguard.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Sequence StartUpCrt();
  Sequence RespawnSequence();
  Sequence RotateCrt(std::function<void()> action);
  bool NoKills() const;
  void UpdateVerticalSpeed(float dt);
  void UpdateMovement(float dt);
  void NoclipMove(float dt);
  float NoclipVerticalInput() const;
  void LandedAfter(float drop);
  void ApplyFallDamage(int damage);
  void MarkLineOfSight();
  void UpdateUseObject();
  void PlaceShadow();
  void FaceHorizontally(const vec3& point);
  vec3 WorldMoveDirection() const;
  void SeatOn(int32_t carViewId);
  void StandUp(int32_t carViewId);
  static CharacterMotor* SeatHolder(ISittableVehicle& car);
  int32_t pendingSeatViewId_ = -1;  // our get-in the relay has not handed back yet
  // The held weapon, put away while seated.
  void ShowHeldWeapon(bool show);
  void RefreshHealthWidget() const;
  void PostChat(const std::string& line, bool sync) const;
  void BeginShooting(float holdStrength);
  void PlaySound(AudioSource* src, const std::string& clip) const;

  vec2 lastInput_{0.0f};
  size_t lineOfSightNext_ = 0;                 // the next player MarkLineOfSight looks at
  mutable Weak<CharacterController> capsule_;  // asked for several times a frame
  bool killFxShowing_ = false;
  bool useButtonShown_ = false;
  SequenceHandle rotating_;
  float surfaceCheckTimer_ = 0.0f;
  bool onGrass_ = false;
  float footstepsBaseVolume_ = -1.0f;
  float footstepsVolume_ = 0.0f;
};

}  // namespace roost
