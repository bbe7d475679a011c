#include "camera_input/fps_camera.h"

#include <algorithm>
#include <cmath>

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "character/character_animation.h"
#include "character/character_motor.h"
#include "character/damage.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace roost {

ROOST_COMPONENT_IMPL(FPSCamera)

void FPSCamera::Describe(TypeBuilder<FPSCamera>& t) {
  t.Field("normalFieldOfView", &FPSCamera::normalFieldOfView)
      .Field("sniperFieldOfView", &FPSCamera::sniperFieldOfView)
      .Field("fovSmoothSpeed", &FPSCamera::fovSmoothSpeed)
      .Field("normalSmoothTime", &FPSCamera::normalSmoothTime)
      .Field("sniperSmoothTime", &FPSCamera::sniperSmoothTime)
      .Field("weaponLagSpeed", &FPSCamera::weaponLagSpeed)
      .Field("walkBobFrequency", &FPSCamera::walkBobFrequency)
      .Field("layerMask", &FPSCamera::layerMask)
      .Field("eyeHeight", &FPSCamera::eyeHeight);
}

FPSCamera* FPSCamera::instance() { return Instance<FPSCamera>::Get(); }

Camera* FPSCamera::cam() const {
  if (Camera* c = Camera::main(context())) return c;
  return camera_.get();
}

void FPSCamera::FollowPoint(Transform& rig) {
  GameObject* p = follow_.get();
  if (!p || !p->activeInHierarchy()) return;
  rig.SetPosition(p->transform().position());
  // The point's heading and pitch, never its roll: the wing that holds the
  // weapon sways with the idle pose, and a rolling horizon makes players ill.
  const vec3 forward = p->transform().forward();
  if (std::fabs(forward.y) < 0.999f)
    rig.SetRotation(mathf::LookRotation(forward, mathf::kUp));
  else
    rig.SetRotation(p->transform().rotation());
}

