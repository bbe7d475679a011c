// The custom map document and its storage in the preference store.

#include "editor/custom_map.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/map_editor_block.h"
#include "platform/store/preference_store.h"

namespace roost {
namespace {

using M = CustomMapSaveManager;

// Sets only place and colour. Rotation keeps its default of 0 and size its default of 1, so blocks
// made here can be compared whole with loaded ones.
CustomMapBlockData Block(float px, float py, float pz, int color = 0) {
  CustomMapBlockData b;
  b.px = px, b.py = py, b.pz = pz, b.colorIndex = color;
  return b;
}

// Copies the float's bytes into an integer so that a comparison sees the exact pattern. With ==
// alone, 0 and -0 would count as equal.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Member order, the lack of spaces and whole numbers without a decimal point all belong to the
// stored format, so the text is compared as a whole.
TEST(CustomMapDocument, ExampleIsWrittenByteForByte) {
  EXPECT_EQ(
      M::BuildJson({"MyMap", {CustomMapBlockData{}}}),
      R"({"mapName":"MyMap","blocks":[{"px":0,"py":0,"pz":0,"rx":0,"ry":0,"rz":0,"sx":1,"sy":1,"sz":1,"colorIndex":0}]})");
  EXPECT_EQ(M::BuildJson({"Empty", {}}), R"({"mapName":"Empty","blocks":[]})");
  // The name holds a quote, a backslash and a newline. Each must leave as a two-character escape,
  // or the document could not be read back.
  EXPECT_EQ(M::BuildJson({"Say \"hi\"\\\n", {}}), R"({"mapName":"Say \"hi\"\\\n","blocks":[]})");
}

TEST(CustomMapDocument, NumbersUseTheSharedFloatText) {
  // The shortest text that gives the same float is wanted: 0.1f becomes 0.1 and not 0.10000000149.
  // NaN has no form in JSON and is written as 0.
  struct Case {
    float v;
    const char* text;
  } cases[] = {{0.1f, "0.1"},    {-2.5f, "-2.5"},         {1e-5f, "1E-05"},
               {1e20f, "1E+20"}, {1234567.0f, "1234567"}, {std::numeric_limits<float>::quiet_NaN(), "0"}};
  for (const Case& c : cases) EXPECT_EQ(M::F(c.v), c.text) << c.text;
}

TEST(CustomMapDocument, RoundTripIsBitExact) {
  std::vector<CustomMapBlockData> blocks;
  // Includes the largest finite float and the smallest normal one, next to fractions such as 1/3
  // that have no exact decimal form.
  const float values[] = {0.1f, 1.0f / 3.0f, -7.25f, 3.4028235e38f, 1.17549435e-38f, 123456.789f, 359.99997f, 0.25f};
  for (size_t i = 0; i < std::size(values); ++i) {
    CustomMapBlockData b;
    float* f[9] = {&b.px, &b.py, &b.pz, &b.rx, &b.ry, &b.rz, &b.sx, &b.sy, &b.sz};
    // Rotates the eight values through the nine fields and negates the odd ones. For i = 0, px is
    // 0.1, py is -1/3, pz is -7.25, and sz takes 0.1 again because 8 % 8 is 0.
    for (int k = 0; k < 9; ++k) *f[k] = values[(i + k) % std::size(values)] * (k % 2 ? -1.0f : 1.0f);
    // Runs from -2 to 5, so indexes below the colour range must survive the trip unchanged as
    // well.
    b.colorIndex = static_cast<int>(i) - 2;
    blocks.push_back(b);
  }
  CustomMapData back = M::ParseJson(M::BuildJson({"Exact", blocks}), "X");
  // Stops here on a count mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(back.blocks.size(), blocks.size());
  EXPECT_EQ(back.mapName, "Exact");
  for (size_t i = 0; i < blocks.size(); ++i) {
    const CustomMapBlockData &a = blocks[i], &b = back.blocks[i];
    EXPECT_EQ(Bits(a.px), Bits(b.px));
    EXPECT_EQ(Bits(a.ry), Bits(b.ry));
    EXPECT_EQ(Bits(a.sz), Bits(b.sz));
    EXPECT_EQ(a, b) << i;
  }
}

TEST(CustomMapDocument, SanitizeCutsTrimsAndDefaults) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "Map"},
      {"   ", "Map"},
      {"  Castle  ", "Castle"},
      {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwx"},
      {"ЗамокЗамокЗамокЗамокЗамокЗамок", "ЗамокЗамокЗамокЗамокЗамо"},  // characters, not bytes
  };
  // Names are cut to 24 characters. The 30 Cyrillic letters take 60 bytes in UTF-8, and the 24
  // that remain take 48; a cut at 24 bytes would leave only 12 letters. Empty or blank names
  // become "Map".
  for (const Case& c : cases) EXPECT_EQ(M::SanitizeName(c.in), c.out) << c.in;
}

