#pragma once
// A soft dark spot on the ground under an object: the cheap shadow of small
// or moving things. The ground is found by the render system's ground probe
// (the physics back end installs a downward ray cast); without one the spot
// lies at the object's own height. It fades as the object rises.

#include "platform/engine/component.h"
#include "platform/render/sprite_source.h"

namespace roost {

class BlobShadow : public Component, public SpriteSource {
  ROOST_COMPONENT(BlobShadow)
 public:
  float size = 1.0f;  // diameter
  float opacity = 0.5f;
  float maxHeight = 6.0f;  // fully faded at this height above the ground
  float lift = 0.02f;      // raised off the ground against z-fighting
  vec3 offset{0.0f};       // from the object, in world axes

  // Where the spot lies and how dark it is this frame; false when not shown.
  bool Placement(vec3& center, vec3& normal, float& alpha) const;

  void OnEnable() override;
  void OnDisable() override;
  void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) override;
  static void Describe(TypeBuilder<BlobShadow>& t);
};

}  // namespace roost
