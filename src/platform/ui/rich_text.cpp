/*
 * Splits marked-up text into runs of one style each, scanning left to right. An opening tag saves
 * the current style on a stack and changes it, and the matching closing tag puts the saved one
 * back. A tag that is not understood goes into the text unchanged, so parsing has no failure
 * result. StripRichText joins the runs of the same parser and so drops exactly the tags that were
 * accepted.
 */
#include "platform/ui/rich_text.h"

#include <charconv>

#include "platform/engine/field_codec.h"

namespace roost {

namespace {

enum class Tag { Bold, Italic, Size, Color };

// Saving the whole style lets a close undo its tag without working out the outer value: with size
// 30 inside size 20, closing the inner one gives 20 again.
struct Open {
  Tag tag;
  TextRun style;  // the style before the tag opened
};

// Longest tag worth looking at; anything longer is text.
constexpr size_t kMaxTagLength = 32;

// Takes whole numbers from 1 to 1000: "24" passes, while "24px" leaves characters unread and
// fails. On failure out is untouched.
bool ParseSize(std::string_view v, float& out) {
  if (v.empty() || v.size() > 8) return false;
  int n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n <= 0 || n > 1000) return false;
  out = static_cast<float>(n);
  return true;
}

}  // namespace

// Names must match exactly, in lower case; out keeps its value when none does.
bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    std::string_view name;
    Color c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},         {"blue", {0, 0, 1, 1}},          {"cyan", {0, 1, 1, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"green", {0, 0.5f, 0, 1}},
      {"lime", {0, 1, 0, 1}},          {"magenta", {1, 0, 1, 1}},       {"orange", {1, 0.65f, 0, 1}},
      {"red", {1, 0, 0, 1}},           {"white", {1, 1, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
  };
  for (const Named& n : kNames)
    if (n.name == name) return out = n.c, true;
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view s) {
  std::vector<TextRun> runs;
  std::vector<Open> stack;
  TextRun style;
  // Text in an unchanged style joins the last run, so an empty bold pair between "a" and "c" still
  // gives the single run "ac".
  auto append = [&](std::string_view text) {
    if (text.empty()) return;
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.bold == style.bold && last.italic == style.italic && last.hasColor == style.hasColor &&
          last.color == style.color && last.size == style.size) {
        last.text += text;
        return;
      }
    }
    TextRun r = style;
    r.text = std::string(text);
    runs.push_back(std::move(r));
  };

  size_t i = 0;
  while (i < s.size()) {
    size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) {
      append(s.substr(i));
      break;
    }
    append(s.substr(i, lt - i));
    size_t gt = s.find('>', lt + 1);
    if (gt == std::string_view::npos || gt - lt > kMaxTagLength) {
      // Only the bracket becomes text, so the scan can still find a tag that starts after it.
      append(s.substr(lt, 1));
      i = lt + 1;
      continue;
    }
    std::string_view body = s.substr(lt + 1, gt - lt - 1);
    bool handled = false;
    if (!body.empty() && body[0] == '/') {
      std::string_view name = body.substr(1);
      Tag want;
      bool known = true;
      if (name == "b")
        want = Tag::Bold;
      else if (name == "i")
        want = Tag::Italic;
      else if (name == "size")
        want = Tag::Size;
      else if (name == "color")
        want = Tag::Color;
      else
        known = false;
      // With italic opened inside bold, a bold close that comes first is shown as text and leaves
      // both open.
      if (known && !stack.empty() && stack.back().tag == want) {
        style = stack.back().style;
        stack.pop_back();
        handled = true;
      }
    } else if (body == "b" || body == "i") {
      stack.push_back({body == "b" ? Tag::Bold : Tag::Italic, style});
      (body == "b" ? style.bold : style.italic) = true;
      handled = true;
    } else if (body.starts_with("size=")) {
      float size = 0.0f;
      if (ParseSize(body.substr(5), size)) {
        stack.push_back({Tag::Size, style});
        style.size = size;
        handled = true;
      }
    } else if (body.starts_with("color=")) {
      std::string_view v = body.substr(6);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      Color c;
      bool ok = (!v.empty() && v[0] == '#') ? ParseHexColor(v, c) : NamedColor(v, c);
      if (ok) {
        // Pushed only once the colour is known, so a rejected tag leaves no entry for a later
        // close to match.
        stack.push_back({Tag::Color, style});
        style.hasColor = true;
        style.color = c;
        handled = true;
      }
    }
    if (!handled) append(s.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
  return runs;
}

std::string StripRichText(std::string_view source) {
  std::string out;
  for (const TextRun& r : ParseRichText(source)) out += r.text;
  return out;
}

}  // namespace roost
