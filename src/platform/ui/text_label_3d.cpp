/*
 * Builds textured triangles for a block of text placed in the world. While enabled, the label is
 * registered with the render system, whose call to AppendSprites adds the glyphs for one view to
 * the frame's shared vertex list and closes them as a batch. The layout is cached in font pixels
 * and does not depend on the view, so several cameras can share it; only the mapping to world
 * space is worked out per call.
 */
#include "platform/ui/text_label_3d.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_builder.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(TextLabel3D)

namespace {

// The label is laid out in font pixels at the size the glyphs were baked
// at, then scaled into the world, so every size gets the atlas's full detail.
constexpr float kLayoutSize = UiFonts::kBakeSize;

// Where the anchor sits in the block, as fractions from its top-left corner
// (x right, y down).
vec2 AnchorFraction(TextAnchor a) {
  // The anchors count row by row in a 3 by 3 grid: 7 is column 1, row 2, which gives (0.5, 1). A
  // value outside the grid falls back to the centre.
  int i = static_cast<int>(a);
  if (i < 0 || i > 8) i = 4;
  return vec2(static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f);
}

// Stays in the upper row because the block is exactly as high as its lines, leaving only the
// horizontal part to matter.
TextAnchor LineAlignment(TextAlignment a) {
  switch (a) {
    case TextAlignment::Left: return TextAnchor::UpperLeft;
    case TextAlignment::Right: return TextAnchor::UpperRight;
    default: return TextAnchor::UpperCenter;
  }
}

}  // namespace

void TextLabel3D::Describe(TypeBuilder<TextLabel3D>& t) {
  t.Field("text", &TextLabel3D::text)
      .Field("color", &TextLabel3D::color)
      .Field("characterSize", &TextLabel3D::characterSize)
      .Field("anchor", &TextLabel3D::anchor)
      .Field("alignment", &TextLabel3D::alignment)
      .Field("richText", &TextLabel3D::richText)
      .Field("bold", &TextLabel3D::bold)
      .Field("lineSpacing", &TextLabel3D::lineSpacing)
      .Field("faceCamera", &TextLabel3D::faceCamera);
}

std::string TextLabel3D::plainText() const { return richText ? StripRichText(text) : text; }

void TextLabel3D::OnEnable() { RenderSystem::For(context()).Register(this, this); }
void TextLabel3D::OnDisable() { RenderSystem::For(context()).Unregister(static_cast<SpriteSource*>(this)); }

const TextLayout& TextLabel3D::Layout() {
  Cache& c = cache_;
  // Colour, anchor, character size and facing are not compared: they act only after layout, so
  // animating them does not lay the text out again.
  if (c.valid && c.text == text && c.alignment == alignment && c.richText == richText && c.bold == bold &&
      c.lineSpacing == lineSpacing)
    return c.layout;
  const UiFonts& fonts = context().Get<UiSystem>().fonts();
  TextStyle style;
  style.fontSize = kLayoutSize;
  style.wrap = false;
  style.richText = richText;
  style.lineSpacing = lineSpacing;
  std::string source = bold && richText ? "<b>" + text : text;
  // Measure, then align the lines inside the block they make.
  vec2 size = LayoutText(fonts, source, style, vec2(0.0f)).size;
  // The lines need the measured width to align against: in a block 100 wide, a centred line of 60
  // starts at 20, whereas against zero width it would start at -30.
  style.alignment = LineAlignment(alignment);
  c.layout = LayoutText(fonts, source, style, size);
  c.layout.size = size;
  if (bold && !richText)
    for (TextPiece& p : c.layout.pieces) p.bold = true;
  c.text = text;
  c.alignment = alignment;
  c.richText = richText;
  c.bold = bold;
  c.lineSpacing = lineSpacing;
  c.valid = true;
  return c.layout;
}

// World units per font pixel. A character size of 0.25 on an object scaled by 2 makes the em
// square 0.5 units high.
float TextLabel3D::WorldPerUnit() const { return characterSize * std::fabs(transform().lossyScale().x) / kLayoutSize; }

vec2 TextLabel3D::worldSize() { return Layout().size * WorldPerUnit(); }

void TextLabel3D::AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) {
  if (text.empty() || color.w <= 0.0f) return;
  const vec3 origin = transform().position();
  if (glm::dot(origin - view.position, view.forward) <= 0.0f) return;  // behind this camera
  const float k = WorldPerUnit();
  if (k <= 0.0f) return;
  const TextLayout& layout = Layout();
  if (layout.pieces.empty()) return;
  UiFonts& fonts = context().Get<UiSystem>().fonts();
  const Bitmap& atlas = fonts.atlasBitmap();
  if (atlas.empty()) return;

  // Both axes already carry the scale, so world() can take plain font pixels.
  const vec3 right = (faceCamera ? view.right : transform().right()) * k;
  const vec3 up = (faceCamera ? view.up : transform().up()) * k;
  // Font pixels (x right, y down from the block's top-left) to the world.
  const vec2 topLeft = -AnchorFraction(anchor) * layout.size;
  // For a centred block of 100 by 20 the top-left is (-50, -10), so the point (50, 10) lands on
  // the object's position.
  auto world = [&](float x, float y) { return origin + right * (topLeft.x + x) - up * (topLeft.y + y); };

  // Remembers where this label's vertices begin, as other sources may have filled the list before
  // it.
  uint32_t first = static_cast<uint32_t>(frame.spriteVertices.size());
  for (const TextPiece& p : layout.pieces) {
    Color c = p.hasColor ? Color(p.color.x, p.color.y, p.color.z, p.color.w * color.w) : color;
    if (c.w <= 0.0f) continue;
    ImFont* font = fonts.font(p.bold);
    // Glyph metrics are stored at the font's own size and must be scaled to the piece's.
    const float scale = p.size / font->FontSize;
    float x = p.offset.x;
    const char* s = p.text.data();
    const char* end = s + p.text.size();
    while (s < end) {
      unsigned int cp = 0;
      int n = ImTextCharFromUtf8(&cp, s, end);
      // Steps at least one byte, so the loop ends even if decoding consumes nothing.
      s += n > 0 ? n : 1;
      if (cp == '\n' || cp == '\r') continue;
      const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(cp));
      if (!g) continue;
      // A glyph such as a space has no quad but still moves the pen below.
      if (g->Visible) {
        float x0 = x + g->X0 * scale, x1 = x + g->X1 * scale;
        float y0 = p.offset.y + g->Y0 * scale, y1 = p.offset.y + g->Y1 * scale;
        vec3 a = world(x0, y0), b = world(x1, y0), cc = world(x1, y1), d = world(x0, y1);
        vec2 ua(g->U0, g->V0), ub(g->U1, g->V0), uc(g->U1, g->V1), ud(g->U0, g->V1);
        auto& v = frame.spriteVertices;
        // Two triangles share the diagonal from top-left to bottom-right: a, b, cc and a, cc, d.
        v.push_back({a, ua, c});
        v.push_back({b, ub, c});
        v.push_back({cc, uc, c});
        v.push_back({a, ua, c});
        v.push_back({cc, uc, c});
        v.push_back({d, ud, c});
      }
      x += g->AdvanceX * scale;
    }
  }
  // Text that produced no quads, such as one of spaces only, adds no batch.
  if (frame.spriteVertices.size() > first) CloseBatch(frame, first, &atlas, false, batches);
}

}  // namespace roost
