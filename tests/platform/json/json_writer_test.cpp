/*
 * Checks the exact text JsonWriter produces, its string escaping, and how it reports calls made in
 * the wrong order. Calls chain on one writer; text() gives the output so far, ok() tells whether
 * the calls were legal, and complete() whether the document is closed. Some results are fed back
 * through ParseJson, to show that reader and writer agree.
 */
#include "platform/json/json_writer.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"

namespace roost {
namespace {

TEST(JsonWriter, WritesCompactDocumentsInMemberOrder) {
  JsonWriter w;
  w.BeginObject().Member("scene_name", "Plains").Member("custom_game_title", "My base game_07:15:42");
  w.Key("objects").BeginArray();
  w.BeginObject().Member("catId", 0).Member("id", 3).Member("prefab", "Crate");
  // Whole floats are written without a fraction, so -4.0f becomes -4 in the text below.
  w.Member("px", 12.5f).Member("py", 0.75f).Member("pz", -4.0f);
  w.Member("rx", 0.0f).Member("ry", 270.0f).Member("rz", 0.0f).EndObject();
  w.EndArray().EndObject();
  EXPECT_TRUE(w.complete());
  EXPECT_EQ(w.text(),
            R"({"scene_name":"Plains","custom_game_title":"My base game_07:15:42","objects":[{"catId":0,"id":3,)"
            R"("prefab":"Crate","px":12.5,"py":0.75,"pz":-4,"rx":0,"ry":270,"rz":0}]})");

  JsonWriter m;
  m.BeginObject().Member("mapName", "MyMap").Key("blocks").BeginArray().EndArray();
  m.Key("list").BeginArray().Int(-5).Float(1e-5f).Bool(true).Null().String("").BeginArray().EndArray();
  m.EndArray().EndObject();
  EXPECT_TRUE(m.complete());
  EXPECT_EQ(m.text(), R"({"mapName":"MyMap","blocks":[],"list":[-5,1E-05,true,null,"",[]]})");
}

TEST(JsonWriter, EscapesStrings) {
  // Invalid UTF-8 is replaced byte by byte: the encoded surrogate ED A0 80 gives three U+FFFD, and
  // F4 90 80 80, above U+10FFFF, gives four. The control character row passes its length because
  // the text holds a NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"a\"b", R"("a\"b")"},
      {"back\\slash", R"("back\\slash")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
      {"/ \x7f", "\"/ \x7f\""},
      {"é Ку 😀", "\"é Ку 😀\""},
      // bytes that are not UTF-8 become U+FFFD, one per bad byte
      {"a\xff"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xc3", "\"\xEF\xBF\xBD\""},
      {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xf4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& [raw, want] : cases) {
    JsonWriter w;
    w.String(raw);
    EXPECT_EQ(w.text(), want);
    // Whatever went in, the document reads back.
    JsonParseResult r = ParseJson(w.text());
    ASSERT_TRUE(r.ok) << r.error;
    // Replaced bytes are lost for good, so only rows without U+FFFD can be compared with the raw
    // input.
    if (want.find("\xEF\xBF\xBD") == std::string::npos) { EXPECT_EQ(r.value.get<std::string>(), raw); }
  }
}

TEST(JsonWriter, KeysWithQuotesRoundTrip) {
  JsonWriter w;
  w.BeginObject().Member("title \"quoted\"\\", "value \"x\"").EndObject();
  JsonParseResult r = ParseJson(w.text());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetString(r.value, "title \"quoted\"\\"), "value \"x\"");
}

TEST(JsonWriter, MisuseIsIgnoredAndReported) {
  JsonWriter valueWithoutKey;
  // The value without a key is dropped, and the legal EndObject after it does not clear the error.
  valueWithoutKey.BeginObject().Int(1).EndObject();
  EXPECT_FALSE(valueWithoutKey.ok());
  EXPECT_EQ(valueWithoutKey.text(), "{}");

  JsonWriter keyInArray;
  // Here only the key is dropped; the value after it is legal in an array and stays.
  keyInArray.BeginArray().Key("k").Int(1).EndArray();
  EXPECT_FALSE(keyInArray.ok());
  EXPECT_EQ(keyInArray.text(), "[1]");

  JsonWriter wrongClose;
  // EndObject does not match the open array and is ignored, the first EndArray closes it, and the
  // second finds nothing open.
  wrongClose.BeginArray().EndObject().EndArray().EndArray();
  EXPECT_FALSE(wrongClose.ok());
  EXPECT_EQ(wrongClose.text(), "[]");

  JsonWriter dangling;
  dangling.BeginObject().Key("k").EndObject();
  EXPECT_FALSE(dangling.ok());

  JsonWriter open;
  // An unfinished document is not misuse, so ok() and complete() differ here.
  open.BeginObject();
  EXPECT_TRUE(open.ok());
  EXPECT_FALSE(open.complete());

  JsonWriter twoRoots;
  twoRoots.Int(1).Int(2);
  EXPECT_FALSE(twoRoots.ok());
  EXPECT_EQ(twoRoots.text(), "1");
}

}  // namespace
}  // namespace roost
