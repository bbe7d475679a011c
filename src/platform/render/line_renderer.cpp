/*
 * Turns a list of points into a camera-facing ribbon when asked for sprites. Enabling registers
 * the component as a sprite source; AppendSprites then builds ribbon points in world space, adds
 * their vertices to the frame's shared list and closes them off as one batch.
 */
#include "platform/render/line_renderer.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_builder.h"

namespace roost {

ROOST_COMPONENT_IMPL(LineRenderer)

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::OnEnable() { RenderSystem::For(context()).Register(this, this); }
void LineRenderer::OnDisable() { RenderSystem::For(context()).Unregister(static_cast<SpriteSource*>(this)); }

void LineRenderer::SetPosition(int index, const vec3& p) {
  if (index < 0) return;
  // The gap is filled with p: with two points, index 4 sets points 2, 3 and 4 to p.
  if (index >= static_cast<int>(positions.size())) positions.resize(index + 1, p);
  positions[index] = p;
}

void LineRenderer::AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) {
  const size_t n = positions.size();
  if (n < 2) return;
  std::vector<RibbonPoint> pts;
  pts.reserve(n + 1);
  // A loop repeats its first point at the end: 4 points make 5, with t at 0, 0.25, 0.5, 0.75 and
  // 1, so the strip closes with its end width and colour.
  const size_t total = loop ? n + 1 : n;
  for (size_t i = 0; i < total; ++i) {
    vec3 p = positions[i % n];
    if (!useWorldSpace) p = transform().TransformPoint(p);
    float t = total > 1 ? static_cast<float>(i) / static_cast<float>(total - 1) : 0.0f;
    pts.push_back({p, mathf::LerpUnclamped(startWidth, endWidth, t), glm::mix(startColor, endColor, t), t});
  }
  uint32_t first = static_cast<uint32_t>(frame.spriteVertices.size());
  AppendRibbon(pts, view, frame.spriteVertices);
  CloseBatch(frame, first, nullptr, false, batches);
}

}  // namespace roost
