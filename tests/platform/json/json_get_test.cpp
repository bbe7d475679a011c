/*
 * Checks how the typed getters convert values of one shared parsed document, and when they fall
 * back to the caller's default. Each table pairs a key of that document with the wanted result, so
 * the same key can be followed through the int, float, bool and string readings.
 */
#include "platform/json/json_get.h"

#include <climits>
#include <limits>

#include <gtest/gtest.h>

namespace roost {
namespace {

// Parsed on first use and kept until the program ends, so pointers the getters return into it stay
// valid throughout a test.
const Json& Doc() {
  static const Json doc = ParseJson(R"({
    "i": 7, "neg": -3, "f": 2.75, "nf": -2.75, "s": "12.5", "ws": " 4 ", "bad": "abc", "empty": "",
    "t": true, "fl": false, "T": "TRUE", "no": "False", "zero": 0, "n": null,
    "a": [1, "2", 3.5], "o": {"k": 1},
    "big": 1e20, "nbig": -1e20, "huge": 1e300, "u": 18446744073709551615, "i64": 9007199254740993,
    "pastMid": 9007199791611905
  })")
                              .value;
  return doc;
}

constexpr int kDef = -99;

TEST(JsonGet, Int) {
  // Fractions are cut toward zero, so 2.75 gives 2 and -2.75 gives -2; numeric strings follow
  // suit, "12.5" giving 12. Numbers out of range clamp to the nearest limit, while booleans, null
  // and containers do not convert.
  const std::pair<const char*, int> cases[] = {
      {"i", 7},    {"neg", -3},      {"f", 2},          {"nf", -2},     {"s", 12},         {"ws", 4},
      {"zero", 0}, {"big", INT_MAX}, {"nbig", INT_MIN}, {"u", INT_MAX}, {"bad", kDef},     {"empty", kDef},
      {"t", kDef}, {"n", kDef},      {"a", kDef},       {"o", kDef},    {"missing", kDef},
  };
  for (auto [key, want] : cases) EXPECT_EQ(GetInt(Doc(), key, kDef), want) << key;
  // Integers keep every digit, even past what a double holds.
  EXPECT_EQ(GetInt64(Doc(), "i64"), 9007199254740993);
  // 2^64 - 1 does not fit a signed 64-bit integer and must clamp, not wrap to -1.
  EXPECT_EQ(GetInt64(Doc(), "u"), std::numeric_limits<int64_t>::max());
}

TEST(JsonGet, Float) {
  // 1e300 is finite as a double but too big for a float, and must read as the largest float, not
  // as infinity.
  const float maxF = std::numeric_limits<float>::max();
  const std::pair<const char*, float> cases[] = {
      {"f", 2.75f},     {"i", 7.0f},    {"s", 12.5f}, {"ws", 4.0f}, {"big", 1e20f}, {"huge", maxF},
      {"nbig", -1e20f}, {"bad", -1.0f}, {"t", -1.0f}, {"n", -1.0f}, {"a", -1.0f},   {"missing", -1.0f},
  };
  for (auto [key, want] : cases) EXPECT_EQ(GetFloat(Doc(), key, -1.0f), want) << key;
  // 2^53 + 2^29 + 1 is just past the midpoint between two floats; as a double
  // it rounds onto the midpoint, which then ties down to the lower float.
  EXPECT_EQ(GetFloat(Doc(), "pastMid"), 9007200328482816.0f);
}

TEST(JsonGet, BoolAndString) {
  // 1 true, 0 false, -1 the default
  const std::pair<const char*, int> bools[] = {
      {"t", 1},    {"fl", 0}, {"T", 1},    {"no", 0}, {"i", 1},  {"f", 1},
      {"zero", 0}, {"s", -1}, {"bad", -1}, {"n", -1}, {"o", -1}, {"missing", -1},
  };
  for (auto [key, want] : bools) {
    // A row of -1 must follow whichever default is passed: false here, as -1 == 1 fails, and true
    // on the next line, as -1 != 0 holds.
    EXPECT_EQ(GetBool(Doc(), key, false), want == 1) << key;
    EXPECT_EQ(GetBool(Doc(), key, true), want != 0) << key;
  }

  // An empty string counts as a value and wins over the default; null and containers do not.
  const std::pair<const char*, const char*> strings[] = {
      {"s", "12.5"}, {"empty", ""}, {"i", "7"},   {"f", "2.75"},      {"t", "true"},
      {"n", "def"},  {"a", "def"},  {"o", "def"}, {"missing", "def"},
  };
  for (auto [key, want] : strings) EXPECT_EQ(GetString(Doc(), key, "def"), want) << key;
}

TEST(JsonGet, ContainersAndIndexes) {
  const Json* a = GetArray(Doc(), "a");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(GetObject(Doc(), "o"), nullptr);
  EXPECT_EQ(GetArray(Doc(), "o"), nullptr);
  EXPECT_EQ(GetObject(Doc(), "a"), nullptr);
  EXPECT_EQ(GetArray(Doc(), "missing"), nullptr);

  EXPECT_EQ(GetIntAt(*a, 0), 1);
  EXPECT_EQ(GetIntAt(*a, 1), 2);
  EXPECT_EQ(GetFloatAt(*a, 2), 3.5f);
  EXPECT_EQ(GetStringAt(*a, 1), "2");
  // The array has three elements, so index 3 is the first one past the end.
  EXPECT_EQ(GetIntAt(*a, 3, kDef), kDef);
  EXPECT_EQ(GetObjectAt(*a, 0), nullptr);

  // Reads on a value of the wrong kind give the default, never an exception.
  for (const Json& notObject : {Json(nullptr), Json(5), Json("x"), *a}) {
    EXPECT_EQ(GetInt(notObject, "i", kDef), kDef);
    EXPECT_EQ(GetString(notObject, "s", "def"), "def");
    EXPECT_EQ(GetArray(notObject, "a"), nullptr);
  }
  EXPECT_EQ(GetIntAt(Doc(), 0, kDef), kDef);
}

}  // namespace
}  // namespace roost
