#pragma once
// A fading strip left behind a moving object: a point is recorded whenever
// the object has moved `minVertexDistance`, and each point lives `time`
// seconds, thinning and fading from the head to the tail.

#include <vector>

#include "platform/engine/component.h"
#include "platform/render/sprite_source.h"

namespace roost {

class TrailRenderer : public Component, public SpriteSource {
  ROOST_COMPONENT(TrailRenderer)
 public:
  float time = 0.5f;
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  Color startColor{1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  bool emitting = true;

  int positionCount() const { return static_cast<int>(points_.size()); }
  vec3 GetPosition(int i) const { return points_[i].position; }
  // Forgets every recorded point (after a teleport, or when taken from a pool).
  void Clear() { points_.clear(); }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) override;
  static void Describe(TypeBuilder<TrailRenderer>& t);

 private:
  struct Point {
    vec3 position;
    double born;
  };
  std::vector<Point> points_;  // oldest first
};

}  // namespace roost