namespace {

CharacterMotor* LocalPlayer(Context& ctx) {
  GameController* gc = GameController::instance(ctx);
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

// Where `point` sits in `ancestor`'s space in the rest pose (clips not
// applied); false when `point` is not below `ancestor`.
bool RestOffset(const Transform& point, const Transform& ancestor, const Animator* animator, vec3& pos, quat& rot) {
  pos = vec3(0.0f);
  rot = mathf::kIdentity;
  const Transform* t = &point;
  for (; t && t != &ancestor; t = t->parent()) {
    vec3 lp = t->localPosition();
    quat lr = t->localRotation();
    if (animator) animator->RestPose(*t, lp, lr);
    pos = lp + lr * (t->localScale() * pos);
    rot = lr * rot;
  }
  return t == &ancestor;
}

// The character's first-person camera point: the current weapon's, else an
// eye point made once on the character.
Transform* CameraPoint(CharacterMotor& m, float eyeHeight) {
  if (auto* w = m.gameObject().GetComponentInChildren<IWeaponControls>(true))
    if (Transform* p = w->FpsCameraPivot()) return p;
  CharacterAnimation* anim = m.animation();
  Transform* spine = anim && anim->topBody ? anim->topBody : &m.transform();
  if (Transform* p = spine->Find("FPSCameraPoint")) return p;
  // On the upper body, so looking up and down pitches the view with it.
  GameObject* go = m.context().CreateObject("FPSCameraPoint");
  go->transform().SetPositionAndRotation(
      m.transform().position() + m.transform().up() * eyeHeight + m.transform().forward() * 0.1f,
      m.transform().rotation());
  go->transform().SetParent(spine, true);
  return &go->transform();
}

}  // namespace

void FPSCamera::Start() {
  Instance<FPSCamera>::Set(this);
  if (GameController* gc = GameController::instance(context())) gc->cameraMode = CameraMode::FPS;
  StartSequence(StartUp());
}

void FPSCamera::OnDestroy() {
  if (startedSub_ >= 0) GameInputController::events().RotationStarted.Remove(startedSub_);
  if (finishSub_ >= 0) GameController::events().MatchFinidhed.Remove(finishSub_);
  if (continueSub_ >= 0) GameController::events().ContinueMatch.Remove(continueSub_);
  if (menuSub_ >= 0) GameController::events().GoingToMainMenu.Remove(menuSub_);
  Instance<FPSCamera>::Clear(this);
}

Sequence FPSCamera::StartUp() {
  co_await NextFrame{};
  startedSub_ = GameInputController::events().RotationStarted.Add([this] { OnRotationStarted(); });
  // The main camera rides on the local character: it is let go before the
  // character is destroyed on the way to the menu.
  menuSub_ = GameController::events().GoingToMainMenu.Add([this] { OnGoToMainMenu(); });
  while (!LocalPlayer(context())) co_await NextFrame{};
  finishSub_ = GameController::events().MatchFinidhed.Add([this] {
    if (!enabled()) return;
    if (Camera* c = cam()) {
      c->transform().SetParent(nullptr, true);
      c->fieldOfView = normalFieldOfView;
    }
    EnterSniperMode(false);
    SetEnabled(false);
  });
  // Play again after a cycle: back on the character, if first person is the
  // view in use.
  continueSub_ = GameController::events().ContinueMatch.Add([this] {
    CarOrPlayerSwitcher* s = CarOrPlayerSwitcher::instance(context());
    if (s ? s->activeCamera() == this : !enabled()) Enable();
  });
  co_await NextFrame{};
  // The switcher decides whether first person is in use; only then attach.
  if (enabled()) {
    Enable();
    OnRotationStarted();
  }
}

void FPSCamera::AttachToPoint() {
  CharacterMotor* m = LocalPlayer(context());
  Camera* c = cam();
  if (!m || !c) return;
  camera_ = c;
  Transform* point = CameraPoint(*m, eyeHeight);
  follow_.Reset();
  if (point->gameObject().name != "FPSCameraPoint") {
    // A weapon's camera point: the weapon is hidden while another is in hand
    // or a grenade is thrown, and a camera under it would go dark with it,
    // so the camera rides a rig on the character that follows the point.
    // The rig sits where the point is in the rest pose, on the upper body,
    // so the view turns and pitches with the aim but not with the wing's
    // attack and idle swings (an attack raises the wing far up).
    CharacterAnimation* anim = m->animation();
    Transform* spine = anim && anim->topBody ? anim->topBody : nullptr;
    vec3 restPos(0.0f);
    quat restRot = mathf::kIdentity;
    const bool onSpine = spine && RestOffset(*point, *spine, anim->animator, restPos, restRot);
    Transform* holder = onSpine ? spine : &m->transform();
    Transform* rig = holder->Find("FPSCameraRig");
    if (!rig) {
      rig = &m->context().CreateObject("FPSCameraRig")->transform();
      rig->SetParent(holder, false);
    }
    if (onSpine) {
      // Looking along the point's rest direction, level with the upper body.
      const vec3 forward = restRot * vec3(0, 0, 1);
      rig->SetLocalPosition(restPos);
      rig->SetLocalRotation(std::fabs(forward.y) < 0.999f ? mathf::LookRotation(forward, mathf::kUp) : restRot);
    } else {
      follow_ = &point->gameObject();
      FollowPoint(*rig);
    }
    point = rig;
  }
  c->transform().SetParent(point, false);
  c->transform().SetLocalPosition(vec3(0.0f));
  c->transform().SetLocalRotation(mathf::kIdentity);
  cameraBaseLocalPos = vec3(0.0f);
  baseRot_ = mathf::kIdentity;
  c->nearClipPlane = 0.1f;
  wasGrounded_ = m->IsGrounded();
}

void FPSCamera::Enable() {
  SetEnabled(true);
  if (GameController* gc = GameController::instance(context())) gc->cameraMode = CameraMode::FPS;
  AttachToPoint();
  motionBlend_ = 0.0f;
  EnterSniperMode(false);
  recoilPitch_ = fovKick_ = shake_ = 0.0f;
  baseFov_ = normalFieldOfView;
  if (Camera* c = cam()) c->fieldOfView = normalFieldOfView;
}

void FPSCamera::AddKick(float recoil, float fov) {
  if (!enabled()) return;
  // A scoped view kicks less, or a sniper could not follow its own shot.
  const float g = isInSniperMode ? 0.35f : 1.0f;
  recoilPitch_ = std::min(recoilPitch_ + g * recoil, 8.0f);
  fovKick_ = std::min(fovKick_ + g * fov, 6.0f);
  shake_ = std::min(shake_ + 0.5f * g * recoil, 3.0f);
}

void FPSCamera::OnWeaponSwitched() {
  if (enabled()) AttachToPoint();
}

void FPSCamera::Disable() {
  SetEnabled(false);
  if (Camera* c = cam()) {
    c->transform().SetLocalPosition(cameraBaseLocalPos);
    c->transform().SetLocalRotation(mathf::kIdentity);
  }
  EnterSniperMode(false);
}

void FPSCamera::OnGoToMainMenu() {
  Disable();
  if (Camera* c = cam()) c->transform().SetParent(nullptr, true);
}

void FPSCamera::EnterSniperMode(bool on) {
  isInSniperMode = on;
  if (GameInputController* in = GameInputController::instance()) in->EnterSniperMode(on);
}

void FPSCamera::OnRotationStarted() {
  if (allowUpdate) return;  // only the first look captures the start angles
  CharacterMotor* m = LocalPlayer(context());
  if (!m) return;
  initAngles = vec3(0.0f, m->transform().eulerAngles().y, 0.0f);
  camInitAng = initAngles.y;
  GameInputController* in = GameInputController::instance();
  moveOffset = in ? vec3(in->moveOffset, 0.0f) : vec3(0.0f);
  appliedYaw_ = moveOffset.x;
  allowUpdate = true;
}

void FPSCamera::LateUpdate() {
  if (!allowUpdate) return;
  CharacterMotor* m = LocalPlayer(context());
  GameInputController* in = GameInputController::instance();
  if (!m || !in || !m->IsAlive()) return;
  const float dt = context().time().deltaTime;
  const vec3 target(in->moveOffset.x, in->moveOffset.y, 0.0f);
  moveOffset =
      mathf::SmoothDamp(moveOffset, target, moveVel_, isInSniperMode ? sniperSmoothTime : normalSmoothTime, dt);
  // The body turns by the change of the look offset, so a respawn or a
  // teleport that faces the character somewhere new is kept.
  const float turn = moveOffset.x - appliedYaw_;
  appliedYaw_ = moveOffset.x;
  if (turn != 0.0f) m->transform().SetLocalEulerAngles(vec3(0.0f, m->transform().localEulerAngles().y + turn, 0.0f));
  m->SetSpinePitch(-moveOffset.y);
  if (Camera* c = follow_ ? cam() : nullptr)
    if (Transform* rig = c->transform().parent()) FollowPoint(*rig);
  UpdateMotion(*m, dt);
  UpdateAim(*m, dt);
}

void FPSCamera::UpdateMotion(CharacterMotor& m, float dt) {
  Camera* c = cam();
  if (!c) return;
  const float g = isInSniperMode ? 0.3f : 1.0f;
  const bool grounded = m.IsGrounded();
  const float inputLen = glm::length(m.moveNormalDir);
  CharacterController* cc = m.capsule();
  const vec3 v = cc ? cc->velocity() : vec3(0.0f);
  const bool moving = grounded && inputLen * inputLen > 0.01f;
  const float horizontal = glm::length(vec2(v.x, v.z));
  const float blockedTarget = !moving ? 0.0f : (horizontal <= minWorldSpeedForBob ? 1.0f : 0.0f);
  blockedBlend_ = mathf::MoveTowards(blockedBlend_, blockedTarget, blockedMoveDampSpeed * dt);
  const float w = moving ? 1.0f - blockedBlend_ : 0.0f;
  motionBlend_ = mathf::MoveTowards(motionBlend_, w, 4.0f * dt);

  baseFov_ = mathf::Lerp(baseFov_, isInSniperMode ? sniperFieldOfView : normalFieldOfView, fovSmoothSpeed * dt);
  // Shot kicks settle fast: about a tenth of a second for the shake, a
  // quarter for the pitch and the field of view.
  const float settle = std::exp(-12.0f * dt);
  recoilPitch_ *= settle;
  fovKick_ *= settle;
  shake_ *= std::exp(-25.0f * dt);
  c->fieldOfView = baseFov_ + fovKick_;
  const float now = static_cast<float>(context().time().time);
  const float breath = std::sin(now * idleBreathFrequency) * idleBreathAmplitude;
  noiseTimer_ += dt;
  const float noise = mathf::PerlinNoise(noiseTimer_ * 0.5f, 0.0f);

  float sideBob = 0.0f, vertBob = 0.0f;
  if (w > 0.001f) {
    const float wk = w * std::min(1.0f, inputLen);
    bobTime_ += wk * dt * walkBobFrequency;
    sideBob = g * wk * walkBobHorizontalAmplitude * std::sin(bobTime_ * 0.5f);
    vertBob = g * wk * walkBobVerticalAmplitude * std::sin(bobTime_);
  }
  const float bobRoll = tiltAmount * sideBob;
  sideLean_ = mathf::Lerp(sideLean_, g * leanAmount * -m.moveNormalDir.x, 8.0f * dt);

  if (grounded) {
    fallTilt_ = mathf::Lerp(fallTilt_, 0.0f, dt * 7.0f);
    if (!wasGrounded_) landingOffsetY_ -= g * landingKickDown * mathf::Clamp((-6.0f - v.y) / 20.0f, 0.0f, 1.0f);
  } else {
    fallTilt_ = mathf::Lerp(fallTilt_, g * fallTiltAmount * mathf::Clamp((-2.0f - v.y) / 18.0f, 0.0f, 1.0f),
                            dt * fallTiltSmooth);
  }
  wasGrounded_ = grounded;
  landingOffsetY_ =
      mathf::Lerp(landingOffsetY_, 0.0f, dt * (landingOffsetY_ < 0.0f ? landingRecoverSpeed : landingKickSpeed));

  const vec3 base = cameraBaseLocalPos;
  const vec3 targetPos(base.x + g * (noise - 0.5f) * 0.005f + sideBob,
                       base.y + g * breath * (1.0f - motionBlend_) + vertBob + landingOffsetY_, base.z);
  Transform& t = c->transform();
  t.SetLocalPosition(mathf::Lerp(t.localPosition(), targetPos, dt * weaponLagSpeed));
  const quat targetRot = mathf::Euler(fallTilt_, 0.0f, bobRoll + sideLean_);
  baseRot_ = mathf::Slerp(baseRot_, targetRot, dt * weaponLagSpeed);
  const float jitter = shake_ > 0.01f ? shake_ * (mathf::PerlinNoise(now * 40.0f, 3.0f) - 0.5f) : 0.0f;
  t.SetLocalRotation(baseRot_ * mathf::Euler(-recoilPitch_, jitter, 0.0f));
}

void FPSCamera::UpdateAim(CharacterMotor& m, float dt) {
  IWeaponControls* w = m.gameObject().GetComponentInChildren<IWeaponControls>(true);
  Camera* c = cam();
  if (!c) return;
  vec2 cross(context().screen().width * 0.5f, context().screen().height * 0.5f);
  if (IGameWindow* gw = GameWindowLink::Get(context())) gw->AimCrossScreenPoint(cross);
  const Ray ray = c->ScreenPointToRay(cross);
  RaycastHit hit;
  if (PhysicsWorld::Of(context()).Raycast(ray.origin, ray.direction, hit, 300.0f, layerMask, QueryTriggers::Collide)) {
    aimPoint = hit.point;
    if (w) w->SetBulletTargetPoint(aimPoint);
    GameObject* go = hit.gameObject();
    // The character's capsule wraps its body parts, so the ray meets it
    // first: either is the character.
    auto* part = go ? go->GetComponent<BodyPartDmgReceiver>() : nullptr;
    CharacterMotor* other = part ? part->myPlayer : (go ? go->GetComponent<CharacterMotor>() : nullptr);
    if (other) {
      const bool mate = other->myTeam != TeamID::None && other->myTeam == m.myTeam;
      if (other == &m || mate) return;
      hasTarget = true;
      aimDelay += dt;
      GameInputController* in = GameInputController::instance();
      if (in && in->host) in->host->HighlightAim();
      if (in && in->autoshootEnabled && w && aimDelay >= w->AutoshootAimDelay()) w->OnCursorFindAim();
      return;
    }
  } else {
    aimPoint = ray.origin + ray.direction * 60.0f;
    if (w) w->SetBulletTargetPoint(aimPoint);
  }
  if (hasTarget) ResetAim(m);
}

void FPSCamera::ResetAim(CharacterMotor& m) {
  aimDelay = 0.0f;
  GameInputController* in = GameInputController::instance();
  if (in && in->host) in->host->DeHighlightAim();
  if (in && in->autoshootEnabled && m.isNowShooting)
    if (auto* w = m.gameObject().GetComponentInChildren<IWeaponControls>(true)) w->OnCursorLostAim();
  hasTarget = false;
}

vec3 FPSCamera::GetCamLookBulletPoint() {
  Camera* c = cam();
  if (!c) return vec3(0.0f);
  vec2 cross(context().screen().width * 0.5f, context().screen().height * 0.5f);
  if (IGameWindow* gw = GameWindowLink::Get(context())) gw->AimCrossScreenPoint(cross);
  const Ray ray = c->ScreenPointToRay(cross);
  RaycastHit hit;
  if (PhysicsWorld::Of(context()).Raycast(ray.origin, ray.direction, hit, 300.0f, layerMask, QueryTriggers::Collide))
    return hit.point;
  return ray.origin + ray.direction * 300.0f;
}

}  // namespace roost
