/*
 * Records where an object has been and turns those points into a ribbon. LateUpdate trims and
 * extends the list of points once per update, and AppendSprites reads it to add vertices and a
 * batch to the frame. The renderer is registered as a sprite source from OnEnable to OnDisable.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_builder.h"

namespace roost {

ROOST_COMPONENT_IMPL(TrailRenderer)

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  t.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::OnEnable() { RenderSystem::For(context()).Register(this, this); }
void TrailRenderer::OnDisable() { RenderSystem::For(context()).Unregister(static_cast<SpriteSource*>(this)); }

// Points are stored oldest first, so the dead form a run at the front and the search stops at the
// first one still alive. Trimming comes before the emitting test, so a stopped trail still runs
// out.
void TrailRenderer::LateUpdate() {
  const double now = context().time().time;
  // Drop points that have lived their time.
  auto dead = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < time; });
  points_.erase(points_.begin(), dead);
  if (!emitting) return;
  vec3 here = transform().position();
  // The empty test also guards back(), and lets a trail whose points all died start again without
  // moving.
  if (points_.empty() || mathf::Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

void TrailRenderer::AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) {
  // The age below divides by time, so zero must not get past here.
  if (points_.empty() || time <= 0.0f) return;
  const double now = context().time().time;
  std::vector<RibbonPoint> pts;
  pts.reserve(points_.size() + 1);
  auto add = [&](const vec3& p, double born) {
    // Age 0 at the head (start width and colour) to 1 at the tail.
    float age = mathf::Clamp01(static_cast<float>((now - born) / time));
    // With the defaults, a point 0.25 s old has age 0.25 / 0.5 = 0.5 and width 0.1.
    pts.push_back({p, mathf::LerpUnclamped(startWidth, endWidth, age), glm::mix(startColor, endColor, age), age});
  };
  for (const Point& p : points_) add(p.position, p.born);
  // The strip always reaches the object itself.
  if (emitting && mathf::Distance(points_.back().position, transform().position()) > 1e-4f)
    add(transform().position(), now);
  uint32_t first = static_cast<uint32_t>(frame.spriteVertices.size());
  AppendRibbon(pts, view, frame.spriteVertices);
  CloseBatch(frame, first, nullptr, false, batches);
}

}  // namespace roost
