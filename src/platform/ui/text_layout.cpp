/*
 * Breaks text into lines and places its pieces in a rectangle, with y growing downwards. Markup
 * becomes runs, Breaker splits these into words and spaces and fills lines, and LayoutText then
 * aligns the lines and flattens them into one list of pieces. Each piece keeps its byte position
 * in the plain text, which is how CaretOffset finds its way back from an index to a point.
 */
#include "platform/ui/text_layout.h"

#include "platform/ui/rich_text.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/utf8.h"

namespace roost {

namespace {

struct Line {
  std::vector<TextPiece> pieces;
  float width = 0.0f;    // without trailing spaces
  float advance = 0.0f;  // with them
  float height = 0.0f;   // tallest size on the line
};

vec2 AlignFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return vec2((i % 3) * 0.5f, (i / 3) * 0.5f);
}

// Runs must be fed in text order, and Finish called after the last one. There is at least one line
// from the start, so Current() and the caller's lines.front() are valid even for empty text.
class Breaker {
 public:
  Breaker(const UiFonts& f, const TextStyle& s, float maxWidth) : fonts_(f), style_(s), maxWidth_(maxWidth) {
    lines_.emplace_back();
  }

  // plain counts bytes of the plain text across runs. It also advances over line breaks and
  // dropped spaces, which appear in no piece, so that caret indices stay true.
  void Run(const TextRun& run, size_t& plain) {
    float size = run.size > 0.0f ? run.size : style_.fontSize;
    std::string_view t = run.text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        Current().height = std::max(Current().height, size);
        lines_.emplace_back();
        // After a real line break leading spaces are kept; only wrapped lines drop them.
        wrapped_ = false;
        ++i;
        ++plain;
        continue;
      }
      bool space = t[i] == ' ';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
      std::string_view token = t.substr(i, j - i);
      Place(run, size, token, space, plain);
      plain += token.size();
      i = j;
    }
  }

  std::vector<Line>& Finish() {
    for (Line& l : lines_)
      if (l.height == 0.0f) l.height = style_.fontSize;
    return lines_;
  }

 private:
  Line& Current() { return lines_.back(); }

  void Place(const TextRun& run, float size, std::string_view token, bool space, size_t plain) {
    float w = fonts_.Width(token, size, run.bold);
    bool canWrap = style_.wrap && maxWidth_ > 0.0f;
    if (space) {
      if (wrapped_ && Current().pieces.empty()) return;  // a wrapped line starts at its word
      Append(run, size, token, w, plain, true);
      return;
    }
    // Only words wrap, never spaces. At width 100, a word of 60, a space of 5 and a word of 50
    // reach 115, so the second word moves down. The small tolerance lets text fit a width that was
    // measured from it despite rounding.
    if (canWrap && Current().advance + w > maxWidth_ + 0.01f && !Current().pieces.empty()) NewWrappedLine();
    if (canWrap && w > maxWidth_ + 0.01f) {
      // A word wider than the line is cut between characters.
      size_t k = 0;
      while (k < token.size()) {
        size_t n = utf8::CharLength(token, k);
        float cw = fonts_.Width(token.substr(k, n), size, run.bold);
        // The check for pieces puts at least one character on each line, even where the width is
        // less than that character.
        if (Current().advance + cw > maxWidth_ + 0.01f && !Current().pieces.empty()) NewWrappedLine();
        Append(run, size, token.substr(k, n), cw, plain + k, false);
        k += n;
      }
      return;
    }
    Append(run, size, token, w, plain, false);
  }

  void NewWrappedLine() {
    lines_.emplace_back();
    wrapped_ = true;
  }

  void Append(const TextRun& run, float size, std::string_view token, float w, size_t plain, bool space) {
    Line& l = Current();
    TextPiece* last = l.pieces.empty() ? nullptr : &l.pieces.back();
    // Text of the same style that follows on directly joins the last piece, so a line in one style
    // becomes a single piece.
    if (last && last->bold == run.bold && last->hasColor == run.hasColor && last->color == run.color &&
        last->size == size && last->plainStart + last->text.size() == plain) {
      last->text += token;
      last->width += w;
    } else {
      TextPiece p;
      p.offset.x = l.advance;
      p.text = std::string(token);
      p.size = size;
      p.width = w;
      p.bold = run.bold;
      p.hasColor = run.hasColor;
      p.color = run.color;
      p.plainStart = plain;
      l.pieces.push_back(std::move(p));
    }
    l.advance += w;
    // Trailing spaces count in advance but not in width, so they do not shift centred or
    // right-aligned lines.
    if (!space) l.width = l.advance;
    l.height = std::max(l.height, size);
  }

  const UiFonts& fonts_;
  const TextStyle& style_;
  float maxWidth_;
  std::vector<Line> lines_;
  bool wrapped_ = false;
};

}  // namespace

