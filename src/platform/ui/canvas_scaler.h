#pragma once
// How a root canvas maps its units to screen pixels: a constant factor, a
// reference resolution matched by width, height or a blend of both (the
// blend is in log space, so a screen twice as wide and half as high with a
// 0.5 match keeps scale 1), or a physical size from the screen's dpi.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

struct Screen;

enum class UiScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
  ROOST_COMPONENT(CanvasScaler)

 public:
  UiScaleMode uiScaleMode = UiScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  vec2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
  float defaultDpi = 96.0f;         // the dpi at which a unit is a pixel
  static void Describe(TypeBuilder<CanvasScaler>& t);

  float ComputeScale(const Screen& screen) const;
};

}  // namespace roost
