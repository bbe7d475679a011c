#pragma once
// A strip through a list of points, facing the camera, with a width and
// colour that blend from the first point to the last.

#include <vector>

#include "platform/engine/component.h"
#include "platform/render/sprite_source.h"

namespace roost {

class LineRenderer : public Component, public SpriteSource {
  ROOST_COMPONENT(LineRenderer)
 public:
  std::vector<vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's space
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1.0f};
  Color endColor{1.0f};

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPosition(int index, const vec3& p);
  void SetPositions(std::vector<vec3> p) { positions = std::move(p); }

  void OnEnable() override;
  void OnDisable() override;
  void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) override;
  static void Describe(TypeBuilder<LineRenderer>& t);
};

}  // namespace roost
