/*
 * Draws a rectangle, whole or partly filled, as one polygon. Draw builds the outline in a unit
 * square and maps each point to both screen and texture, so a partial fill cuts the sprite off
 * instead of squeezing it. The sprite is looked up by name at each use, and its size also serves
 * as the preferred size for layout.
 */
#include "platform/ui/image.h"

#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Image)

void Image::Describe(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::imageType)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
}

vec2 Image::NaturalSize() {
  const Sprite* s = context().Get<UiSystem>().sprites().Find(sprite);
  // Without a sprite the size is negative, which layout::PreferredSize treats as no wish, leaving
  // the minimum.
  return s ? s->size : vec2(-1.0f);
}

float Image::PreferredWidth() { return NaturalSize().x; }
float Image::PreferredHeight(float) { return NaturalSize().y; }

namespace {

// The point where a ray from the centre at `angle` (radians, 0 = +x,
// counter-clockwise) leaves the unit square [0, 1]^2.
vec2 SquareEdge(float angle) {
  vec2 d(std::cos(angle), std::sin(angle));
  // Stretches the direction until its longer component reaches 0.5: at 45 degrees d is (0.707,
  // 0.707), t is 0.707 and the point is the corner (1, 1).
  float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
  return vec2(0.5f) + d * t;
}

}  // namespace

void Image::Draw(const UiDrawContext& dc, const UiElement& e) {
  RectTransform* rt = e.rect.get();
  float fill = mathf::Clamp01(fillAmount);
  if (imageType == ImageType::Filled && fill <= 0.0f) return;
  const Sprite* s = dc.sprites ? dc.sprites->Find(sprite) : nullptr;
  vec2 rmin = rt->rectMin(), rsize = rt->rectSize();
  if (preserveAspect && s && s->size.x > 0 && s->size.y > 0 && rsize.x > 0 && rsize.y > 0) {
    float aspect = s->size.x / s->size.y;
    // The side with room to spare shrinks and the result is centred: a square sprite in 200 x 100
    // becomes 100 x 100, moved in by 50.
    vec2 fit = rsize.x / rsize.y > aspect ? vec2(rsize.y * aspect, rsize.y) : vec2(rsize.x, rsize.x / aspect);
    rmin += (rsize - fit) * 0.5f;
    rsize = fit;
  }
  void* tex = s ? s->texture : nullptr;
  vec2 uv0 = s ? s->uv0 : vec2(0.0f), uv1 = s ? s->uv1 : vec2(1.0f);
  uint32_t col = PackColor(DrawColor(e.alpha));
  // Unit square point -> screen and texture coordinates (uv has v down).
  auto screen = [&](vec2 u) { return rt->toScreen().Apply(rmin + u * rsize); };
  auto uv = [&](vec2 u) { return vec2(uv0.x + (uv1.x - uv0.x) * u.x, uv1.y + (uv0.y - uv1.y) * u.y); };

  std::vector<vec2> unit;
  if (imageType == ImageType::Filled && fill < 1.0f && fillMethod != FillMethod::Radial360) {
    vec2 lo(0.0f), hi(1.0f);
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    if (fillOrigin == 0)
      hi[axis] = fill;
    else
      lo[axis] = 1.0f - fill;
    unit = {lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)};
  } else if (imageType == ImageType::Filled && fill < 1.0f) {
    // A sweep from the origin side, as many points along the edge as the
    // angle needs to follow the corners.
    const float starts[4] = {-0.5f * mathf::kPi, 0.0f, 0.5f * mathf::kPi, mathf::kPi};
    // Clamped because the origin is a plain authored number that indexes the table.
    float start = starts[mathf::Clamp(fillOrigin, 0, 3)];
    float sweep = fill * 2.0f * mathf::kPi * (fillClockwise ? -1.0f : 1.0f);
    // Keeps each step to at most 1/64 of a turn: a quarter fill takes 16 steps, giving 17 edge
    // points after the centre.
    int steps = std::max(2, static_cast<int>(std::ceil(fill * 64.0f)));
    unit.push_back(vec2(0.5f));
    for (int i = 0; i <= steps; ++i) unit.push_back(SquareEdge(start + sweep * (static_cast<float>(i) / steps)));
  } else {
    unit = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
  }
  std::vector<vec2> pts, uvs;
  for (vec2 u : unit) {
    pts.push_back(screen(u));
    uvs.push_back(uv(u));
  }
  dc.Polygon(pts.data(), uvs.data(), static_cast<int>(pts.size()), tex, col);
}

}  // namespace roost
