#pragma once
// Numbers in the game's hand-written JSON documents (saved games, custom maps).
//
// FloatText writes the shortest decimal text (never more than 9 significant
// digits) that reads back as exactly the same single-precision value, in the
// invariant culture: "." as decimal point, no grouping, whole values without a
// decimal point ("3", "-12", "0"). Decimal exponents below -4 or at 9 and above
// switch to exponent form with a capital E, a sign and at least two exponent
// digits: 1E-05, 1.5E+20, 3.4028235E+38.
//
// JSON has no NaN or infinity, and one such value must not make a whole
// document unreadable, so:
//   - NaN is written as "0";
//   - +/-infinity is written as the largest finite float, "3.4028235E+38" or
//     "-3.4028235E+38" (it reads back as that finite value);
//   - negative zero is written as "-0". ParseFloatText gives -0 back; a JSON
//     reader that keeps "-0" as the integer 0 gives plain 0, which compares
//     equal.

#include <optional>
#include <string>
#include <string_view>

namespace roost {

std::string FloatText(float v);

// Reads a number the way the game's document readers do: optional leading and
// trailing white space, an optional "+" or "-", decimal digits with an optional
// "." (digits on at least one side), and an optional exponent (e or E, optional
// sign, digits). Nothing else: no hex, no "inf"/"nan", no grouping, no comma
// decimals. Values beyond the float range saturate at the largest finite float
// (with its sign) and values too small for it become zero (with its sign), so
// an engaged result is always finite.
std::optional<float> ParseFloatText(std::string_view text);

}  // namespace roost
