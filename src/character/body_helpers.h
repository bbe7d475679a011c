#pragma once
// Small pieces a character's model carries: bones held at a set rotation, a
// blob shadow under any object, the kill and death sounds, and switches for
// animation controllers.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

class AudioSource;

// Holds a bone at a wanted rotation after every frame, over what the
// animation posed; the death switches it off and the respawn on again.
class BoneRotation : public Component {
  ROOST_COMPONENT(BoneRotation)
 public:
  GameObject* bone = nullptr;
  vec3 wantedRotation{0.0f};  // Euler degrees
  bool isLocal = true;
  static void Describe(TypeBuilder<BoneRotation>& t);
  void SetZAngle(float z) { wantedRotation.z = z; }
  void LateUpdate() override;
};

// Keeps the spine values it is given; the upper body is pitched by the
// animation driver itself.
class SpineRotation : public Component {
  ROOST_COMPONENT(SpineRotation)
 public:
  GameObject* spine = nullptr;
  vec3 eulers{0.0f};
  static void Describe(TypeBuilder<SpineRotation>& t);
};

// Turns root motion off while its animation controller is in the named
// state and back on when it leaves it.
class RootMotionOff : public Component {
  ROOST_COMPONENT(RootMotionOff)
 public:
  std::string state;
  bool applyRootMotion = true;  // what the controller would do now
  static void Describe(TypeBuilder<RootMotionOff>& t);
  void Update() override;

 private:
  bool inState_ = false;
};

// Switches off the first animation controller among its children at
// creation (a model shown still, in a menu or a pickup).
class DisableAnimatorInChildren : public Component {
  ROOST_COMPONENT(DisableAnimatorInChildren)
 public:
  static void Describe(TypeBuilder<DisableAnimatorInChildren>&) {}
  void Awake() override;
};

// The character's kill and death sounds, one-shot on its audio source.
class CharacterAudioController : public Component {
  ROOST_COMPONENT(CharacterAudioController)
 public:
  AudioSource* audioSource = nullptr;
  std::string makeKillSound = "make_kill";
  std::string deathSound = "death";
  static void Describe(TypeBuilder<CharacterAudioController>& t);
  void PlayMakeKillSound();
  void PlayDeathSound();
};

// A blob shadow for any object: after every frame it lands on the ground
// below (within 10 units) or hides.
class ShadowPlane : public Component {
  ROOST_COMPONENT(ShadowPlane)
 public:
  GameObject* shadowPlane = nullptr;
  int shadowPlaneLayers = layermask::Everything;
  static void Describe(TypeBuilder<ShadowPlane>& t);
  void LateUpdate() override;
};

}  // namespace roost
