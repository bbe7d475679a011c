#pragma once
// Lays a text out in a rectangle: rich-text runs, word wrapping, explicit
// line breaks, line spacing and the nine alignments. Offsets are from the
// rectangle's top-left corner, y down, in canvas units.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

class UiFonts;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextStyle {
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;
  // A word wider than the rectangle shrinks the whole text until it fits
  // (down to half size) rather than breaking between its letters.
  bool fitWords = true;
};

struct TextPiece {
  vec2 offset{0.0f};
  std::string text;
  float size = 14.0f;
  float width = 0.0f;
  bool bold = false;
  bool hasColor = false;
  Color color{1.0f};
  size_t plainStart = 0;  // byte offset of the piece in the text without markup
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  vec2 size{0.0f};  // extent of the laid-out lines
  int lines = 0;
  float firstLineHeight = 0.0f;
  vec2 origin{0.0f};  // where an empty text's caret sits
};

TextLayout LayoutText(const UiFonts& fonts, std::string_view text, const TextStyle& style, vec2 rectSize);
// Where the caret before byte `plainIndex` of the plain text sits: its top
// and its height, from the rectangle's top-left, y down.
vec2 CaretOffset(const UiFonts& fonts, const TextLayout& layout, size_t plainIndex, float* height = nullptr);

}  // namespace roost
