#pragma once
// The authored shape of an animation controller: parameters, and layers of
// states that play clips, with transitions on parameter conditions and
// events at clip times. All plain records, so a template authors them with
// the animator's other fields.

#include <string>
#include <vector>

#include "platform/anim/anim_clip.h"

namespace roost {

struct AnimParam {
  std::string name;
  std::string kind = "float";  // float, bool or trigger
  float value = 0.0f;          // the default (bools and triggers: non-zero is set)
  static void Describe(RecordBuilder<AnimParam>& r) {
    r.Field("name", &AnimParam::name).Field("kind", &AnimParam::kind).Field("value", &AnimParam::value);
  }
};

// A named method of the object's components, called when the state's clip
// passes `time` (seconds into the clip).
struct AnimEvent {
  float time = 0.0f;
  std::string method;
  static void Describe(RecordBuilder<AnimEvent>& r) {
    r.Field("time", &AnimEvent::time).Field("method", &AnimEvent::method);
  }
};

struct AnimState {
  std::string name;
  std::string clip;  // empty: the state holds the rest pose
  float speed = 1.0f;
  std::vector<AnimEvent> events;
  static void Describe(RecordBuilder<AnimState>& r) {
    r.Field("name", &AnimState::name)
        .Field("clip", &AnimState::clip)
        .Field("speed", &AnimState::speed)
        .Field("events", &AnimState::events);
  }
};

// mode: "true" / "false" (bool parameters), "trigger", "greater" / "less"
// (float parameters against threshold).
struct AnimCondition {
  std::string param;
  std::string mode = "true";
  float threshold = 0.0f;
  static void Describe(RecordBuilder<AnimCondition>& r) {
    r.Field("param", &AnimCondition::param)
        .Field("mode", &AnimCondition::mode)
        .Field("threshold", &AnimCondition::threshold);
  }
};

// From `from` (empty: any other state) to `to` when every condition holds
// (and, with hasExitTime, once a clip pass has ended), fading over duration.
struct AnimTransition {
  std::string from;
  std::string to;
  float duration = 0.1f;
  bool hasExitTime = false;
  std::vector<AnimCondition> conditions;
  static void Describe(RecordBuilder<AnimTransition>& r) {
    r.Field("from", &AnimTransition::from)
        .Field("to", &AnimTransition::to)
        .Field("duration", &AnimTransition::duration)
        .Field("hasExitTime", &AnimTransition::hasExitTime)
        .Field("conditions", &AnimTransition::conditions);
  }
};

// Layers blend in order; each overrides the channels its clips move by its
// weight.
struct AnimLayer {
  std::string name;
  float weight = 1.0f;
  std::string defaultState;  // empty: the first state
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  static void Describe(RecordBuilder<AnimLayer>& r) {
    r.Field("name", &AnimLayer::name)
        .Field("weight", &AnimLayer::weight)
        .Field("defaultState", &AnimLayer::defaultState)
        .Field("states", &AnimLayer::states)
        .Field("transitions", &AnimLayer::transitions);
  }
};

}  // namespace roost
