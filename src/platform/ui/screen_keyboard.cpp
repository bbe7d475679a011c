/*
 * Keeps the text and state of one typing session and draws it. Open makes it Visible, then Update
 * takes typed characters and HandleTap takes taps until Submit, Cancel or Close ends it; the text
 * stays readable afterwards. Rectangles have y up from the bottom of the screen, and Draw flips
 * them for ImGui. Tap tests and drawing share the key rectangles, so the two must keep using the
 * same functions.
 */
#include "platform/ui/screen_keyboard.h"

#include <imgui.h>

#include "platform/input/input.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/utf8.h"

namespace roost {

bool ScreenKeyboard::supported() const { return input_.touchSupported(); }

bool ScreenKeyboard::Open(std::string text, std::string placeholder, int characterLimit, bool multiline, bool secure) {
  if (!supported()) return false;
  // Set before SetText, which cuts the text to it. A negative limit becomes 0, which means no
  // limit.
  limit_ = std::max(0, characterLimit);
  multiline_ = multiline;
  secure_ = secure;
  placeholder_ = std::move(placeholder);
  SetText(std::move(text));
  status_ = KeyboardStatus::Visible;
  ++opens_;
  return true;
}

void ScreenKeyboard::Close() {
  // Only an open keyboard can end, so a Close after Done leaves the status at Done.
  if (visible()) status_ = KeyboardStatus::LostFocus;
}
void ScreenKeyboard::Submit() {
  if (visible()) status_ = KeyboardStatus::Done;
}
void ScreenKeyboard::Cancel() {
  if (visible()) status_ = KeyboardStatus::Canceled;
}

void ScreenKeyboard::SetText(std::string text) {
  text = utf8::Sanitize(text);
  if (limit_ > 0) text = std::string(utf8::Prefix(text, static_cast<size_t>(limit_)));
  text_ = std::move(text);
}

void ScreenKeyboard::Update() {
  if (!visible()) return;
  if (input_.GetKeyDown(Key::Escape)) {
    Cancel();
    return;
  }
  const std::string& typed = input_.inputString();
  std::string chunk;
  auto flush = [&] {
    if (chunk.empty()) return;
    SetText(text_ + chunk);
    chunk.clear();
  };
  for (char c : typed) {
    if (c == '\b') {
      // Pending text goes in first so that backspace removes the newest character: "ab",
      // backspace, "c" gives "ac".
      flush();
      text_.erase(utf8::PrevChar(text_, text_.size()));
    } else if (c == '\n' || c == '\r') {
      flush();
      // Without multiline, Return ends the session and whatever was typed after it in the same
      // frame is dropped.
      if (!multiline_) {
        Submit();
        return;
      }
      SetText(text_ + "\n");
    } else {
      // Bytes are gathered and added together, since a UTF-8 character may span several and
      // SetText sanitizes what it is given.
      chunk += c;
    }
  }
  flush();
}

ScreenRect ScreenKeyboard::bandRect(vec2 s) const {
  // A screen 1080 high gives 151.2; below about 457 the minimum of 64 takes over.
  float h = std::max(64.0f, s.y * 0.14f);
  return {vec2(0.0f), vec2(s.x, h)};
}
ScreenRect ScreenKeyboard::doneKeyRect(vec2 s) const {
  ScreenRect b = bandRect(s);
  float pad = b.size().y * 0.15f, w = std::max(80.0f, s.x * 0.12f);
  return {vec2(s.x - pad - w, pad), vec2(s.x - pad, b.max.y - pad)};
}
ScreenRect ScreenKeyboard::cancelKeyRect(vec2 s) const {
  ScreenRect d = doneKeyRect(s);
  float pad = bandRect(s).size().y * 0.15f, w = d.size().x;
  return {vec2(d.min.x - pad - w, d.min.y), vec2(d.min.x - pad, d.max.y)};
}

bool ScreenKeyboard::HandleTap(vec2 p, vec2 screen) {
  if (!visible()) return false;
  if (doneKeyRect(screen).Contains(p))
    Submit();
  else if (cancelKeyRect(screen).Contains(p))
    Cancel();
  return true;
}

void ScreenKeyboard::Draw(const UiDrawContext& dc, vec2 s) const {
  if (!visible()) return;
  auto rect = [&](const ScreenRect& r, uint32_t col) {
    // On a screen 1080 high, a band from 0 to 151.2 is drawn from 928.8 to 1080, so max.y becomes
    // the upper edge.
    dc.list->AddRectFilled(ImVec2(r.min.x, dc.screenHeight - r.max.y), ImVec2(r.max.x, dc.screenHeight - r.min.y), col);
  };
  auto label = [&](const ScreenRect& r, std::string_view t, float size, uint32_t col, bool centre) {
    float w = dc.fonts->Width(t, size, false);
    float x = centre ? r.center().x - w * 0.5f : r.min.x + size * 0.4f;
    float y = dc.screenHeight - r.center().y - size * 0.5f;
    // The end pointer is needed because a string_view may not end in a null character.
    dc.list->AddText(dc.fonts->font(false), size, ImVec2(x, y), col, t.data(), t.data() + t.size());
  };
  rect({vec2(0.0f), s}, IM_COL32(0, 0, 0, 110));
  ScreenRect band = bandRect(s), done = doneKeyRect(s), cancel = cancelKeyRect(s);
  rect(band, IM_COL32(40, 40, 44, 245));
  float pad = band.size().y * 0.15f;
  ScreenRect box{vec2(pad, pad), vec2(cancel.min.x - pad, band.max.y - pad)};
  rect(box, IM_COL32(255, 255, 255, 255));
  float size = box.size().y * 0.55f;
  if (text_.empty()) {
    label(box, placeholder_, size, IM_COL32(0, 0, 0, 115), false);
  } else {
    // One star per character and not per byte, so an accented letter does not show as two.
    std::string shown = secure_ ? std::string(utf8::CountChars(text_), '*') : text_;
    label(box, shown, size, IM_COL32(0, 0, 0, 255), false);
  }
  rect(cancel, IM_COL32(200, 200, 200, 255));
  rect(done, IM_COL32(90, 160, 255, 255));
  label(cancel, "Cancel", size * 0.8f, IM_COL32(0, 0, 0, 255), true);
  label(done, "Done", size * 0.8f, IM_COL32(255, 255, 255, 255), true);
}

}  // namespace roost