TEST(CustomMapDocument, ParserTolerance) {
  struct Case {
    const char* name;
    const char* json;
    std::string wantName;
    size_t wantBlocks;
    CustomMapBlockData first;
  };
  CustomMapBlockData noSx;
  // Only px and sy are changed, so the expected sx is the default 1. A missing size read as 0
  // would make the cube vanish.
  noSx.px = 2, noSx.sy = 3;
  CustomMapBlockData texts;
  texts.px = 1.5f, texts.colorIndex = 9;
  const Case cases[] = {
      {"trailing comma before ]", R"({"mapName":"A","blocks":[{"px":1},{"px":2},]})", "A", 2, Block(1, 0, 0)},
      {"missing sx is 1", R"({"mapName":"A","blocks":[{"px":2,"sy":3}]})", "A", 1, noSx},
      {"numbers as text", R"({"mapName":"A","blocks":[{"px":" 1.5 ","colorIndex":9}]})", "A", 1, texts},
      {"empty name keeps the requested one", R"({"mapName":"","blocks":[{}]})", "Asked", 1, CustomMapBlockData{}},
      {"no name member", R"({"blocks":[{}]})", "Asked", 1, CustomMapBlockData{}},
      {"blocks not an array", R"({"mapName":"A","blocks":{"px":1}})", "A", 0, {}},
      {"no blocks", R"({"mapName":"A"})", "A", 0, {}},
      {"a name holding ,] is kept", R"({"mapName":"a,]b","blocks":[]})", "a,]b", 0, {}},
      {"negative colour is kept as read", R"({"mapName":"A","blocks":[{"colorIndex":-1}]})", "A", 1,
       Block(0, 0, 0, -1)},
  };
  // These inputs are accepted without an error. The name asked for replaces a missing or empty
  // one, and a "blocks" member that is no array counts as no blocks.
  for (const Case& c : cases) {
    std::string error;
    CustomMapData m = M::ParseJson(c.json, "Asked", &error);
    EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(m.mapName, c.wantName) << c.name;
    ASSERT_EQ(m.blocks.size(), c.wantBlocks) << c.name;
    // The first block is looked at only when one is expected, as blocks[0] on an empty list is
    // undefined.
    if (c.wantBlocks) { EXPECT_EQ(m.blocks[0], c.first) << c.name; }
  }
}

