#pragma once
// Builders of camera-facing geometry shared by particles, lines, trails and
// blob shadows.

#include <span>
#include <vector>

#include "platform/render/sprite_source.h"

namespace roost {

struct RibbonPoint {
  vec3 position;
  float width;
  Color color;
  float u;  // texture coordinate along the strip
};

// A strip through the points that always turns its face to the viewer.
void AppendRibbon(std::span<const RibbonPoint> points, const SpriteView& view, std::vector<SpriteVertex>& out);
// A square of half size `halfSize` facing the viewer, turned by `angle` radians.
void AppendBillboard(const vec3& center, float halfSize, float angle, const Color& color, const SpriteView& view,
                     std::vector<SpriteVertex>& out);
// A square lying in the plane of `normal` (a blob shadow on the ground).
void AppendFlatQuad(const vec3& center, float halfSize, const vec3& normal, const Color& color,
                    std::vector<SpriteVertex>& out);
// Records vertices [first, end of frame) as a batch, merged with the previous
// one when it has the same texture and blending.
void CloseBatch(RenderFrame& frame, uint32_t first, const Bitmap* texture, bool additive,
                std::vector<SpriteBatch>& batches);

}  // namespace roost
