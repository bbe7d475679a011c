#pragma once
// The root of an interface: everything below it is laid out against the
// screen and drawn in hierarchy order. Canvases draw in sort order, camera
// canvases under overlay ones. A canvas inside another draws with its parent
// unless it overrides the sorting, then it draws (and takes touches) at its
// own order.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace roost {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
  ROOST_COMPONENT(Canvas)

 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  GameObject* worldCamera = nullptr;  // the camera of a camera canvas
  float planeDistance = 100.0f;
  static void Describe(TypeBuilder<Canvas>& t);

  // Canvas units to screen pixels (set by the canvas scaler each layout).
  float scaleFactor() const { return scaleFactor_; }
  bool isRootCanvas() const;
  // The canvas that sorts this one: itself when it is a root or overrides.
  const Canvas* sortingCanvas() const;

  void OnEnable() override;
  void OnDisable() override;

  // Layout use.
  void SetScaleFactor(float f) { scaleFactor_ = f; }

 private:
  float scaleFactor_ = 1.0f;
};

}  // namespace roost