TEST(CustomMapDocument, MalformedAndHostileDocumentsGiveTheEmptyMap) {
  std::string many = R"({"mapName":"A","blocks":[)";
  // The loop includes kMaxBlocks itself and so writes one block more than the limit. The first has
  // no comma in front, which keeps the JSON valid and leaves the count as the only reason for
  // refusal.
  for (size_t i = 0; i <= M::kMaxBlocks; ++i) many += i ? ",{}" : "{}";
  many += "]}";
  const std::pair<const char*, std::string> cases[] = {
      {"empty text", ""},
      {"not JSON", "hello"},
      {"truncated", R"({"mapName":"A","blocks":[{"px":1,"py")"},
      {"an array", "[1,2]"},
      {"trailing comma before }", R"({"mapName":"A","blocks":[{"px":1,}]})"},
      {"name of the wrong type", R"({"mapName":5,"blocks":[]})"},
      {"block of the wrong type", R"({"mapName":"A","blocks":[1]})"},
      {"coordinate of the wrong type", R"({"mapName":"A","blocks":[{"px":[1]}]})"},
      {"coordinate text no number", R"({"mapName":"A","blocks":[{"px":"far"}]})"},
      {"colour of the wrong type", R"({"mapName":"A","blocks":[{"colorIndex":true}]})"},
      {"number beyond double", R"({"mapName":"A","blocks":[{"px":1e999}]})"},
      {"NaN text", R"({"mapName":"A","blocks":[{"px":"nan"}]})"},
      {"too many blocks", many},
      {"deep nesting", std::string(300, '[') + std::string(300, ']')},
  };
  // A failure gives up the whole document, including parts already read: the truncated text names
  // its map "A", yet the result is called "Asked" and has no blocks.
  for (const auto& [name, json] : cases) {
    std::string error;
    CustomMapData m = M::ParseJson(json, "Asked", &error);
    EXPECT_NE(error, "") << name;
    EXPECT_EQ(m.mapName, "Asked") << name;
    EXPECT_TRUE(m.blocks.empty()) << name;
  }
  // Beyond the float range saturates instead of turning infinite.
  CustomMapData big = M::ParseJson(R"({"blocks":[{"px":1e300,"py":"-1e300"}]})", "A");
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it is accepted
  // and limited. 1e999 above does not even fit a double and is an error.
  ASSERT_EQ(big.blocks.size(), 1u);
  EXPECT_TRUE(std::isfinite(big.blocks[0].px) && std::isfinite(big.blocks[0].py));
}

TEST(CustomMapBlockColors, IndexIsClampedForShowing) {
  struct Case {
    int index, shown;
  } cases[] = {{0, 0}, {3, 3}, {5, 5}, {9, 5}, {-1, 0}, {std::numeric_limits<int>::min(), 0}};
  // Clamping applies to the shown colour only: index 9 shows entry 5, while the parser test above
  // expects a stored 9 to stay 9.
  for (const Case& c : cases)
    EXPECT_EQ(CustomMapBlockSpawner::ColorFor(c.index), CustomMapBlockSpawner::BlockColors()[c.shown]) << c.index;
  EXPECT_EQ(CustomMapBlockSpawner::BlockColors()[5], Color(0.65f, 0.45f, 0.8f, 1.0f));
}

// gtest builds a new fixture for each test, so each starts with its own empty store in memory.
class CustomMapStore : public ::testing::Test {
 protected:
  void SetUp() override { store.OpenInMemory(); }
  PreferenceStore store;
};

TEST_F(CustomMapStore, SaveListLoadDelete) {
  EXPECT_TRUE(M::GetSavedMapNames(store).empty());
  ASSERT_TRUE(M::SaveMap(store, "Castle", {Block(1, 2, 3, 4)}).ok);
  ASSERT_TRUE(M::SaveMap(store, "Tower", {}).ok);
  ASSERT_TRUE(M::SaveMap(store, "Castle", {Block(5, 6, 7), Block(8, 9, 10)}).ok);  // newer document, one entry
  // Saving Castle again replaces its document but keeps its place in the list, still ahead of
  // Tower.
  EXPECT_EQ(M::GetSavedMapNames(store), (std::vector<std::string>{"Castle", "Tower"}));
  EXPECT_EQ(store.GetString("custom_map_titles"), "Castle|||Tower");
  CustomMapData castle = M::LoadMap(store, "Castle");
  EXPECT_EQ(castle.blocks, (std::vector<CustomMapBlockData>{Block(5, 6, 7), Block(8, 9, 10)}));

  M::DeleteMap(store, "Castle");
  EXPECT_FALSE(store.HasKey("custom_map_Castle"));
  EXPECT_EQ(M::GetSavedMapNames(store), std::vector<std::string>{"Tower"});
  // Loading a missing map is no failure: it gives an empty map that still carries the requested
  // name.
  EXPECT_TRUE(M::LoadMap(store, "Castle").blocks.empty());
  EXPECT_EQ(M::LoadMap(store, "Castle").mapName, "Castle");
  EXPECT_TRUE(M::LoadMap(store, "").blocks.empty());
  M::DeleteMap(store, "");  // nothing happens
  EXPECT_EQ(M::GetSavedMapNames(store), std::vector<std::string>{"Tower"});
}

