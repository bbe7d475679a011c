// Scene and template files are data anyone can edit or send: whatever they
// hold, a load builds the scene or fails with an error that says where, and
// the scene that was there stays as it was.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"

using namespace roost;
using namespace std::string_literals;

namespace {

// The int8_t base, not the three names, sets the range a document value is checked against: -128
// loads without an enumerator of its own, while 257 is refused, since cut to eight bits it would
// pass for 1, Low.
enum class GaugeMode : int8_t { Off, Low, High };

class Gauge : public Component {
  ROOST_COMPONENT(Gauge)
 public:
  int count = 0;
  uint32_t mask = 0;
  uint8_t small = 0;
  int64_t big = 0;
  GaugeMode mode = GaugeMode::Off;
  float level = 0.0f;
  double precise = 0.0;
  std::vector<int> steps;
  vec3 offset{};
  // These strings are the keys a document uses and the names the errors quote, as in field
  // 'count'.
  static void Describe(TypeBuilder<Gauge>& t) {
    t.Field("count", &Gauge::count)
        .Field("mask", &Gauge::mask)
        .Field("small", &Gauge::small)
        .Field("big", &Gauge::big)
        .Field("mode", &Gauge::mode)
        .Field("level", &Gauge::level)
        .Field("precise", &Gauge::precise)
        .Field("steps", &Gauge::steps)
        .Field("offset", &Gauge::offset);
  }
};
ROOST_COMPONENT_IMPL(Gauge)

struct Registered {
  // Runs while the program's globals are set up, so the name "Gauge" resolves by the time a test
  // loads a document that uses it.
  Registered() { Types().Add<Gauge>(); }
} registered;

// A content folder of its own, removed at the end.
struct ContentDir {
  // The process id keeps test processes running side by side apart. Two of these alive in one
  // process would share the folder, and the first to go would delete the other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("roost-hostile-" + std::to_string(::getpid()));
  ContentDir() {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
  }
  ~ContentDir() { std::filesystem::remove_all(dir); }
  // Binary mode and the string's own length put the bytes on disk unchanged, NULs included, as the
  // expected lines and columns require. The temporary stream closes with the statement, so the
  // file is complete before a load.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir / relative, std::ios::binary) << text;
  }
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Objects nested `levels` deep through "children", one level per line so the
// depth error has a line to point at.
std::string NestedChildren(int levels) {
  // A level opens two brackets, its object and its children list, and the {} in the middle is one
  // more object: levels = 1 gives N with one unnamed child.
  return "{\"objects\":[\n" + Repeat("{\"name\":\"N\",\"children\":[\n", levels) + "{}" + Repeat("]}", levels) + "]}";
}

// "set" entries inside "set" entries, all on the object itself.
std::string NestedSets(int levels) {
  return R"({"objects":[{"name":"S",)" + Repeat(R"("set":[{"path":".",)", levels) + R"("tag":"x")" +
         Repeat("}]", levels) + "}]}";
}

// The value is pasted in as raw JSON text, so a case can pass numbers too big for the field, or
// whole arrays.
std::string GaugeScene(const std::string& field, const std::string& value) {
  return R"({"objects":[{"name":"G","components":[{"type":"Gauge",")" + field + "\":" + value + "}]}]}";
}

}  // namespace

