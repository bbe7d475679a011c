/*
 * Adds one dark flat quad per enabled component to the frame's sprites. OnEnable and OnDisable
 * enter it in and take it off the render system's list, and AppendSprites asks Placement where the
 * quad lies before writing vertices and closing the batch.
 */
#include "platform/render/blob_shadow.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_builder.h"
#include "platform/render/texture_library.h"

namespace roost {

ROOST_COMPONENT_IMPL(BlobShadow)

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
  t.Field("size", &BlobShadow::size)
      .Field("opacity", &BlobShadow::opacity)
      .Field("maxHeight", &BlobShadow::maxHeight)
      .Field("lift", &BlobShadow::lift)
      .Field("offset", &BlobShadow::offset);
}

void BlobShadow::OnEnable() { RenderSystem::For(context()).Register(this, this); }
void BlobShadow::OnDisable() { RenderSystem::For(context()).Unregister(static_cast<SpriteSource*>(this)); }

bool BlobShadow::Placement(vec3& center, vec3& normal, float& alpha) const {
  vec3 from = transform().position() + offset;
  normal = mathf::kUp;
  center = from;
  alpha = opacity;
  const auto& probe = RenderSystem::For(context()).groundProbe();
  if (probe) {
    if (!probe(from, maxHeight, center, normal)) return false;
    float height = from.y - center.y;
    // With opacity 0.5 and maxHeight 6, an object 3 above the ground gets 0.5 * (1 - 3 / 6) =
    // 0.25. The small floor avoids dividing by zero.
    alpha = opacity * (1.0f - mathf::Clamp01(height / std::max(maxHeight, 1e-3f)));
  }
  center += normal * lift;
  return alpha > 0.001f;
}

void BlobShadow::AppendSprites(const SpriteView&, RenderFrame& frame, std::vector<SpriteBatch>& batches) {
  vec3 center, normal;
  float alpha;
  if (!Placement(center, normal, alpha)) return;
  const Bitmap* tex = RenderSystem::For(context()).textures().Get("Blob").get();
  // Taken before the quad is appended, so that CloseBatch knows where this batch begins.
  uint32_t first = static_cast<uint32_t>(frame.spriteVertices.size());
  AppendFlatQuad(center, size * 0.5f, normal, Color(0.0f, 0.0f, 0.0f, alpha), frame.spriteVertices);
  CloseBatch(frame, first, tex, false, batches);
}

}  // namespace roost
