#include "rooms/chat_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/rich_text.h"

namespace roost {

std::string ColorHex(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.x), byte(c.y), byte(c.z));
  return hex;
}

std::string ColoredName(std::string_view name, std::string_view hex) {
  // A colour tag without a value is not markup: it would show as typed.
  if (hex.empty()) return "<b>" + std::string(name) + "</b>";
  std::string s = "<b><color=#";
  s += hex;
  s += ">";
  s += name;
  s += "</color></b>";
  return s;
}

int Utf8Length(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Utf8Prefix(std::string_view text, int maxChars) {
  if (maxChars < 0) return std::string(text);
  int n = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = text[i];
    if ((c & 0xC0) != 0x80) {
      if (n == maxChars) break;
      ++n;
    }
  }
  return std::string(text.substr(0, i));
}

std::string SafeUserText(std::string_view text, int maxChars) {
  std::string plain = StripRichText(text);
  // Whatever the stripper left that could still open a tag goes too.
  std::replace(plain.begin(), plain.end(), '<', '(');
  std::replace(plain.begin(), plain.end(), '>', ')');
  return Utf8Prefix(plain, maxChars);
}

}  // namespace roost