TEST(HostileDocuments, AreRefusedWithWhereAndKeepTheCurrentScene) {
  struct Case {
    // Serves as file name and as label in failures, so it must be unique and differ from Good, or
    // one document would overwrite another.
    std::string name;
    std::string text;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      // Nesting of each kind: within what the reader takes, the builder's cap;
      // beyond it, the reader's, at the bracket where it stops.
      {"DeepChildren", NestedChildren(kMaxObjectNesting + 1), {"scenes/DeepChildren.json", "N/N/N", "nest deeper"}},
      {"VeryDeepChildren", NestedChildren(11000), {"scenes/VeryDeepChildren.json", "line 129, column 1", "nesting"}},
      {"DeepSets", NestedSets(kMaxObjectNesting + 1), {"scenes/DeepSets.json", "'S'", "nest deeper"}},
      {"VeryDeepSets", NestedSets(20000), {"scenes/VeryDeepSets.json", "line 1, column", "nesting"}},
      {"DeepValues",
       "{\"settings\":{\"fog\":\n" + std::string(130000, '[') + std::string(130000, ']') + "}}",
       {"scenes/DeepValues.json", "line 2, column 255", "nesting"}},
      {"DeepFieldValue",
       GaugeScene("steps", std::string(300, '[') + std::string(300, ']')),
       {"scenes/DeepFieldValue.json", "nesting"}},
      // A NUL byte: the reader alone would take the text before it as the whole document.
      {"NulAfter",
       "{\"objects\":[{\"name\":\"Cut\"}]}\0{\"objects\":"s,
       {"scenes/NulAfter.json", "line 1, column 29", "NUL"}},
      {"NulInName", "{\"objects\":[{\"name\":\"A\0B\"}]}"s, {"scenes/NulInName.json", "line 1, column 23", "NUL"}},
      // Numbers the field's type cannot hold.
      {"IntTooBig", GaugeScene("count", "3000000000"), {"'G'", "field 'count'", "3000000000", "out of range"}},
      {"IntTooSmall", GaugeScene("count", "-2147483649"), {"field 'count'", "-2147483649"}},
      {"UnsignedNegative", GaugeScene("mask", "-1"), {"field 'mask'", "-1", "0..4294967295"}},
      {"UnsignedTooBig", GaugeScene("mask", "4294967296"), {"field 'mask'", "4294967296"}},
      {"ByteTooBig", GaugeScene("small", "256"), {"field 'small'", "0..255"}},
      {"Int64TooBig", GaugeScene("big", "9223372036854775808"), {"field 'big'", "9223372036854775808"}},
      {"ListElementTooBig", GaugeScene("steps", "[1, 3000000000]"), {"field 'steps'", "element 1", "3000000000"}},
      {"Layer", R"({"objects":[{"name":"L","layer":4294967297}]})", {"'L'", "layer", "4294967297"}},
      {"LayerNegative", R"({"objects":[{"name":"L","layer":-1}]})", {"'L'", "layer"}},
      {"EnumTooBig", GaugeScene("mode", "200"), {"field 'mode'", "200", "-128..127"}},
      {"EnumWraps", GaugeScene("mode", "257"), {"field 'mode'", "257"}},
      {"FloatIntoInt", GaugeScene("count", "1e30"), {"field 'count'", "out of range"}},
      {"FloatIntoInt64", GaugeScene("big", "9.3e18"), {"field 'big'", "out of range"}},
      {"FloatIntoEnum", GaugeScene("mode", "-1e300"), {"field 'mode'", "out of range"}},
      {"FractionIntoInt", GaugeScene("count", "2.5"), {"field 'count'", "2.5"}},
      {"FloatTooBig", GaugeScene("level", "1e39"), {"field 'level'", "float range"}},
      {"VectorTooBig", GaugeScene("offset", "[0, 1e39, 0]"), {"field 'offset'", "float range"}},
      // Templates that cannot be read: the scene names the template and why.
      {"UsesBroken",
       R"({"objects":[{"name":"Host","children":[{"name":"Guest","template":"Broken"}]}]})",
       {"scenes/UsesBroken.json", "'Host/Guest'", "template 'Broken'", "templates/Broken.json", "line 2, column"}},
      {"UsesBrokenBase",
       R"({"objects":[{"template":"OnBroken"}]})",
       {"scenes/UsesBrokenBase.json", "template 'OnBroken'", "templates/OnBroken.json", "template 'Broken'",
        "line 2, column"}},
      {"UsesNotObject", R"({"objects":[{"template":"List"}]})", {"template 'List'", "templates/List.json", "object"}},
      {"UsesNulTemplate", R"({"objects":[{"template":"Cut"}]})", {"templates/Cut.json", "NUL"}},
  };
  // Declared before the context, so it is destroyed after it and the folder exists for the
  // context's whole life.
  ContentDir content;
  content.Write("scenes/Good.json", R"({"objects":[{"name":"Stay","children":[{"name":"Inside"}]}]})");
  content.Write("templates/Broken.json", "{\"tag\": \"Player\",\n  \"components\": [}\n");
  content.Write("templates/OnBroken.json", R"({"template": "Broken"})");
  content.Write("templates/List.json", "[1, 2]");
  // The s suffix keeps the NUL; a plain literal would end there and leave a valid template.
  content.Write("templates/Cut.json", "{\"tag\":\"A\"}\0"s);
  for (const Case& c : cases) content.Write("scenes/" + c.name + ".json", c.text);

  ContextOptions o;
  o.contentDir = content.dir.string();
  o.echoLog = false;
  Context ctx(o);
  for (const Case& c : cases) {
    // Loading Good again gives the case a known scene to preserve; without it the checks below
    // would prove nothing, so a failure here ends the test.
    ASSERT_TRUE(ctx.scenes().LoadScene("Good")) << ctx.scenes().lastError();
    EXPECT_FALSE(ctx.scenes().LoadScene(c.name)) << c.name;
    const std::string& err = ctx.scenes().lastError();
    for (const std::string& m : c.mentions)
      EXPECT_NE(err.find(m), std::string::npos) << c.name << ": error '" << err.substr(0, 400) << "' lacks " << m;
    EXPECT_EQ(ctx.scenes().activeSceneName(), "Good") << c.name;
    GameObject* stay = ctx.Find("Stay");
    ASSERT_NE(stay, nullptr) << c.name << ": the current scene survives a refused load";
    EXPECT_NE(stay->transform().Find("Inside"), nullptr) << c.name;
    // The two are Stay and its child Inside, so one extra object from the refused document shows
    // up.
    EXPECT_EQ(ctx.allObjects().size(), 2u) << c.name << ": nothing half-built is left behind";
  }
  // Instantiating the broken template says the same as the scene did.
  ctx.log().SetCapture(true);
  EXPECT_EQ(ctx.Instantiate("Broken"), nullptr);
  ASSERT_FALSE(ctx.log().lines().empty());
  EXPECT_NE(ctx.log().lines().back().text.find("templates/Broken.json: parse error at line 2"), std::string::npos)
      << ctx.log().lines().back().text;
}

