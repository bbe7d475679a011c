#include "platform/json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace roost {

namespace {

// Below this decimal exponent, and from kMaxPlainExponent on, the text uses
// exponent form. Nine is the number of digits a float may need.
constexpr int kMinPlainExponent = -4;
constexpr int kMaxPlainExponent = 9;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

}  // namespace

std::string FloatText(float v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
  if (v == 0.0f) return std::signbit(v) ? "-0" : "0";

  // The shortest round-trip digits come from to_chars in scientific form:
  // "-d.ddddde+XX". Take the digits and the exponent and lay them out again.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t ePos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());

  std::string out;
  if (negative) out += '-';
  if (exponent < kMinPlainExponent || exponent >= kMaxPlainExponent) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    AppendExponent(out, exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += '.';
      out.append(digits, whole);
    }
  }
  return out;
}

std::optional<float> ParseFloatText(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);

  // Check the whole grammar first: from_chars alone would accept "inf", "nan"
  // and stop early at a second ".", and it refuses a leading "+".
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t numberStart = i;

  // The decimal exponent of the first significant digit, to tell an overflow
  // from an underflow when the value does not fit a float.
  long long leadExponent = 0;
  bool seenSignificant = false;
  size_t intDigits = 0, fracDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (seenSignificant)
      ++leadExponent;
    else if (text[i] != '0')
      seenSignificant = true;
    ++intDigits, ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    long long zeros = 0;
    while (i < text.size() && IsDigit(text[i])) {
      if (!seenSignificant) {
        if (text[i] == '0')
          ++zeros;
        else
          seenSignificant = true, leadExponent = -(zeros + 1);
      }
      ++fracDigits, ++i;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    size_t expDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
      ++expDigits, ++i;
    }
    if (expDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  const char* first = text.data() + numberStart;
  const char* last = text.data() + text.size();
  float value = 0.0f;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    bool overflow = seenSignificant && leadExponent + exponent > 0;
    value = overflow ? std::numeric_limits<float>::max() : 0.0f;
  } else if (error != std::errc() || end != last) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace roost
