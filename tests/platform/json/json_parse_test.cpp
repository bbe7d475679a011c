#include "platform/json/json_parse.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/json/json_get.h"

namespace roost {
namespace {

TEST(ParseJson, ReadsDocumentsWithComments) {
  JsonParseResult r = ParseJson(R"(// remote configuration
    {
      "Apps": [ { "Id": "roost", "v_and": 42 } ], /* pacing */ "AdsPauseTime": 90,
      "title": "Ку-ка-ре-ку \u00e9\ud83d\ude00"
    })");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(GetInt(r.value, "AdsPauseTime"), 90);
  EXPECT_EQ(GetString(r.value, "title"), "Ку-ка-ре-ку é\xF0\x9F\x98\x80");
  const Json* apps = GetArray(r.value, "Apps");
  ASSERT_NE(apps, nullptr);
  EXPECT_EQ(GetString(*GetObjectAt(*apps, 0), "Id"), "roost");
}

struct BadCase {
  std::string text;
  const char* fragment;  // part of the error message
};

TEST(ParseJson, BadDocumentsGiveAnErrorAndNoValue) {
  const BadCase cases[] = {
      {"", "line 1, column 1"},
      {"{", "line 1, column 2"},
      {"{\n  \"a\": x}", "line 2, column 8"},
      {"[1,2,]", "line 1"},
      {R"({"objects":[{"id":1,}]})", "line 1"},
      {R"({"a" 1})", "line 1"},
      {"nul", "line 1"},
      {"[1] [2]", "line 1, column 5"},
      {"\"\xff\"", "line 1"},
      {"{\"a\":1e999}", "number overflow"},
      {std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), "nesting deeper"},
      // The bracket one level too deep is the position, past strings and comments holding brackets.
      {"{\"a[\": /* [[ */ \n" + std::string(kMaxJsonDepth - 1, '[') + "\n [[]]", "line 3, column 2: nesting deeper"},
      // The reader would stop at a NUL and accept what came before it.
      {std::string("{\"a\":1}\0{\"b\":", 12), "line 1, column 8: NUL byte"},
      {std::string("[\"a\0b\"]", 7), "line 1, column 4: NUL byte"},
      {std::string("[1,\n\0", 5), "line 2, column 1: NUL byte"},
  };
  for (const auto& c : cases) {
    JsonParseResult r = ParseJson(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_TRUE(r.value.is_null()) << c.text;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.text << " -> " << r.error;
  }
}

TEST(ParseJson, NestingUpToTheLimitIsRead) {
  JsonParseResult r = ParseJson(std::string(kMaxJsonDepth, '[') + "7" + std::string(kMaxJsonDepth, ']'));
  ASSERT_TRUE(r.ok) << r.error;
  const Json* node = &r.value;
  for (size_t i = 0; i + 1 < kMaxJsonDepth; ++i) node = GetArrayAt(*node, 0);
  EXPECT_EQ(GetIntAt(*node, 0), 7);
}

// A decimal just above the midpoint between two floats rounds to that exact
// midpoint as a double, and the double then ties to the even float: the wrong
// one. The reader must still give the float nearest to the text.
TEST(ParseJson, NumbersNextToAFloatMidpointReadAsTheNearestFloat) {
  float below = std::nextafter(std::nextafter(1.0f, 2.0f), 2.0f);  // even last bit
  float above = std::nextafter(below, 2.0f);
  double midpoint = (static_cast<double>(below) + static_cast<double>(above)) / 2;
  char exact[64];
  std::snprintf(exact, sizeof exact, "%.40f", midpoint);
  std::string justAbove = std::string(exact) + "1";

  JsonParseResult r = ParseJson("[" + justAbove + "]");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetFloatAt(r.value, 0), above) << justAbove;
  EXPECT_NEAR(r.value[0].get<double>(), midpoint, 1e-15);
}

TEST(ParseJson, RepeatedKeyKeepsTheLastValue) {
  JsonParseResult r = ParseJson(R"({"a":1,"a":{"b":2}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetInt(*GetObject(r.value, "a"), "b"), 2);
}

}  // namespace
}  // namespace roost
