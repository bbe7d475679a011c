#pragma once
// An animation controller on an object: named float, bool and trigger
// parameters; layers of states playing procedural clips, entered by
// transitions, by Play or by a cross-fade; events at clip times that call
// named methods of the object's components; and the bones the clips move,
// child transforms the game may also read and write (a bone no clip moves
// is the game's alone, like the upper body's aiming pitch).
//
//   anim->SetFloat("Speed_f", 1.0f);
//   anim->CrossFade("TopMovement.Idle", 0.2f);
//   anim->Bone("Rig/Spine")->SetLocalEulerAngles(vec3(pitch, 0, 0));

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Animator : public Component {
  ROOST_COMPONENT(Animator)
 public:
  static void Describe(TypeBuilder<Animator>& t);

  // Authored.
  std::vector<AnimParam> parameters;
  std::vector<AnimClip> clips;
  std::vector<AnimLayer> layers;
  float speed = 1.0f;

  // Parameters by name; unknown names are ignored (reads give 0 / false).
  int ParameterIndex(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  void SetFloat(int index, float v);
  // Moves the parameter toward `target` with a critically damped spring.
  void SetFloat(std::string_view name, float target, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(int index) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // States by "Layer.State", or by "State" in the first layer that has one
  // (layer -1), or in the given layer. False when no state has the name.
  bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  bool CrossFade(std::string_view state, float duration, int layer = -1);
  bool IsInState(std::string_view state) const;
  std::string CurrentStateName(int layer) const;  // "Layer.State"
  // Clip passes played in the current state (1.0 = one pass).
  float NormalizedTime(int layer) const;
  bool IsInTransition(int layer) const;
  int LayerIndex(std::string_view name) const;
  int layerCount() const { return static_cast<int>(layers.size()); }
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // A child transform by path below this object (what clips call bones).
  Transform* Bone(std::string_view path) const;
  // The local pose a bone has without any clip; false for a transform the
  // clips do not move (its current local pose is its rest pose then).
  bool RestPose(const Transform& bone, vec3& position, quat& rotation) const;

  // Advances the states by dt and poses the bones; Update calls it.
  void Evaluate(float dt);
  // What the authored data got wrong (unknown clip, bone, channel, parameter),
  // one line each, found when the controller was bound.
  const std::vector<std::string>& problems() const { return problems_; }

  void Start() override;
  void Update() override;

 private:
  struct BoundTrack {
    int bone, channel, shape;
    const AnimTrack* track;
  };
  struct BoundClip {
    float duration = 1.0f;
    bool loop = true;
    std::vector<BoundTrack> tracks;
  };
  struct BoundCondition {
    int param, mode;
    float threshold;
  };
  struct BoundTransition {
    int from, to;
    float duration;
    bool exitTime;
    std::vector<BoundCondition> conditions;
  };
  struct BoundLayer {
    std::vector<int> stateClip;  // per state: clip index or -1
    std::vector<BoundTransition> transitions;
    int state = 0, prev = -1;
    float time = 0, prevTime = 0, elapsed = 0;
    float fade = 0, fadeDuration = 0;
    bool fresh = true;  // events at time 0 still due
  };
  struct BoneRest {
    Weak<GameObject> object;
    vec3 pos;
    quat rot;
  };

  void Bind();
  bool Find(std::string_view state, int layer, int& outLayer, int& outState) const;
  void Enter(int layer, int state, float fade, float normalizedTime);
  void Advance(int li, float dt);
  void RunTransitions(int li);
  bool Holds(const BoundCondition& c) const;
  void FireEvents(int li, float from, float to, bool inclusiveFrom);
  void AddPose(int clip, float time, float weight, std::vector<float>& out, std::vector<uint8_t>& mask) const;
  void ApplyPose();

  bool bound_ = false;
  std::vector<float> values_;
  std::vector<int> kinds_;  // 0 float, 1 bool, 2 trigger
  std::vector<BoundClip> boundClips_;
  std::vector<BoundLayer> run_;
  std::vector<BoneRest> bones_;
  std::vector<std::string> bonePaths_;
  std::vector<float> pose_, layerPose_;
  std::vector<uint8_t> poseMask_, layerMask_;
  std::vector<float> damp_;  // SetFloat damping velocities
  std::vector<std::string> problems_;
};

}  // namespace roost