// Counterpart of the refusals above: the limits themselves must load, for instance -2147483648
// here against -2147483649 there, so a range check that is one too strict fails here.
TEST(HostileDocuments, NumbersAtTheEdgesOfTheirTypesLoadExactly) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ASSERT_TRUE(ctx.scenes().LoadSceneFromText("Edges", R"({"objects":[
    {"name":"Low","layer":31,"components":[{"type":"Gauge","count":-2147483648,"mask":4294967295,"small":255,
      "big":-9223372036854775808,"mode":-128,"level":3.4028235e38,"steps":[2147483647.0, -0.0],
      "precise":9007199254740993}]},
    {"name":"High","scale":16777217,"components":[{"type":"Gauge","count":2147483647,"mode":2,
      "big":9223372036854775807,"level":9007199791611905,"offset":[9007199791611905, 1, -1]}]}]})"))
      << ctx.scenes().lastError();
  Gauge* low = ctx.Find("Low")->GetComponent<Gauge>();
  EXPECT_EQ(ctx.Find("Low")->layer(), 31);
  EXPECT_EQ(low->count, INT32_MIN);
  EXPECT_EQ(low->mask, UINT32_MAX);
  EXPECT_EQ(low->small, 255);
  EXPECT_EQ(low->big, INT64_MIN);
  EXPECT_EQ(static_cast<int>(low->mode), -128);
  // 3.4028235e38 as written is slightly above the largest float but rounds to it, so a check made
  // against the limit before rounding would refuse it.
  EXPECT_EQ(low->level, std::numeric_limits<float>::max());
  // A number written with a decimal point fits an int when it is whole, unlike the 2.5 refused
  // above.
  EXPECT_EQ(low->steps, (std::vector<int>{INT32_MAX, 0}));
  // 2^53 + 1 lies halfway between two doubles, and the tie goes to the even one, 2^53.
  EXPECT_EQ(low->precise, 9007199254740992.0);
  Gauge* high = ctx.Find("High")->GetComponent<Gauge>();
  EXPECT_EQ(high->count, INT32_MAX);
  EXPECT_EQ(high->mode, GaugeMode::High);
  EXPECT_EQ(high->big, INT64_MAX);
  // 2^53 + 2^29 + 1 lies just past the midpoint between two floats: one
  // rounding gives the upper float, two (through a double) the lower one.
  EXPECT_EQ(high->level, 9007200328482816.0f);
  EXPECT_EQ(high->offset.x, 9007200328482816.0f);
  // 2^24 + 1 ties between two floats and rounds to the even one, 2^24.
  EXPECT_EQ(ctx.Find("High")->transform().localScale().x, 16777216.0f);
}
