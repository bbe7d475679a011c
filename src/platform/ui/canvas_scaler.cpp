/*
 * Computes the canvas scale from the screen's size or dpi, according to the chosen mode.
 */
#include "platform/ui/canvas_scaler.h"

#include <cmath>

#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(CanvasScaler)

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("defaultDpi", &CanvasScaler::defaultDpi);
}

float CanvasScaler::ComputeScale(const Screen& screen) const {
  // At least 1 pixel each way keeps the logarithms below finite.
  float w = static_cast<float>(std::max(screen.width, 1)), h = static_cast<float>(std::max(screen.height, 1));
  float scale = 1.0f;
  switch (uiScaleMode) {
    case UiScaleMode::ConstantPixelSize: scale = scaleFactor; break;
    case UiScaleMode::ScaleWithScreenSize: {
      float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          float m = mathf::Clamp01(matchWidthOrHeight);
          float logW = std::log2(w / rw), logH = std::log2(h / rh);
          // For 1600x600 against 800x600 the logs are 1 and 0: match 0 gives 2, match 1 gives 1,
          // and 0.5 gives about 1.41.
          scale = std::exp2(logW + (logH - logW) * m);
          break;
        }
        // On that same screen Expand takes 1, so the whole reference area fits, while Shrink takes
        // 2.
        case ScreenMatchMode::Expand: scale = std::min(w / rw, h / rh); break;
        case ScreenMatchMode::Shrink: scale = std::max(w / rw, h / rh); break;
      }
      break;
    }
    case UiScaleMode::ConstantPhysicalSize:
      // Without a reported dpi the default stands in; 192 dpi against 96 gives 2.
      scale = (screen.dpi > 0.0f ? screen.dpi : defaultDpi) / std::max(defaultDpi, 1.0f);
      break;
  }
  // The floor keeps the scale positive, and a NaN also ends up here because its comparison is
  // false.
  return scale > 1e-4f ? scale : 1e-4f;
}

}  // namespace roost
