#pragma once
// The pieces of coloured chat and kill lines: a colour as six upper-case hex
// digits, a name in bold and colour, and user text made safe to put inside
// such a line (its own markup taken out, cut to a length).

#include <string>
#include <string_view>

#include "platform/engine/mathf.h"

namespace roost {

// "E8453C": the red, green and blue bytes of the colour.
std::string ColorHex(const Color& c);
// "<b><color=#RRGGBB>name</color></b>" (the hex part empty when `hex` is).
std::string ColoredName(std::string_view name, std::string_view hex);
// User text without rich-text markup, at most `maxChars` characters (UTF-8
// sequences are never split); a negative limit cuts nothing.
std::string SafeUserText(std::string_view text, int maxChars = -1);
// Characters (not bytes) of UTF-8 text.
int Utf8Length(std::string_view text);
// The first `maxChars` characters.
std::string Utf8Prefix(std::string_view text, int maxChars);

}  // namespace roost
