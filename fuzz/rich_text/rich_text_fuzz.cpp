// Chat lines, player names and kill texts from other players reach the
// interface as rich text: parsing and laying them out must never crash, and
// the plain text must never be longer than the markup.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <imgui.h>

#include "platform/engine/log.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/utf8.h"

namespace {

const roost::UiFonts& Fonts() {
  static ImFontAtlas* atlas = new ImFontAtlas();  // fuzz driver only: built once per process
  static roost::UiFonts* fonts = [] {
    auto* f = new roost::UiFonts();
    roost::Log log;
    log.SetEcho(false);
    f->Build(atlas, log);
    return f;
  }();
  return *fonts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), data ? size : 0);
  std::string plain = roost::StripRichText(in);
  if (plain.size() > in.size()) std::abort();
  roost::TextStyle style;
  style.fontSize = 10.0f + static_cast<float>(size % 30);
  style.alignment = static_cast<roost::TextAnchor>(size % 9);
  std::string text = roost::utf8::Sanitize(in);
  roost::TextLayout layout = roost::LayoutText(Fonts(), text, style, roost::vec2(static_cast<float>(size % 200), 100));
  size_t total = 0;
  for (const roost::TextPiece& p : layout.pieces) total += p.text.size();
  if (total > roost::StripRichText(text).size()) std::abort();
  for (size_t i = 0; i <= plain.size() && i < 64; ++i) roost::CaretOffset(Fonts(), layout, i);
  return 0;
}
