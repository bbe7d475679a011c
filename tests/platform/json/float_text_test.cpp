/*
 * Checks how floats are written as JSON number text and read back. Tables fix exact texts and
 * parse results, and a random sweep covers the range between them. The sweep sends each value
 * through FloatText and two readers, then through a JsonWriter document and the JSON reader.
 * Values are mostly compared by bit pattern, so an error in the last place or a lost sign of zero
 * shows up.
 */
#include "platform/json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"
#include "platform/json/json_writer.h"

namespace roost {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Tells 0 from -0, which == treats as equal. The copy through memcpy is the defined way to read a
// float's bits.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Digits from the first to the last non-zero one, exponent left out.
size_t SignificantDigits(std::string_view text) {
  std::string digits;
  for (char c : text.substr(0, text.find_first_of("eE")))
    if (c >= '0' && c <= '9') digits += c;
  // Leading zeros only place the decimal point: "0.00012345" gives the digits 000012345, first at
  // 4 and last at 8, so 5 count.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  // Trailing zeros are padding in the plain layout: "123456790" counts as 8.
  return digits.find_last_not_of('0') - first + 1;
}

struct TextCase {
  float value;
  const char* text;
};

TEST(FloatText, ExactTexts) {
  // Some inputs are not stored as written: 123456789 becomes the float 123456792, whose shortest
  // digits are 12345679, padded with a zero to 123456790.
  const TextCase cases[] = {
      // whole values carry no decimal point
      {0.0f, "0"},
      {1.0f, "1"},
      {3.0f, "3"},
      {-12.0f, "-12"},
      {270.0f, "270"},
      {-4.0f, "-4"},
      {16777216.0f, "16777216"},
      {100000000.0f, "100000000"},
      {123456789.0f, "123456790"},
      // fractions: shortest digits that read back
      {12.5f, "12.5"},
      {0.75f, "0.75"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {-0.035f, "-0.035"},
      {1.0f / 3.0f, "0.33333334"},
      {123.456f, "123.456"},
      {359.99997f, "359.99997"},
      {0.001f, "0.001"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {-0.0001f, "-0.0001"},
      // exponent form below 1E-04 and from 1E+09
      {0.00001f, "1E-05"},
      {-0.00001f, "-1E-05"},
      {0.000025f, "2.5E-05"},
      {1.2345e-5f, "1.2345E-05"},
      {1e9f, "1E+09"},
      {1.5e9f, "1.5E+09"},
      {1.5e20f, "1.5E+20"},
      {-2.5e15f, "-2.5E+15"},
      {kMax, "3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      // values JSON cannot hold
      {-0.0f, "-0"},
      {std::nanf(""), "0"},
      {kInf, "3.4028235E+38"},
      {-kInf, "-3.4028235E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << "bits 0x" << std::hex << Bits(c.value);
}

// Random bit patterns over the whole float range: every finite value must
// read back exactly, in no more digits than the shortest round trip needs,
// with the exponent form used exactly where the layout rules say.
TEST(FloatText, RandomFloatsReadBackExactlyInShortestDigits) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  std::vector<float> values;
  values.reserve(1'000'000);
  // The reserved capacity is the target count, so the loop ends when the vector is full and it
  // does not reallocate.
  while (values.size() < values.capacity()) {
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }

  JsonWriter doc;
  doc.BeginArray();
  for (float f : values) {
    std::string text = FloatText(f);
    doc.Float(f);

    // Reads with the C library first, so an error shared by FloatText and ParseFloatText cannot
    // hide itself.
    float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(Bits(back), Bits(f)) << text;
    auto parsed = ParseFloatText(text);
    ASSERT_TRUE(parsed && Bits(*parsed) == Bits(f)) << text;

    char shortest[32];
    // Without a precision, to_chars gives the shortest digits that read back, the yardstick for
    // the length check. It writes no terminator, so one is added for atoi.
    auto r = std::to_chars(shortest, shortest + sizeof shortest, f, std::chars_format::scientific);
    *r.ptr = '\0';
    std::string_view sci(shortest, static_cast<size_t>(r.ptr - shortest));
    ASSERT_LE(SignificantDigits(text), 9u) << text;
    ASSERT_LE(SignificantDigits(text), SignificantDigits(sci)) << text << " vs " << sci;

    // Skips the e and keeps the sign: "2.5e-05" gives -5.
    int exponent = std::atoi(sci.data() + sci.find('e') + 1);
    bool exponentForm = text.find('E') != std::string::npos;
    // The limits are exact: exponent -4 (0.0001) and 8 (100000000) stay plain, while -5 and 9
    // switch form.
    ASSERT_EQ(exponentForm, f != 0.0f && (exponent < -4 || exponent >= 9)) << text;
    if (!exponentForm && f == std::trunc(f)) { ASSERT_EQ(text.find('.'), std::string::npos) << text; }
    ASSERT_EQ(text.find_first_not_of("-0123456789.E+"), std::string::npos) << text;
  }
  doc.EndArray();

  // The same texts inside a document, through the JSON reader.
  JsonParseResult parsed = ParseJson(doc.text());
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.value.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // The fallback is NaN, whose bits match no finite value, so an element that cannot be read
    // fails the comparison.
    float back = GetFloatAt(parsed.value, i, std::nanf(""));
    // -0 arrives as the integer 0 through the reader.
    if (values[i] == 0.0f) {
      ASSERT_EQ(back, 0.0f);
    } else {
      ASSERT_EQ(Bits(back), Bits(values[i])) << FloatText(values[i]);
    }
  }
}

struct ParseCase {
  const char* text;
  float value;
};

TEST(ParseFloatText, ReadsInvariantNumbers) {
  // The range is judged on the whole number, not the exponent alone: 0.0000000001e48 is 1e38 and
  // fits, and a zero stays zero under a huge exponent.
  const ParseCase cases[] = {
      {"12.5", 12.5f},
      {"1.25E+01", 12.5f},
      {"125e-1", 12.5f},
      {"  -3.5e-2 ", -0.035f},
      {"\t42\n", 42.0f},
      {"+7", 7.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"00012", 12.0f},
      {"-0", -0.0f},
      {"1E-45", 1.4e-45f},
      {"0.1000000000000000000000000001", 0.1f},
      // beyond the float range: saturate or go to zero, sign kept
      {"1e39", kMax},
      {"-3.5e38", -kMax},
      {"99999999999999999999999999999999999999999", kMax},
      {"1e-50", 0.0f},
      {"-1e-50", -0.0f},
      {"0e999999999999", 0.0f},
      {"1e-99999999999999", 0.0f},
      {"1e99999999999999", kMax},
      {"0.0000000001e48", 1e38f},
  };
  for (const auto& c : cases) {
    auto v = ParseFloatText(c.text);
    // Has to stop the test here, as the next line reads the value.
    ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(Bits(*v), Bits(c.value)) << '"' << c.text << "\" gave " << *v;
  }
}

TEST(ParseFloatText, RefusesOtherText) {
  // Stricter than strtof, which takes inf, nan and 0x10 and stops quietly after the 12.5 in
  // "12.5abc". Space around a number is accepted, but not inside it.
  const char* cases[] = {"",    "   ", ".",   "-",         "+",   "e5",  "1e",   "1e+", "1.2.3",   "1,5",   "1 2",
                         "--1", "+-1", "inf", "-Infinity", "nan", "NaN", "0x10", "1f",  "12.5abc", "\"1\"", "1_000"};
  for (const char* c : cases) EXPECT_FALSE(ParseFloatText(c).has_value()) << '"' << c << '"';
}

}  // namespace
}  // namespace roost
