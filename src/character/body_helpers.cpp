/*
 * Holds independent components, each working on its own object or on objects wired into its
 * fields. The two with a LateUpdate write transforms, the one with an Update keeps a flag in step
 * with an animator state, and one acts once in Awake. The sound methods wait to be called, as
 * CharacterMotor does on a kill and on a death.
 */
#include "character/body_helpers.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"

namespace roost {

ROOST_COMPONENT_IMPL(BoneRotation)
ROOST_COMPONENT_IMPL(SpineRotation)
ROOST_COMPONENT_IMPL(RootMotionOff)
ROOST_COMPONENT_IMPL(DisableAnimatorInChildren)
ROOST_COMPONENT_IMPL(CharacterAudioController)
ROOST_COMPONENT_IMPL(ShadowPlane)

void BoneRotation::Describe(TypeBuilder<BoneRotation>& t) {
  t.Field("bone", &BoneRotation::bone)
      .Field("wantedRotation", &BoneRotation::wantedRotation)
      .Field("isLocal", &BoneRotation::isLocal);
}

void BoneRotation::LateUpdate() {
  if (!bone) return;
  const quat q = mathf::Euler(wantedRotation);
  if (isLocal)
    bone->transform().SetLocalRotation(q);
  else
    bone->transform().SetRotation(q);
}

void SpineRotation::Describe(TypeBuilder<SpineRotation>& t) {
  t.Field("spine", &SpineRotation::spine).Field("eulers", &SpineRotation::eulers);
}

void RootMotionOff::Describe(TypeBuilder<RootMotionOff>& t) { t.Field("state", &RootMotionOff::state); }

void RootMotionOff::Update() {
  auto* anim = gameObject().GetComponent<Animator>();
  const bool in = anim && !state.empty() && anim->IsInState(state);
  // Acting on changes alone means that a value put into applyRootMotion from outside lasts until
  // the state is next entered or left. An empty state name counts as not being in it.
  if (in == inState_) return;
  inState_ = in;
  applyRootMotion = !in;
}

void DisableAnimatorInChildren::Awake() {
  if (auto* anim = gameObject().GetComponentInChildren<Animator>(true)) anim->SetEnabled(false);
}

void CharacterAudioController::Describe(TypeBuilder<CharacterAudioController>& t) {
  t.Field("audioSource", &CharacterAudioController::audioSource)
      .Field("makeKillSound", &CharacterAudioController::makeKillSound)
      .Field("deathSound", &CharacterAudioController::deathSound);
}

void CharacterAudioController::PlayMakeKillSound() {
  if (audioSource && !makeKillSound.empty()) audioSource->PlayOneShot(makeKillSound);
}

void CharacterAudioController::PlayDeathSound() {
  if (audioSource && !deathSound.empty()) audioSource->PlayOneShot(deathSound);
}

void ShadowPlane::Describe(TypeBuilder<ShadowPlane>& t) {
  t.Field("shadowPlane", &ShadowPlane::shadowPlane).Field("shadowPlaneLayers", &ShadowPlane::shadowPlaneLayers);
}

void ShadowPlane::LateUpdate() {
  if (!shadowPlane) return;
  const vec3 p = transform().position();
  RaycastHit hit;
  // The line starts 0.1 above the origin so that ground exactly at the feet is still crossed. For
  // an object at height 12 it ends at 2, so ground at 1 is out of reach and the plane hides.
  if (!PhysicsWorld::Of(context()).Linecast(p + vec3(0, 0.1f, 0), p - vec3(0, 10.0f, 0), hit, shadowPlaneLayers,
                                            QueryTriggers::Ignore)) {
    shadowPlane->SetActive(false);
    return;
  }
  shadowPlane->SetActive(true);
  // Lifting the plane 0.02 along the normal keeps it from flickering into the surface it lies on.
  shadowPlane->transform().SetPositionAndRotation(hit.point + hit.normal * 0.02f,
                                                  mathf::FromToRotation(mathf::kUp, hit.normal));
}

}  // namespace roost
