/*
 * Plays layered state machines over clips and writes the blended result to child transforms.
 * Binding turns authored names into indices once, on Start or on the first call that needs it, and
 * each frame works on those. Evaluate first lets every layer take a transition and move its clock,
 * firing clip events on the way, then mixes the layers into one pose of offsets from rest and
 * applies it. Parameter values are shared between layers, so layer order decides which one uses a
 * trigger.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(Animator)

namespace {
constexpr int kChannels = static_cast<int>(AnimChannel::Count);
enum Mode { kTrue, kFalse, kTrigger, kGreater, kLess };

int ModeIndex(const std::string& m) {
  if (m == "true") return kTrue;
  if (m == "false") return kFalse;
  if (m == "trigger") return kTrigger;
  if (m == "greater") return kGreater;
  if (m == "less") return kLess;
  return -1;
}

// "Layer.State" splits at the first dot when a layer has that name.
bool SplitPath(std::string_view path, std::string_view& layer, std::string_view& state) {
  // Callers check the layer name; here only the first dot counts, so "A.B.C" gives "A" and "B.C".
  size_t dot = path.find('.');
  if (dot == std::string_view::npos) return false;
  layer = path.substr(0, dot);
  state = path.substr(dot + 1);
  return true;
}
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters)
      .Field("clips", &Animator::clips)
      .Field("layers", &Animator::layers)
      .Field("speed", &Animator::speed);
}

// ---- binding -------------------------------------------------------------------

void Animator::Bind() {
  // Bound arrays run parallel to the authored ones and bound tracks point into clips, so
  // parameters, clips, layers and states must not be added, removed or reordered after this.
  if (bound_) return;
  bound_ = true;
  problems_.clear();
  values_.clear();
  kinds_.clear();
  for (const AnimParam& p : parameters) {
    int kind = p.kind == "float" ? 0 : p.kind == "bool" ? 1 : p.kind == "trigger" ? 2 : -1;
    if (kind < 0) {
      problems_.push_back("parameter '" + p.name + "': unknown kind '" + p.kind + "'");
      kind = 0;
    }
    kinds_.push_back(kind);
    // Bools and triggers are stored as exactly 0 or 1: a default of 5 becomes 1, while a float
    // keeps 5.
    values_.push_back(kind == 0 ? p.value : (p.value != 0.0f ? 1.0f : 0.0f));
  }
  damp_.assign(values_.size(), 0.0f);

  // Gives each path one slot, shared by the clips that move it. bones_ and bonePaths_ grow
  // together, so one index fits both. The local pose at this moment becomes the rest pose.
  auto boneIndex = [this](const std::string& path) -> int {
    for (size_t i = 0; i < bonePaths_.size(); ++i)
      if (bonePaths_[i] == path) return static_cast<int>(i);
    Transform* t = Bone(path);
    if (!t) return -1;
    bonePaths_.push_back(path);
    bones_.push_back({&t->gameObject(), t->localPosition(), t->localRotation()});
    return static_cast<int>(bones_.size()) - 1;
  };
  boundClips_.clear();
  for (const AnimClip& c : clips) {
    BoundClip b;
    // The floor keeps divisions by the duration finite and lets the loop in Advance, which
    // subtracts it once a pass, come to an end.
    b.duration = c.duration > 1e-4f ? c.duration : 1e-4f;
    b.loop = c.loop;
    for (const AnimTrack& t : c.tracks) {
      const int bone = boneIndex(t.bone);
      const int ch = AnimChannelIndex(t.channel);
      const int shape = AnimShapeIndex(t.shape);
      if (bone < 0) problems_.push_back("clip '" + c.name + "': no bone '" + t.bone + "'");
      if (ch < 0) problems_.push_back("clip '" + c.name + "': unknown channel '" + t.channel + "'");
      if (shape < 0) problems_.push_back("clip '" + c.name + "': unknown shape '" + t.shape + "'");
      if (bone >= 0 && ch >= 0 && shape >= 0) b.tracks.push_back({bone, ch, shape, &t});
    }
    boundClips_.push_back(std::move(b));
  }

  run_.clear();
  for (const AnimLayer& l : layers) {
    BoundLayer r;
    auto stateIndex = [&l](const std::string& name) {
      for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == name) return static_cast<int>(i);
      return -1;
    };
    for (const AnimState& s : l.states) {
      int clip = -1;
      // The search runs to the end, so of two clips with the same name the later one is used.
      for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == s.clip) clip = static_cast<int>(i);
      if (clip < 0 && !s.clip.empty())
        problems_.push_back("state '" + l.name + "." + s.name + "': no clip '" + s.clip + "'");
      r.stateClip.push_back(clip);
    }
    for (const AnimTransition& t : l.transitions) {
      BoundTransition b{t.from.empty() ? -1 : stateIndex(t.from), stateIndex(t.to), t.duration, t.hasExitTime, {}};
      // A source of -1 means any state, and an unknown name gives -1 too; this check stops a
      // misspelt source from matching every state.
      bool ok = b.to >= 0 && (t.from.empty() || b.from >= 0);
      if (!ok)
        problems_.push_back("layer '" + l.name + "': transition '" + t.from + "' -> '" + t.to + "' names no state");
      for (const AnimCondition& c : t.conditions) {
        BoundCondition bc{ParameterIndex(c.param), ModeIndex(c.mode), c.threshold};
        if (bc.param < 0) problems_.push_back("layer '" + l.name + "': no parameter '" + c.param + "'"), ok = false;
        if (bc.mode < 0) problems_.push_back("layer '" + l.name + "': unknown condition '" + c.mode + "'"), ok = false;
        b.conditions.push_back(bc);
      }
      if (ok) r.transitions.push_back(std::move(b));
    }
    if (!l.defaultState.empty()) {
      int d = stateIndex(l.defaultState);
      if (d < 0) problems_.push_back("layer '" + l.name + "': no default state '" + l.defaultState + "'");
      r.state = std::max(0, d);
    }
    run_.push_back(std::move(r));
  }
  // One float per channel per bone, at bone * kChannels + channel. layerPose_ has the same layout
  // because Evaluate blends the two index by index.
  pose_.assign(bones_.size() * kChannels, 0.0f);
  layerPose_ = pose_;
  poseMask_.assign(pose_.size(), 0);
  layerMask_ = poseMask_;
  for (const std::string& p : problems_) context().log().Warning("animator on '" + gameObject().name + "': " + p);
}

void Animator::Start() { Bind(); }

// ---- parameters ------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetFloat(int index, float v) {
  Bind();
  if (index >= 0 && index < static_cast<int>(values_.size())) values_[index] = v;
}
void Animator::SetFloat(std::string_view name, float v) {
  Bind();
  SetFloat(ParameterIndex(name), v);
}
void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  Bind();
  int i = ParameterIndex(name);
  if (i < 0) return;
  // damp_ carries the spring's velocity from one call to the next, so each parameter has its own
  // entry.
  values_[i] = mathf::SmoothDamp(values_[i], target, damp_[i], dampTime, deltaTime);
}
float Animator::GetFloat(int index) const {
  return index >= 0 && index < static_cast<int>(values_.size()) ? values_[index] : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
  // A const read cannot bind, so until then it answers from the authored default, not yet reduced
  // to 0 or 1.
  if (!bound_) {
    int i = ParameterIndex(name);
    return i >= 0 ? parameters[i].value : 0.0f;
  }
  return GetFloat(ParameterIndex(name));
}
void Animator::SetBool(std::string_view name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }

// ---- states ------------------------------------------------------------------------

int Animator::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  return -1;
}

// The dotted form is tried only when no layer is given; if it fails, the whole text is tried as a
// state name, so a state with a dot in its name is still found. The out values are written only on
// success.
bool Animator::Find(std::string_view state, int layer, int& outLayer, int& outState) const {
  auto inLayer = [this](int li, std::string_view s) {
    const auto& st = layers[li].states;
    for (size_t i = 0; i < st.size(); ++i)
      if (st[i].name == s) return static_cast<int>(i);
    return -1;
  };
  std::string_view ln, sn;
  if (layer < 0 && SplitPath(state, ln, sn)) {
    int li = LayerIndex(ln);
    if (li >= 0) {
      int si = inLayer(li, sn);
      if (si >= 0) return outLayer = li, outState = si, true;
    }
  }
  for (int li = 0; li < layerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    int si = inLayer(li, state);
    if (si >= 0) return outLayer = li, outState = si, true;
  }
  return false;
}

// Only one outgoing state is kept: a cross-fade begun during another starts from the current state
// and drops the older one. A fade of 0 ends any running fade. Entering the current state again
// restarts it.
void Animator::Enter(int li, int state, float fade, float normalizedTime) {
  BoundLayer& r = run_[li];
  if (fade > 0.0f) {
    r.prev = r.state;
    r.prevTime = r.time;
    r.fade = 0.0f;
    r.fadeDuration = fade;
  } else {
    r.prev = -1;
  }
  r.state = state;
  const int clip = r.stateClip[state];
  const float dur = clip >= 0 ? boundClips_[clip].duration : 1.0f;
  // A start of 0.5 in a 2 second clip gives 1 second; without a clip, a pass counts as 1 second.
  r.elapsed = normalizedTime * dur;
  r.time = r.elapsed;
  r.fresh = true;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Bind();
  int li, si;
  if (!Find(state, layer, li, si)) return false;
  Enter(li, si, 0.0f, normalizedTime);
  return true;
}

bool Animator::CrossFade(std::string_view state, float duration, int layer) {
  Bind();
  int li, si;
  if (!Find(state, layer, li, si)) return false;
  Enter(li, si, std::max(0.0f, duration), 0.0f);
  return true;
}

bool Animator::IsInState(std::string_view state) const {
  std::string_view ln, sn;
  for (int li = 0; li < layerCount() && li < static_cast<int>(run_.size()); ++li) {
    const std::string& cur = layers[li].states.empty() ? std::string() : layers[li].states[run_[li].state].name;
    if (cur == state) return true;
    if (SplitPath(state, ln, sn) && ln == layers[li].name && cur == sn) return true;
  }
  return false;
}

std::string Animator::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(run_.size()) || layers[layer].states.empty()) return {};
  return layers[layer].name + "." + layers[layer].states[run_[layer].state].name;
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(run_.size())) return 0.0f;
  const BoundLayer& r = run_[layer];
  const int clip = r.stateClip.empty() ? -1 : r.stateClip[r.state];
  const float dur = clip >= 0 ? boundClips_[clip].duration : 1.0f;
  // elapsed is not wrapped when the clip loops, so 5 seconds into a 2 second clip reads 2.5.
  return r.elapsed / dur;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(run_.size()) && run_[layer].prev >= 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 stores its weight too, but Evaluate blends that layer at full weight.
  if (layer >= 0 && layer < layerCount()) layers[layer].weight = mathf::Clamp01(weight);
}
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers[layer].weight : 0.0f;
}

Transform* Animator::Bone(std::string_view path) const { return transform().Find(path); }

// ---- the frame ------------------------------------------------------------------------

void Animator::Update() { Evaluate(context().time().deltaTime); }

// The mode alone picks the test, not the parameter's kind, so "true" on a float holds for non-zero
// values. The default branch means "less", since Bind drops transitions with unknown modes.
bool Animator::Holds(const BoundCondition& c) const {
  const float v = values_[c.param];
  switch (c.mode) {
    case kTrue:
    case kTrigger: return v != 0.0f;
    case kFalse: return v == 0.0f;
    case kGreater: return v > c.threshold;
    default: return v < c.threshold;
  }
}

void Animator::RunTransitions(int li) {
  BoundLayer& r = run_[li];
  for (const BoundTransition& t : r.transitions) {
    // A transition from any state skips its own target, or it would restart that state each frame
    // while its conditions hold. One with a named source may lead back to itself.
    if (t.from >= 0 ? t.from != r.state : t.to == r.state) continue;
    if (t.exitTime && NormalizedTime(li) < 1.0f) continue;
    bool all = true;
    for (const BoundCondition& c : t.conditions) all = all && Holds(c);
    if (!all) continue;
    // Cleared only once every condition holds, so a trigger waits while another condition fails.
    // Later layers no longer see it this frame.
    for (const BoundCondition& c : t.conditions)
      if (c.mode == kTrigger) values_[c.param] = 0.0f;  // a trigger is used up by the transition it fires
    Enter(li, t.to, t.duration, 0.0f);
    return;
  }
}

void Animator::FireEvents(int li, float from, float to, bool inclusiveFrom) {
  const AnimState& s = layers[li].states[run_[li].state];
  for (const AnimEvent& e : s.events) {
    // The window leaves out its start and includes its end, so an event at 0.5 fires in the step
    // from 0.4 to 0.5 and not again from 0.5 to 0.6. The start counts only on entering a state or
    // a new pass.
    if ((inclusiveFrom ? e.time >= from : e.time > from) && e.time <= to) {
      gameObject().SendMessage(e.method);
      if (destroyed() || !bound_) return;
    }
  }
}

void Animator::Advance(int li, float dt) {
  BoundLayer& r = run_[li];
  const AnimState& s = layers[li].states[r.state];
  const int clip = r.stateClip[r.state];
  const float dur = clip >= 0 ? boundClips_[clip].duration : 1.0f;
  const bool loop = clip >= 0 && boundClips_[clip].loop;
  const float step = dt * s.speed * speed;
  const int state = r.state;
  float from = r.time;
  bool inclusive = r.fresh;
  r.fresh = false;
  r.elapsed += step;
  float to = r.time + step;
  if (loop) {
    // Each pass that ends in this step gets its own window. A 1 second clip moving from 0.9 by 0.2
    // fires 0.9 to 1.0 here, then 0 to 0.1 below, with 0 included.
    while (to >= dur) {
      FireEvents(li, from, dur, inclusive);
      // Enter has already set the new state's clock, which going on would overwrite.
      if (r.state != state) return;  // an event changed the state
      to -= dur;
      from = 0.0f;
      inclusive = true;
    }
  } else {
    // Once held at the end, from and to are equal and the window is empty, so closing events do
    // not repeat.
    to = std::min(to, dur);
  }
  // Stored before the last events fire, so a method that calls Play or CrossFade keeps the time
  // Enter gave.
  r.time = to;
  FireEvents(li, from, to, inclusive);
  if (r.prev >= 0 && r.state == state) {
    // The fade runs on plain dt, while both clips move by the current state's scaled step. The
    // outgoing clip fires no events.
    r.fade += dt;
    const int pc = r.stateClip[r.prev];
    if (pc >= 0) {
      const float pd = boundClips_[pc].duration;
      r.prevTime += step;
      r.prevTime = boundClips_[pc].loop ? std::fmod(r.prevTime, pd) : std::min(r.prevTime, pd);
    }
    if (r.fade >= r.fadeDuration) r.prev = -1;
  }
}

// Adds to what is there, so clips at 0.75 and 0.25 sum to a mix. A state without a clip adds
// nothing, and zero means rest, so fading to one takes the layer's values down to rest.
void Animator::AddPose(int clip, float time, float weight, std::vector<float>& out, std::vector<uint8_t>& mask) const {
  if (clip < 0) return;
  const BoundClip& c = boundClips_[clip];
  const float u = mathf::Clamp01(time / c.duration);
  for (const BoundTrack& t : c.tracks) {
    const int i = t.bone * kChannels + t.channel;
    out[i] += weight * EvaluateTrack(*t.track, t.shape, u);
    mask[i] = 1;
  }
}

void Animator::Evaluate(float dt) {
  Bind();
  // All layers finish their transitions and events before posing, so the pose reflects state
  // changes an event made in another layer. An event may also destroy the object, hence the check.
  for (size_t li = 0; li < run_.size(); ++li) {
    if (layers[li].states.empty()) continue;
    RunTransitions(static_cast<int>(li));
    Advance(static_cast<int>(li), dt);
    if (destroyed()) return;
  }
  std::fill(pose_.begin(), pose_.end(), 0.0f);
  for (size_t li = 0; li < run_.size(); ++li) {
    const BoundLayer& r = run_[li];
    if (layers[li].states.empty()) continue;
    std::fill(layerPose_.begin(), layerPose_.end(), 0.0f);
    std::fill(layerMask_.begin(), layerMask_.end(), 0);
    // At 0.05 s into a 0.2 s fade, f is 0.25: the outgoing clip weighs 0.75, the incoming one
    // 0.25.
    const float f = r.prev >= 0 ? mathf::Clamp01(r.fade / std::max(1e-6f, r.fadeDuration)) : 1.0f;
    if (r.prev >= 0) AddPose(r.stateClip[r.prev], r.prevTime, 1.0f - f, layerPose_, layerMask_);
    AddPose(r.stateClip[r.state], r.time, f, layerPose_, layerMask_);
    const float w = li == 0 ? 1.0f : layers[li].weight;
    // Only channels this layer's clips touched are blended; elsewhere lower layers show through.
    // With 10 below, 30 here and a weight of 0.5, the result is 20.
    for (size_t i = 0; i < pose_.size(); ++i)
      if (layerMask_[i]) pose_[i] += (layerPose_[i] - pose_[i]) * w;
  }
  ApplyPose();
}

bool Animator::RestPose(const Transform& bone, vec3& position, quat& rotation) const {
  for (const BoneRest& b : bones_) {
    const GameObject* g = b.object.get();
    if (g && &g->transform() == &bone) {
      position = b.pos;
      rotation = b.rot;
      return true;
    }
  }
  return false;
}

// Writes rest plus offset rather than adding to the current transform, so offsets do not pile up,
// and other writes to these bones are replaced. Channels 0 to 2 are angles, 3 to 5 the position
// offset.
void Animator::ApplyPose() {
  for (size_t b = 0; b < bones_.size(); ++b) {
    GameObject* g = bones_[b].object.get();
    if (!g) continue;
    const float* p = &pose_[b * kChannels];
    Transform& t = g->transform();
    t.SetLocalPosition(bones_[b].pos + vec3(p[3], p[4], p[5]));
    t.SetLocalRotation(bones_[b].rot * mathf::Euler(p[0], p[1], p[2]));
  }
}

}  // namespace roost