TextLayout LayoutText(const UiFonts& fonts, std::string_view text, const TextStyle& style, vec2 rectSize) {
  std::vector<TextRun> runs;
  if (style.richText) {
    runs = ParseRichText(text);
  } else {
    runs.emplace_back();
    runs.back().text = std::string(text);
  }
  TextStyle fitted = style;
  if (style.fitWords && style.wrap && rectSize.x > 0.0f) {
    // The widest word at its own size; captions such as a translated button
    // label must not read "ПРЫЖО / К".
    float widest = 0.0f;
    for (const TextRun& r : runs) {
      const float size = r.size > 0.0f ? r.size : style.fontSize;
      std::string_view t = r.text;
      for (size_t i = 0; i < t.size();) {
        size_t j = i;
        while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
        if (j > i) widest = std::max(widest, fonts.Width(t.substr(i, j - i), size, r.bold));
        i = j + 1;
      }
    }
    if (widest > rectSize.x + 0.01f) {
      // A word of 120 in a width of 90 scales 14 down to 10.5. Below half size the shrinking stops
      // and Breaker cuts the word instead.
      const float scale = std::max(0.5f, rectSize.x / widest);
      fitted.fontSize *= scale;
      for (TextRun& r : runs)
        if (r.size > 0.0f) r.size *= scale;
    }
  }
  Breaker breaker(fonts, fitted, rectSize.x);
  size_t plain = 0;
  for (const TextRun& r : runs) breaker.Run(r, plain);
  std::vector<Line>& lines = breaker.Finish();

  TextLayout out;
  out.lines = static_cast<int>(lines.size());
  float total = 0.0f, widest = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The last line takes no extra spacing: three lines of 20 at spacing 1.5 make 30 + 30 + 20 =
    // 80.
    float step = lines[i].height * (i + 1 < lines.size() ? style.lineSpacing : 1.0f);
    total += step;
    widest = std::max(widest, lines[i].width);
  }
  out.size = vec2(widest, total);
  out.firstLineHeight = lines.front().height;
  vec2 a = AlignFraction(style.alignment);
  // Text taller than the rectangle makes this negative for middle and lower anchors, so it
  // overflows upwards too.
  float y = (rectSize.y - total) * a.y;
  out.origin = vec2((rectSize.x - lines.front().width) * a.x, y);
  for (size_t i = 0; i < lines.size(); ++i) {
    Line& l = lines[i];
    float x0 = (rectSize.x - l.width) * a.x;
    for (TextPiece& p : l.pieces) {
      // Smaller pieces are pushed down to share the line's bottom edge: size 14 on a line of 20
      // moves by 6.
      p.offset = vec2(x0 + p.offset.x, y + (l.height - p.size));
      out.pieces.push_back(std::move(p));
    }
    y += l.height * style.lineSpacing;
  }
  return out;
}

// Gives the top of the caret in the same coordinates as the pieces; height may be null.
vec2 CaretOffset(const UiFonts& fonts, const TextLayout& layout, size_t plainIndex, float* height) {
  const TextPiece* best = nullptr;
  for (const TextPiece& p : layout.pieces) {
    if (p.plainStart <= plainIndex && plainIndex <= p.plainStart + p.text.size()) {
      best = &p;
      // Where two pieces meet, the search goes on and the later one wins, so the caret takes the
      // size of the text after it.
      if (plainIndex < p.plainStart + p.text.size()) break;
    }
  }
  if (!best) {
    if (height) *height = layout.firstLineHeight;
    // After a trailing line break, or an empty text.
    if (!layout.pieces.empty() && plainIndex > 0) {
      const TextPiece& last = layout.pieces.back();
      if (plainIndex > last.plainStart + last.text.size()) return vec2(layout.origin.x, last.offset.y + last.size);
      return vec2(last.offset.x + last.width, last.offset.y);
    }
    return layout.origin;
  }
  if (height) *height = best->size;
  std::string_view prefix(best->text.data(), plainIndex - best->plainStart);
  return vec2(best->offset.x + fonts.Width(prefix, best->size, best->bold), best->offset.y);
}

}  // namespace roost
