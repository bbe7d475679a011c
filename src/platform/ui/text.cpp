/*
 * Lays a label out through LayoutText and draws the resulting pieces into an ImGui draw list.
 * Layout keeps one result and compares its inputs on each call, so fields can be set freely
 * without a dirty flag. The preferred sizes run their own layout and leave that cache alone, since
 * they measure under other constraints than the real rectangle.
 */
#include "platform/ui/text.h"

#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Text)

void Text::Describe(TypeBuilder<Text>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("richText", &Text::richText)
      .Field("bold", &Text::bold)
      .Field("lineSpacing", &Text::lineSpacing);
}

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

std::string Text::plainText() const { return richText ? StripRichText(text) : text; }

TextStyle Text::Style() const {
  TextStyle s;
  // A zero or negative size would give lines without height, so it becomes 1.
  s.fontSize = fontSize > 0.0f ? fontSize : 1.0f;
  s.alignment = alignment;
  s.wrap = wrap;
  s.richText = richText;
  s.lineSpacing = lineSpacing;
  return s;
}

const TextLayout& Text::Layout(vec2 rectSize) {
  TextStyle s = Style();
  Cache& c = cache_;
  bool same = c.valid && c.text == text && c.rectSize == rectSize && c.bold == bold && c.style.fontSize == s.fontSize &&
              c.style.alignment == s.alignment && c.style.wrap == s.wrap && c.style.richText == s.richText &&
              c.style.lineSpacing == s.lineSpacing;
  if (!same) {
    const UiFonts& fonts = context().Get<UiSystem>().fonts();
    // Bold as a whole is the same as wrapping everything in <b>.
    std::string source = bold ? (richText ? "<b>" + text : text) : text;
    c.layout = LayoutText(fonts, source, s, rectSize);
    // Without markup a tag would show as letters, so the finished pieces are flagged instead.
    if (bold && !richText)
      for (TextPiece& p : c.layout.pieces) p.bold = true;
    c.text = text;
    c.style = s;
    c.rectSize = rectSize;
    c.bold = bold;
    c.valid = true;
  }
  return c.layout;
}

float Text::PreferredWidth() {
  TextStyle s = Style();
  s.wrap = false;
  return LayoutText(context().Get<UiSystem>().fonts(), bold && richText ? "<b>" + text : text, s, vec2(0.0f)).size.x;
}

float Text::PreferredHeight(float width) {
  TextStyle s = Style();
  // No width means no limit: lines then end only at line breaks.
  if (width <= 0.0f) s.wrap = false;
  return LayoutText(context().Get<UiSystem>().fonts(), bold && richText ? "<b>" + text : text, s, vec2(width, 0.0f))
      .size.y;
}

void Text::Draw(const UiDrawContext& dc, const UiElement& e) {
  RectTransform* rt = e.rect.get();
  const TextLayout& layout = Layout(rt->rectSize());
  const Affine2& m = rt->toScreen();
  float scale = m.Scale();
  if (scale <= 0.0f) return;
  // The rectangle's y grows upwards and the layout's downwards, so layout offsets are subtracted
  // from the top edge.
  vec2 topLeft = rt->rectMin() + vec2(0.0f, rt->rectSize().y);
  Color base = DrawColor(e.alpha);
  for (const TextPiece& p : layout.pieces) {
    // A markup colour replaces the label's own but keeps its fading: alpha 0.5 in the markup over
    // a base alpha of 0.5 draws at 0.25.
    Color c = p.hasColor ? Color(p.color.x, p.color.y, p.color.z, p.color.w * base.w) : base;
    if (p.hasColor) c *= Color(tint.x, tint.y, tint.z, 1.0f);
    uint32_t col = PackColor(c);
    if ((col & IM_COL32_A_MASK) == 0) continue;
    vec2 s = m.Apply(topLeft + vec2(p.offset.x, -p.offset.y));
    // ImGui counts y from the top of the screen, so the height is flipped: y = 1000 on a screen
    // 1080 high becomes 80.
    dc.list->AddText(dc.fonts->font(p.bold), p.size * scale, ImVec2(s.x, dc.screenHeight - s.y), col, p.text.data(),
                     p.text.data() + p.text.size());
  }
  if (caretIndex >= 0) {
    float h = 0.0f;
    vec2 off = CaretOffset(*dc.fonts, layout, static_cast<size_t>(caretIndex), &h);
    vec2 top = m.Apply(topLeft + vec2(off.x, -off.y)), bottom = m.Apply(topLeft + vec2(off.x, -off.y - h));
    // Thickness follows the scale but stays at least one pixel, so the caret remains visible on
    // small canvases.
    dc.list->AddLine(ImVec2(top.x, dc.screenHeight - top.y), ImVec2(bottom.x, dc.screenHeight - bottom.y),
                     PackColor(caretColor * Color(1, 1, 1, e.alpha)), std::max(1.0f, 2.0f * scale));
  }
}

}  // namespace roost
