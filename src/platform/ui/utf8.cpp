/*
 * Walks byte strings one character at a time and changes or cuts them at character borders. The
 * steps rest on ValidLength, which checks a whole sequence, while the public CharLength turns its
 * 0 for a broken byte into 1 so that loops move forward. Offsets and lengths are in bytes, counts
 * in characters.
 */
#include "platform/ui/utf8.h"

namespace roost::utf8 {

// Looks at the lead byte alone: 0xD0 is 11010000, whose top three bits are 110, so it gives 2. A
// stray continuation byte such as 0x80 gives 1 like ASCII does, and ValidLength has to tell the
// two apart.
size_t CharLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// The length of the well-formed character at `at`, or 0 when broken.
static size_t ValidLength(std::string_view s, size_t at) {
  size_t n = CharLength(static_cast<unsigned char>(s[at]));
  if (n == 1) return static_cast<unsigned char>(s[at]) < 0x80 ? 1 : 0;
  // A character cut off by the end of the string counts as broken.
  if (at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 0;
  return n;
}

size_t CharLength(std::string_view s, size_t at) {
  // 0 is returned only at or past the end.
  if (at >= s.size()) return 0;
  size_t n = ValidLength(s, at);
  return n ? n : 1;
}

size_t CountChars(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++count;
  return count;
}

std::string_view Prefix(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) i += CharLength(s, i);
  return s.substr(0, i);
}

size_t PrevChar(std::string_view s, size_t at) {
  if (at == 0) return 0;
  if (at > s.size()) at = s.size();
  size_t i = at - 1;
  // Step back over continuation bytes, at most three.
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k) --i;
  // For the bytes 61 80 and at = 2, the walk stops at 0, where the character is 1 long; 0 + 1 is
  // not 2, so the answer is 1.
  if (i + CharLength(s, i) != at) return at - 1;  // broken sequence: one byte
  return i;
}

size_t NextChar(std::string_view s, size_t at) { return at >= s.size() ? s.size() : at + CharLength(s, at); }

std::string Sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = ValidLength(s, i);
    if (n) out.append(s.substr(i, n));
    // After a broken byte the scan resumes at the very next one, so D0 41 still keeps the 41.
    i += n ? n : 1;
  }
  return out;
}

std::string Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For 0x451 the upper bits give 0x11 and the lead byte D1; the low six bits give 0x11 and the
    // byte 91.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = CharLength(s, i);
    // Two-byte Cyrillic lower case: а-п (D0 B0-BF), р-я (D1 80-8F), ё (D1 91).
    if (n == 2 && i + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      char32_t cp = ((c & 0x1F) << 6) | (d & 0x3F);
      // The shift can change the lead byte, so the whole character is encoded again: D1 80 is
      // 0x440, becomes 0x420 and is written as D0 A0. In the Latin-1 range 0xF7 is the division
      // sign, which has no capital.
      if (cp >= 0x430 && cp <= 0x44F)
        cp -= 0x20;
      else if (cp >= 0x450 && cp <= 0x45F)
        cp -= 0x50;
      else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        cp -= 0x20;  // Latin-1 accents
      out += Encode(cp);
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace roost::utf8
