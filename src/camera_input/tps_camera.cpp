/*
 * Drives a two-level rig: pivotParent stands at the local character and carries the yaw, its child
 * pivot carries the pitch and the shoulder offset, and the main camera sits behind the pivot.
 * Start and Enable both run Initialise, which needs a chosen preset in currentSettings before it
 * builds the rig. LateUpdate then works in a fixed order, as each stage reads the one before: drag
 * to angles, angles to pivot, pivot to wall casts, casts to camera distance, camera to aim point.
 * Switching presets changes currentSettings, which the next LateUpdate picks up.
 */
#include "camera_input/tps_camera.h"

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace roost {

ROOST_COMPONENT_IMPL(TPSCamera)

void TPSCamera::Describe(TypeBuilder<TPSCamera>& t) {
  t.Field("SettingsList", &TPSCamera::SettingsList)
      .Field("LayerCast", &TPSCamera::LayerCast)
      .Field("sensitivityX", &TPSCamera::sensitivityX)
      .Method("ToggleModes", &TPSCamera::ToggleModes)
      .Method("ToggleSniperMode", &TPSCamera::ToggleSniperMode);
}

namespace {

CharacterMotor* LocalPlayer(Context& ctx) {
  GameController* gc = GameController::instance(ctx);
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

struct TpsEnabledEvent {
  Event<> e;
};

}  // namespace

Event<>& TPSCamera::Enabled() { return Context::Current().Get<TpsEnabledEvent>().e; }

Camera* TPSCamera::cam() const { return Camera::main(context()); }

void TPSCamera::Start() { Initialise(); }

void TPSCamera::OnDestroy() {
  if (GameObject* g = pivotObject_.get()) context().Destroy(g);
}

// Runs again on Enable: the pivots are made once and reused, while their placement, angles and the
// camera's local pose are reset. Without a usable preset it stops before it touches the rig.
void TPSCamera::Initialise() {
  CharacterMotor* m = LocalPlayer(context());
  if (m && SettingsList.empty()) {
    auto* own = m->gameObject().GetComponent<TPSCamSettingsList>();
    SetSettingsList(own && !own->settings.empty() ? own->settings : TPSCamSettingsList::Defaults());
  }
  if (!hasCurrent) return;
  if (GameController* gc = GameController::instance(context())) gc->cameraMode = CameraMode::TPS;
  if (!pivotParent) {
    GameObject* g = context().CreateObject("TPSCameraPivots");
    pivotParent = &g->transform();
    pivotObject_ = g;
  }
  if (!pivot) {
    pivot = &context().CreateObject("pivot")->transform();
    pivot->SetParent(pivotParent, false);
  }
  pivotParent->SetParent(nullptr, true);
  // LateUpdate adds the pivot height as a world offset while PlacePivot sets it as a local one; a
  // scale of one keeps the two equal.
  pivotParent->SetLocalScale(vec3(1.0f));
  if (m) pivotParent->SetPosition(m->transform().position());
  pivotLocalHeight_ = currentSettings.pivotHeight;
  PlacePivot(currentSettings.pivotShoulderLength);
  pivot->SetLocalEulerAngles(vec3(currentSettings.pivotXAngle, 0.0f, 0.0f));
  startPivotAng = currentSettings.pivotXAngle;
  prevClosestDistance = currentClosestDistance = closestDistance = currentSettings.normalDistanceFromPivotToCamera;
  if (Camera* c = cam()) {
    c->transform().SetParent(pivot, false);
    c->transform().SetLocalPosition(vec3(0.0f, 0.0f, -currentSettings.normalDistanceFromPivotToCamera));
    c->transform().SetLocalRotation(mathf::kIdentity);
  }
}

void TPSCamera::PlacePivot(float shoulder) {
  if (!pivot) return;
  pivot->SetLocalPosition(vec3(shoulder, pivotLocalHeight_, 0.0f));
}

void TPSCamera::Enable() {
  SetEnabled(true);
  Initialise();
  // A leftover drag total would turn the view on the first frame, as LateUpdate derives angX from
  // it. With zero totals the yaw starts at the character's own facing.
  bigMouseDelta = prevBigMouseDelta = smallMouseDelta = vec2(0.0f);
  angX = angY = 0.0f;
  if (CharacterMotor* m = LocalPlayer(context())) startParentAng = m->transform().eulerAngles().y;
  if (GameController* gc = GameController::instance(context())) gc->cameraMode = CameraMode::TPS;
  if (Camera* c = cam()) {
    c->fieldOfView = 60.0f;
    c->nearClipPlane = 0.3f;
    if (pivot) c->transform().SetParent(pivot, false);
  }
  Enabled().Raise();
}

void TPSCamera::Disable() {
  SetEnabled(false);
  ExitSniperMode();
}

void TPSCamera::SetSettingsList(const std::vector<TPSCamSettings>& presets) {
  SettingsList = presets;
  hasCurrent = false;
  // A TPSnormal preset wins wherever it stands: the list TPSnear, TPSnormal selects the second.
  // With neither mode present hasCurrent stays false and LateUpdate does nothing.
  for (CamMode want : {CamMode::TPSnormal, CamMode::TPSnear}) {
    for (const TPSCamSettings& s : SettingsList)
      if (s.mode == want) {
        currentSettings = s;
        hasCurrent = true;
        break;
      }
    if (hasCurrent) break;
  }
  if (hasCurrent && pivot) {
    pivotLocalHeight_ = currentSettings.pivotHeight;
    PlacePivot(currentSettings.pivotShoulderLength);
  }
}

// A mode missing from the list leaves the current preset in place. Height and shoulder change at
// once here, while LateUpdate eases in the new distance.
void TPSCamera::SwitchMode(CamMode mode) {
  if (!hasCurrent || currentSettings.normalDistanceFromPivotToCamera == 0.0f) return;
  for (const TPSCamSettings& s : SettingsList)
    if (s.mode == mode) {
      currentSettings = s;
      pivotLocalHeight_ = s.pivotHeight;
      PlacePivot(s.pivotShoulderLength);
      return;
    }
}

void TPSCamera::ToggleModes() {
  SwitchMode(currentSettings.mode == CamMode::TPSnear ? CamMode::TPSnormal : CamMode::TPSnear);
}

void TPSCamera::ToggleSniperMode() {
  if (isInSniperMode)
    ExitSniperMode();
  else
    EnterSniperMode();
}

void TPSCamera::EnterSniperMode() {
  isInSniperMode = true;
  if (Camera* c = cam()) c->fieldOfView = 18.0f;
}

void TPSCamera::ExitSniperMode() {
  if (!isInSniperMode) return;
  isInSniperMode = false;
  if (Camera* c = cam()) c->fieldOfView = 60.0f;
}

void TPSCamera::LateUpdate() {
  CharacterMotor* m = LocalPlayer(context());
  GameInputController* in = GameInputController::instance();
  Camera* c = cam();
  if (!hasCurrent || !m || !pivot || !c) return;
  const float dt = context().time().deltaTime;
  const TPSCamSettings& s = currentSettings;
  PhysicsWorld& physics = PhysicsWorld::Of(context());

  // Look.
  smallMouseDelta = (in ? in->mouseDelta : vec2(0.0f)) * 0.55f;
  pivotParent->SetPosition(m->transform().position());
  bigMouseDelta.x += smallMouseDelta.x;
  // An upward pitch may read as 350; DeltaAngle makes it -10, which can be compared with limits on
  // both sides of zero.
  const float pitch = mathf::DeltaAngle(0.0f, pivot->localEulerAngles().x);  // -180..180, down positive
  const bool looksDown = pivot->forward().y <= 0.0f;
  const bool stopDown = looksDown && pitch >= s.maxTopAng && smallMouseDelta.y < 0.0f;
  const bool stopUp = !looksDown && pitch <= s.maxBottompAng && smallMouseDelta.y > 0.0f;
  // At a limit the total stops growing. Clamping angY alone would let it pile up, and the player
  // would have to drag back all the excess before the view moved.
  if (!stopDown && !stopUp) bigMouseDelta.y += smallMouseDelta.y;
  prevBigMouseDelta.x =
      mathf::SmoothDamp(prevBigMouseDelta.x, bigMouseDelta.x, deltaVel_.x, smoothTime2, dt) * sensitivityMultiplayer;
  prevBigMouseDelta.y =
      mathf::SmoothDamp(prevBigMouseDelta.y, bigMouseDelta.y, deltaVel_.y, smoothTime2, dt) * sensitivityMultiplayer;
  const float w = static_cast<float>(std::max(1, context().screen().width));
  // With the default sensitivity, a 500 pixel drag on a screen 1000 wide adds 275 after the 0.55
  // factor, and 275 / 1000 * 360 * 1.38 turns the view about 137 degrees once the smoothing
  // settles.
  angX = sensitivityX * (prevBigMouseDelta.x / w * 360.0f);
  pivotParent->SetEulerAngles(vec3(0.0f, startParentAng + angX, 0.0f));
  // Dragging up raises y, so the minus sign gives the negative pitch that looks up. Dividing by
  // the width here too keeps degrees per pixel equal on both axes.
  angY = mathf::Clamp(sensitivityX * (-prevBigMouseDelta.y / w * 360.0f), s.maxBottompAng - startPivotAng,
                      s.maxTopAng - startPivotAng);
  pivot->SetLocalEulerAngles(vec3(s.pivotXAngle + startPivotAng + angY, 0.0f, 0.0f));

  // Shoulder: a wall at the side pulls the pivot toward the middle.
  const vec3 centre = pivotParent->position() + vec3(0.0f, pivotLocalHeight_, 0.0f);
  const vec3 right = pivotParent->right();
  float shoulder = s.pivotShoulderLength;
  RaycastHit hit;
  if (physics.Raycast(centre + right * 0.41f, right, hit, s.pivotShoulderLength, LayerCast, QueryTriggers::Ignore))
    shoulder = 0.8f * glm::length(hit.point - centre);
  pivot->SetPosition(centre + right * shoulder);

  // Distance: four casts around the line to the wanted camera point.
  const vec3 p = pivot->position();
  const vec3 back = -pivot->forward();
  const vec3 desired = p + back * s.normalDistanceFromPivotToCamera;
  currentClosestDistance = s.normalDistanceFromPivotToCamera;
  const vec3 up = pivot->up(), side = pivot->right();
  // The offsets are the corners of a 0.6 by 0.36 rectangle around the wanted point, so a wall edge
  // beside the centre line counts too. The nearest hit of the four wins.
  for (vec2 o : {vec2(-0.3f, 0.18f), vec2(0.3f, 0.18f), vec2(-0.3f, -0.18f), vec2(0.3f, -0.18f)}) {
    const vec3 to = desired + side * o.x + up * o.y;
    const vec3 d = to - p;
    const float len = glm::length(d);
    if (len < 1e-4f) continue;
    if (physics.Raycast(p, d / len, hit, len, LayerCast, QueryTriggers::Ignore)) {
      // Projecting onto the centre line takes out the slant of the corner ray: a hit halfway to a
      // camera point 3 units back gives 1.5.
      const float along = glm::dot(hit.point - p, back);
      if (along < currentClosestDistance) currentClosestDistance = std::max(0.0f, along);
    }
  }
  closestDistance =
      mathf::SmoothDamp(prevClosestDistance, currentClosestDistance, distanceVel_, s.camDistanceSpeed, dt);
  prevClosestDistance = currentClosestDistance;

  const vec3 wanted = p + back * closestDistance;
  // Moving in uses a smooth time of 0.1 against 0.3 for moving out, so the camera leaves a wall
  // quickly and drifts back gently.
  const bool movingIn = glm::length(c->transform().position() - p) > closestDistance;
  c->transform().SetPosition(mathf::SmoothDamp(c->transform().position(), wanted, camVel_, movingIn ? 0.1f : 0.3f, dt));
  // The near plane shrinks with the distance so that things close to a pulled-in camera are not
  // cut away: at 1 of 3 units it is 0.1, and the clamp stops it at 0.05.
  const float n =
      s.normalDistanceFromPivotToCamera > 0.0f ? closestDistance * 0.3f / s.normalDistanceFromPivotToCamera : 0.3f;
  c->nearClipPlane = mathf::Clamp(n, 0.05f, 0.3f);
  c->transform().LookAt(p);

  // Aim.
  m->SetTargetAndLookPoint(c->transform().position() + c->transform().forward() * 10.0f, s.mode);
  vec2 cross(context().screen().width * 0.5f, context().screen().height * 0.5f);
  if (IGameWindow* gw = GameWindowLink::Get(context())) gw->AimCrossScreenPoint(cross);
  const Ray ray = c->ScreenPointToRay(cross);
  // A miss still yields a point, 300 units out, so the weapon has a target under open sky.
  aimPoint = physics.Raycast(ray.origin, ray.direction, hit, 300.0f, LayerCast) ? hit.point
                                                                                : ray.origin + ray.direction * 300.0f;
  if (auto* wpn = m->gameObject().GetComponentInChildren<IWeaponControls>(true)) wpn->SetBulletTargetPoint(aimPoint);
}

}  // namespace roost
