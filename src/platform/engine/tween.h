#pragma once
// Value tweening: moves, scales, fades and colour blends that run over a
// duration and then call a completion callback. A tween ends with the object
// it animates.

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Context;
class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

using TweenId = uint64_t;

struct TweenOptions {
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  bool unscaledTime = false;  // keeps running while the game is paused
  std::function<void()> onComplete;
};

class TweenRunner {
 public:
  explicit TweenRunner(Context& ctx) : ctx_(ctx) {}

  // Moves the object's position (world, or local when `local`) to `to`.
  TweenId Move(GameObject* target, const vec3& to, float duration, TweenOptions opt = {}, bool local = false);
  TweenId Scale(GameObject* target, const vec3& to, float duration, TweenOptions opt = {});
  // Blends a float from `from` to `to`, handing each value to `apply` (fades).
  TweenId Float(GameObject* target, float from, float to, float duration, std::function<void(float)> apply,
                TweenOptions opt = {});
  // Blends a colour (r, g, b, a) the same way.
  TweenId Color(GameObject* target, const vec4& from, const vec4& to, float duration,
                std::function<void(const vec4&)> apply, TweenOptions opt = {});

  // Jumps to the end value and runs the completion callback.
  void Finish(TweenId id);
  // Stops where it is; no completion callback.
  void Cancel(TweenId id);
  void CancelAll(const GameObject* target);
  bool IsRunning(TweenId id) const;
  size_t count() const;

  // Called once a frame by the frame loop.
  void Tick();
  void Clear() { tweens_.clear(); }

  static float Apply(Ease e, float t);

 private:
  enum class Kind { Move, MoveLocal, Scale, Float, Color };
  struct Tween {
    TweenId id;
    Kind kind;
    Weak<GameObject> target;
    const GameObject* rawTarget;
    vec4 from, to;
    bool fromCaptured;
    float duration, elapsed;
    TweenOptions opt;
    std::function<void(float)> applyFloat;
    std::function<void(const vec4&)> applyColor;
    bool done;
  };
  TweenId Add(Tween t);
  void Set(Tween& t, float progress);
  void Complete(size_t index);

  Context& ctx_;
  std::deque<Tween> tweens_;  // deque: callbacks may add tweens while one runs
  TweenId nextId_ = 1;
};

}  // namespace roost
