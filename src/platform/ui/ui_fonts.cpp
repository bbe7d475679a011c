/*
 * Bakes a regular and a bold font into an ImGui atlas and measures text with them. Build has to
 * run before a non-empty text is measured. It substitutes the regular font for a missing bold one,
 * so callers can ask for either.
 */
#include "platform/ui/ui_fonts.h"

#include <filesystem>

#include <imgui.h>

#include "platform/engine/log.h"

namespace roost {

namespace {

// Latin, Latin-1, Cyrillic and the punctuation texts use (dashes, quotes,
// ellipsis, bullet, numero sign).
const ImWchar kRanges[] = {
    0x0020, 0x00FF, 0x0400, 0x052F, 0x2000, 0x206F, 0x2116, 0x2116, 0x2190, 0x2193, 0x25A0, 0x25CF, 0,
};

}  // namespace

void UiFonts::Build(ImFontAtlas* atlas, Log& log, std::string fontDir) {
  if (fontDir.empty()) fontDir = "/usr/share/fonts/truetype/dejavu";
  std::string regular = fontDir + "/DejaVuSans.ttf", bold = fontDir + "/DejaVuSans-Bold.ttf";
  ImFontConfig cfg;
  cfg.OversampleH = 1;  // sizes vary anyway; keep the atlas small
  cfg.OversampleV = 1;
  atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
  if (std::filesystem::exists(regular)) {
    regular_ = atlas->AddFontFromFileTTF(regular.c_str(), kBakeSize, &cfg, kRanges);
    if (std::filesystem::exists(bold)) bold_ = atlas->AddFontFromFileTTF(bold.c_str(), kBakeSize, &cfg, kRanges);
  }
  // Taken before the fallback below, which fills regular_ too.
  dejaVu_ = regular_ != nullptr;
  if (!regular_) {
    log.Warning("ui: DejaVu fonts not found in " + fontDir + "; texts use the built-in font");
    ImFontConfig fallback;
    fallback.SizePixels = kBakeSize;
    regular_ = atlas->AddFontDefault(&fallback);
  }
  if (!bold_) bold_ = regular_;
  atlas_ = atlas;
  atlasBitmap_ = Bitmap{};
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels makes ImGui bake the atlas, so glyph widths are known before a frame is
  // drawn. The pointers are not kept.
  atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
}

const Bitmap& UiFonts::atlasBitmap() {
  // The copy lasts until Build resets it. At four bytes a pixel, an atlas of 512 by 256 takes
  // 524288 bytes.
  if (atlasBitmap_.empty() && atlas_) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (pixels && w > 0 && h > 0) {
      atlasBitmap_.width = w;
      atlasBitmap_.height = h;
      atlasBitmap_.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    }
  }
  return atlasBitmap_;
}

float UiFonts::Width(std::string_view text, float size, bool bold) const {
  if (text.empty()) return 0.0f;
  ImFont* f = font(bold);
  // The huge limit and the zero wrap width keep a line from being cut or wrapped. Advances scale
  // from the baked size, so at size 18 they are half of those at 36.
  return f->CalcTextSizeA(size, 1e30f, 0.0f, text.data(), text.data() + text.size()).x;
}

}  // namespace roost
