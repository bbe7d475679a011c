#pragma once
// Rich-text markup of interface texts: <b>, <i>, <size=N>, <color=#RRGGBB>,
// <color=#RRGGBBAA> and <color=name>, each closed by its </tag>. Texts come
// from chat and other players, so anything that is not a well-formed tag is
// shown as typed, and a closing tag that does not match the innermost open
// one is plain text too. Tags left open run to the end.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool hasColor = false;  // otherwise the text's own colour
  Color color{1.0f};
  float size = 0.0f;  // 0: the text's own size
};

std::vector<TextRun> ParseRichText(std::string_view source);
// The text without its markup.
std::string StripRichText(std::string_view source);
// Colour names the markup knows ("red", "white", ...).
bool NamedColor(std::string_view name, Color& out);

}  // namespace roost
