#pragma once
// The interface's fonts: DejaVu Sans, regular and bold, with the Latin and
// Cyrillic ranges, baked once into the ImGui atlas of a context and scaled to
// each text's size. The atlas is built on the CPU, so measuring works
// headless; the renderer uploads its pixels.

#include <string>
#include <string_view>

#include "platform/render/bitmap.h"

struct ImFont;
struct ImFontAtlas;

namespace roost {

class Log;

class UiFonts {
 public:
  // Pixel size the glyphs are baked at; texts scale from it.
  static constexpr float kBakeSize = 36.0f;

  // Falls back to ImGui's built-in font (Latin only) with a log line when the
  // DejaVu files are missing.
  void Build(ImFontAtlas* atlas, Log& log, std::string fontDir = {});

  ImFont* font(bool bold) const { return bold ? bold_ : regular_; }
  bool fromDejaVu() const { return dejaVu_; }
  // Width of one line of text at `size` pixels.
  float Width(std::string_view text, float size, bool bold) const;
  // The atlas as a picture the scene renderer can texture world-space text
  // with (made on first use: most games never ask).
  const Bitmap& atlasBitmap();

 private:
  ImFontAtlas* atlas_ = nullptr;
  Bitmap atlasBitmap_;
  ImFont* regular_ = nullptr;
  ImFont* bold_ = nullptr;
  bool dejaVu_ = false;
};

}  // namespace roost
