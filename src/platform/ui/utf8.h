#pragma once
// Just enough UTF-8 for text boxes: character counts, cuts and steps that
// never split a character. Broken bytes count as one character each.

#include <cstddef>
#include <string>
#include <string_view>

namespace roost::utf8 {

// Length in bytes of the character starting with byte `c` (1 for broken ones).
size_t CharLength(unsigned char c);
size_t CharLength(std::string_view s, size_t at);
size_t CountChars(std::string_view s);
// The first `n` characters.
std::string_view Prefix(std::string_view s, size_t n);
// Byte offset of the character before `at` (0 at the start).
size_t PrevChar(std::string_view s, size_t at);
size_t NextChar(std::string_view s, size_t at);
// Drops bytes that are not well-formed UTF-8 (ImGui would draw them as '?').
std::string Sanitize(std::string_view s);
// Encodes one code point.
std::string Encode(char32_t cp);
// Capitals of the Latin and Cyrillic letters the interface draws; every other
// character (and broken bytes) is kept as it is.
std::string ToUpper(std::string_view s);

}  // namespace roost::utf8
