/*
 * Runs a list of timed blends that Tick advances once a frame. The starters fill in a Tween and
 * pass it to Add, which gives it an id; Tick turns elapsed time into progress, Set writes the
 * eased value to the object or callback, and Complete applies the end value and calls onComplete.
 * Ended or cancelled tweens are only marked done and stay in the list until the end of a Tick, so
 * indices hold while callbacks run.
 */
#include "platform/engine/tween.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"

namespace roost {

// The input is clamped to 0..1 but the result may leave that range: OutBack at 0.5 gives about
// 1.09 before settling at 1. The two halves of InOutQuad meet at 0.5.
float TweenRunner::Apply(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

TweenId TweenRunner::Add(Tween t) {
  t.id = nextId_++;
  t.rawTarget = t.target.get();
  t.elapsed = 0.0f;
  t.done = false;
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

// Returns 0 for a null target, an id no tween gets because numbering starts at 1. The start value
// is left uncaptured for Set to read later.
TweenId TweenRunner::Move(GameObject* target, const vec3& to, float duration, TweenOptions opt, bool local) {
  if (!target) return 0;
  Tween t{};
  t.kind = local ? Kind::MoveLocal : Kind::Move;
  t.target = target;
  t.to = vec4(to, 0.0f);
  t.duration = duration;
  t.opt = std::move(opt);
  return Add(std::move(t));
}

TweenId TweenRunner::Scale(GameObject* target, const vec3& to, float duration, TweenOptions opt) {
  if (!target) return 0;
  Tween t{};
  t.kind = Kind::Scale;
  t.target = target;
  t.to = vec4(to, 0.0f);
  t.duration = duration;
  t.opt = std::move(opt);
  return Add(std::move(t));
}

TweenId TweenRunner::Float(GameObject* target, float from, float to, float duration, std::function<void(float)> apply,
                           TweenOptions opt) {
  Tween t{};
  t.kind = Kind::Float;
  t.target = target;
  t.from = vec4(from, 0, 0, 0);
  t.to = vec4(to, 0, 0, 0);
  t.fromCaptured = true;
  t.duration = duration;
  t.applyFloat = std::move(apply);
  t.opt = std::move(opt);
  TweenId id = Add(std::move(t));
  // Untargeted float tweens are allowed (a global fade); they have no object to outlive.
  return id;
}

TweenId TweenRunner::Color(GameObject* target, const vec4& from, const vec4& to, float duration,
                           std::function<void(const vec4&)> apply, TweenOptions opt) {
  Tween t{};
  t.kind = Kind::Color;
  t.target = target;
  t.from = from;
  t.to = to;
  t.fromCaptured = true;
  t.duration = duration;
  t.applyColor = std::move(apply);
  t.opt = std::move(opt);
  return Add(std::move(t));
}

void TweenRunner::Set(Tween& t, float progress) {
  GameObject* g = t.target.get();
  const bool needsObject = t.kind == Kind::Move || t.kind == Kind::MoveLocal || t.kind == Kind::Scale;
  if (needsObject && !g) return;
  // The start is read on the first Set, after any delay, so the blend begins from wherever the
  // object is by then.
  if (!t.fromCaptured) {
    Transform& tr = g->transform();
    vec3 v = t.kind == Kind::Move ? tr.position() : t.kind == Kind::MoveLocal ? tr.localPosition() : tr.localScale();
    t.from = vec4(v, 0.0f);
    t.fromCaptured = true;
  }
  float k = Apply(t.opt.ease, progress);
  vec4 v = t.from + (t.to - t.from) * k;
  switch (t.kind) {
    case Kind::Move: g->transform().SetPosition(vec3(v)); break;
    case Kind::MoveLocal: g->transform().SetLocalPosition(vec3(v)); break;
    case Kind::Scale: g->transform().SetLocalScale(vec3(v)); break;
    case Kind::Float:
      if (t.applyFloat) t.applyFloat(v.x);
      break;
    case Kind::Color:
      if (t.applyColor) t.applyColor(v);
      break;
  }
}

void TweenRunner::Complete(size_t index) {
  if (tweens_[index].done) return;
  // Mark and take the callback first: callbacks may start tweens and grow the list.
  tweens_[index].done = true;
  auto cb = std::move(tweens_[index].opt.onComplete);
  Set(tweens_[index], 1.0f);
  if (cb) cb();
}

void TweenRunner::Tick() {
  const Time& time = ctx_.time();
  // Fixed before the loop, so tweens added by callbacks during this pass first advance on the next
  // Tick.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.done) continue;
    // Only rawTarget tells a destroyed object from a tween that was started without one, since
    // both have an empty target.
    if (t.rawTarget && !t.target) {  // its object was destroyed
      t.done = true;
      continue;
    }
    float dt = t.opt.unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    if (t.opt.delay > 0.0f) {
      t.opt.delay -= dt;
      if (t.opt.delay > 0.0f) continue;
      // Time left over from the delay counts towards the blend: 0.05 s of delay and a 0.08 s frame
      // leave 0.03 s.
      dt = -t.opt.delay;
      t.opt.delay = 0.0f;
    }
    t.elapsed += dt;
    // Testing the duration first also keeps the division below from seeing zero.
    if (t.duration <= 0.0f || t.elapsed >= t.duration) {
      Complete(i);
    } else {
      Set(t, t.elapsed / t.duration);
    }
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

void TweenRunner::Finish(TweenId id) {
  for (size_t i = 0; i < tweens_.size(); ++i)
    if (tweens_[i].id == id && !tweens_[i].done) {
      Complete(i);
      return;
    }
}

void TweenRunner::Cancel(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) t.done = true;
}

void TweenRunner::CancelAll(const GameObject* target) {
  // Compares the raw pointer, so passing null cancels the tweens that have no target.
  for (auto& t : tweens_)
    if (t.rawTarget == target) t.done = true;
}

bool TweenRunner::IsRunning(TweenId id) const {
  for (auto& t : tweens_)
    if (t.id == id) return !t.done;
  return false;
}

size_t TweenRunner::count() const {
  size_t n = 0;
  for (auto& t : tweens_) n += t.done ? 0 : 1;
  return n;
}

}  // namespace roost
