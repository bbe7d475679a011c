#pragma once
// What a graphic needs to draw itself in one frame: the draw list, fonts,
// sprites and the flip from our y-up screen to ImGui's y-down one.

#include <vector>

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/ui/affine2.h"

struct ImDrawList;

namespace roost {

class Graphic;
class RectTransform;
class SpriteLibrary;
class UiFonts;

// One graphic in draw order, as the last layout found it.
struct UiElement {
  Weak<Graphic> graphic;
  Weak<RectTransform> rect;
  float alpha = 1.0f;   // canvas groups above it
  bool raycast = true;  // the groups let touches reach it
  bool clipped = false;
  ScreenRect clip;  // masks above it (when clipped)
  int batch = 0;    // index of its sorted canvas
};

struct UiDrawContext {
  ImDrawList* list = nullptr;
  const UiFonts* fonts = nullptr;
  SpriteLibrary* sprites = nullptr;
  float screenHeight = 0.0f;
  void* whiteTexture = nullptr;  // the font atlas, whose white pixel fills flat shapes
  vec2 whiteUv{0.0f};

  // Draws a convex polygon (screen points, y up) with texture coordinates.
  void Polygon(const vec2* points, const vec2* uvs, int count, void* texture, uint32_t color) const;
  void Quad(const vec2 corners[4], const vec2 uvs[4], void* texture, uint32_t color) const;
  void PushClip(const UiElement& e) const;
  void PopClip(const UiElement& e) const;
};

uint32_t PackColor(const Color& c);

}  // namespace roost