TEST_F(CustomMapStore, LongNamesAndSuffixes) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz1234";
  ASSERT_TRUE(M::SaveMap(store, thirty, {Block(1, 1, 1)}).ok);
  // The key is built from the cut name. Loading with all 30 characters must cut in the same way,
  // or it would look for a key that was never written.
  EXPECT_TRUE(store.HasKey("custom_map_abcdefghijklmnopqrstuvwx"));
  EXPECT_EQ(M::LoadMap(store, thirty).blocks.size(), 1u);
  // The end of a listed longer name is a name of its own.
  ASSERT_TRUE(M::SaveMap(store, "wx", {}).ok);
  // The stored list now ends in "wx|||wx". Looking for the new name as a plain piece of that text
  // would find it inside the first entry and wrongly skip adding it.
  EXPECT_EQ(M::GetSavedMapNames(store), (std::vector<std::string>{"abcdefghijklmnopqrstuvwx", "wx"}));
}

TEST_F(CustomMapStore, NamesThatWouldDamageTheStoreAreRefused) {
  ASSERT_TRUE(M::SaveMap(store, "Keep", {Block(1, 1, 1)}).ok);
  // The key for "titles" would be custom_map_titles, where the list of names lives, and the padded
  // form trims to the same. "|||" separates the names in that list, so "a|||b" would read back as
  // two maps. The last entry is not valid UTF-8.
  const char* bad[] = {"titles", "  titles ", "a|||b", "\xff\xfe"};
  for (const char* name : bad) {
    CustomMapSaveResult r = M::SaveMap(store, name, {Block(2, 2, 2)});
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.error, "") << name;
  }
  // SaveMap refuses an empty name, although SanitizeName alone would turn it into "Map".
  EXPECT_FALSE(M::SaveMap(store, "", {}).ok);
  EXPECT_EQ(store.GetString("custom_map_titles"), "Keep");
  M::DeleteMap(store, "titles");  // must not wipe the list
  EXPECT_EQ(M::GetSavedMapNames(store), std::vector<std::string>{"Keep"});
  EXPECT_EQ(M::LoadMap(store, "Keep").blocks.size(), 1u);
}

TEST_F(CustomMapStore, CorruptDocumentLoadsEmptyAndLosesNothingElse) {
  ASSERT_TRUE(M::SaveMap(store, "Good", {Block(1, 1, 1)}).ok);
  ASSERT_TRUE(M::SaveMap(store, "Broken", {Block(1, 1, 1)}).ok);
  // Writes past SaveMap, straight to the key, to get a cut-off document into the store while its
  // title stays listed.
  store.SetString("custom_map_Broken", R"({"mapName":"Broken","blocks":[{"px":)");
  std::string error;
  CustomMapData broken = M::LoadMap(store, "Broken", &error);
  EXPECT_NE(error, "");
  EXPECT_EQ(broken.mapName, "Broken");
  EXPECT_TRUE(broken.blocks.empty());
  // The broken text stays as found, for a later repair; the rest is intact.
  EXPECT_EQ(store.GetString("custom_map_Broken"), R"({"mapName":"Broken","blocks":[{"px":)");
  EXPECT_EQ(M::LoadMap(store, "Good").blocks.size(), 1u);
  EXPECT_EQ(M::GetSavedMapNames(store), (std::vector<std::string>{"Good", "Broken"}));
}

TEST(CustomMapStoreOnDisk, TitlesSurviveARestart) {
  // The process id in the folder name keeps test runs going on at the same time out of each
  // other's data.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("roost_maps_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir));
    ASSERT_TRUE(M::SaveMap(store, "One", {Block(1, 2, 3)}).ok);
    ASSERT_TRUE(M::SaveMap(store, "Two", {}).ok);
  }
  {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir));
    EXPECT_EQ(M::GetSavedMapNames(store), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(M::LoadMap(store, "One").blocks, std::vector<CustomMapBlockData>{Block(1, 2, 3)});
    M::DeleteMap(store, "One");
  }
  {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir));
    EXPECT_EQ(M::GetSavedMapNames(store), std::vector<std::string>{"Two"});
    EXPECT_FALSE(store.HasKey("custom_map_One"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace roost
