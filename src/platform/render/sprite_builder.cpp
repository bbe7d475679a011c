/*
 * Turns strips and squares into plain triangles, six unindexed vertices per quad, appended to the
 * caller's list. A caller notes the size of the frame's vertex list before building and then
 * passes it to CloseBatch, which records everything added since as one range.
 */
#include "platform/render/sprite_builder.h"

#include <cmath>

namespace roost {
namespace {

void Quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec2& ua, const vec2& ub, const vec2& uc,
          const vec2& ud, const Color& ca, const Color& cb, std::vector<SpriteVertex>& out) {
  // Two triangles a-b-c and a-c-d; sprites are drawn without face culling.
  out.push_back({a, ua, ca});
  out.push_back({b, ub, ca});
  out.push_back({c, uc, cb});
  out.push_back({a, ua, ca});
  out.push_back({c, uc, cb});
  out.push_back({d, ud, cb});
}

}  // namespace

void AppendRibbon(std::span<const RibbonPoint> pts, const SpriteView& view, std::vector<SpriteVertex>& out) {
  if (pts.size() < 2) return;
  // Half-width offset at point i, square to both the strip and the line to the eye. The last point
  // has no next one and reuses the segment before it, hence the minimum of two points.
  auto side = [&](size_t i) {
    vec3 along = (i + 1 < pts.size()) ? pts[i + 1].position - pts[i].position : pts[i].position - pts[i - 1].position;
    vec3 toEye = view.position - pts[i].position;
    vec3 s = mathf::Normalized(glm::cross(along, toEye));
    // A repeated point, or a strip aimed straight at the eye, leaves no sideways direction.
    if (s == vec3(0.0f)) s = view.right;
    return s * (pts[i].width * 0.5f);
  };
  vec3 s0 = side(0);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    vec3 s1 = side(i + 1);
    const RibbonPoint& p = pts[i];
    const RibbonPoint& q = pts[i + 1];
    Quad(p.position - s0, p.position + s0, q.position + s1, q.position - s1, {p.u, 0}, {p.u, 1}, {q.u, 1}, {q.u, 0},
         p.color, q.color, out);
    // Neighbouring quads share this edge, so bends leave no gap.
    s0 = s1;
  }
}

void AppendBillboard(const vec3& center, float h, float angle, const Color& color, const SpriteView& view,
                     std::vector<SpriteVertex>& out) {
  float c = std::cos(angle), s = std::sin(angle);
  vec3 r = (view.right * c + view.up * s) * h;
  vec3 u = (view.up * c - view.right * s) * h;
  Quad(center - r - u, center + r - u, center + r + u, center - r + u, {0, 0}, {1, 0}, {1, 1}, {0, 1}, color, color,
       out);
}

void AppendFlatQuad(const vec3& center, float h, const vec3& normal, const Color& color,
                    std::vector<SpriteVertex>& out) {
  vec3 n = mathf::Normalized(normal);
  // For a nearly vertical normal the cross product with up shrinks towards zero, so a fixed axis
  // serves.
  vec3 t = std::fabs(n.y) < 0.99f ? mathf::Normalized(glm::cross(mathf::kUp, n)) : mathf::kRight;
  vec3 b = glm::cross(n, t);
  t *= h;
  b *= h;
  Quad(center - t - b, center + t - b, center + t + b, center - t + b, {0, 0}, {1, 0}, {1, 1}, {0, 1}, color, color,
       out);
}

void CloseBatch(RenderFrame& frame, uint32_t first, const Bitmap* texture, bool additive,
                std::vector<SpriteBatch>& batches) {
  uint32_t end = static_cast<uint32_t>(frame.spriteVertices.size());
  if (end <= first) return;
  if (!batches.empty()) {
    SpriteBatch& last = batches.back();
    // Only adjoining ranges merge: a batch with first 0 and count 6 takes in vertices 6 to 11 and
    // its count becomes 12.
    if (last.texture == texture && last.additive == additive && last.first + last.count == first) {
      last.count += end - first;
      return;
    }
  }
  batches.push_back({texture, first, end - first, additive});
}

}  // namespace roost
