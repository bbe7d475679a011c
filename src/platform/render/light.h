#pragma once
// A light. The first enabled directional light is the sun: it lights every
// mesh in soft cartoon bands and, when `shadows` is on, casts soft shadows.
// Point and spot lights reach `range` from the object (a spot along its
// forward axis, in a cone `spotAngle` degrees wide); each mesh is lit by the
// nearest few that reach it. Of the spot lights with `shadows` on, the one
// nearest the main camera casts shadows each frame; point lights cast none.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
  ROOST_COMPONENT(Light)
 public:
  LightType lightType = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;  // soft shadows; off casts none
  float shadowStrength = 0.6f;
  float range = 10.0f;
  float spotAngle = 30.0f;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Light>& t);
};

}  // namespace roost
