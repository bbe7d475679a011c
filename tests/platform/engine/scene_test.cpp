/*
 * Builds scenes and templates from JSON and checks the objects that come out, or the error and the
 * untouched scene when a document is bad. Spinner is the component the documents name: its
 * Describe ties JSON keys to fields, and the Registered object must have added it to the type
 * registry before a load can resolve it. A test works on contexts of its own, so objects,
 * templates and log lines do not carry over, while the type registry is shared. A scene load
 * replaces what is there; a template is registered first and then instantiated by name.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/type_registry.h"

using namespace roost;
using nlohmann::json;

namespace {

class Spinner : public Component {
  ROOST_COMPONENT(Spinner)
 public:
  // A field the document leaves out keeps its initializer, which is how label stays "spin" in the
  // template test.
  float speed = 90.0f;
  int laps = 1;
  std::string label = "spin";
  vec3 axis{0, 1, 0};
  // A document gives a name here, such as "Barrel", and the load stores a pointer to the object
  // found; a name with no match fails the load.
  GameObject* target = nullptr;
  static void Describe(TypeBuilder<Spinner>& t) {
    t.Field("speed", &Spinner::speed)
        .Field("laps", &Spinner::laps)
        .Field("label", &Spinner::label)
        .Field("axis", &Spinner::axis)
        .Field("target", &Spinner::target);
  }
};
ROOST_COMPONENT_IMPL(Spinner)

struct Registered {
  Registered() { Types().Add<Spinner>(); }
} registered;

// The return constructs the context directly in the caller's variable, so it is neither copied nor
// moved.
Context MakeQuietContext(std::string contentDir = {}) {
  ContextOptions o;
  o.contentDir = std::move(contentDir);
  o.echoLog = false;
  return Context(o);
}

}  // namespace

TEST(Scene, LoadReplacesTheOldSceneExceptSurvivors) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  std::vector<std::string> loaded;
  ctx.sceneLoaded.Add([&](const std::string& n) { loaded.push_back(n); });
  ASSERT_TRUE(
      ctx.scenes().LoadSceneFromJson("First", json::parse(R"({"objects":[{"name":"Old"},{"name":"Keeper"}]})")));
  GameObject* keeper = ctx.Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  ctx.DontDestroyOnLoad(keeper);
  Weak<GameObject> old(ctx.Find("Old"));
  // Lets scene time reach about a second, so that the zero expected after the next load proves a
  // reset.
  ctx.StepSeconds(1.0f);
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Second", json::parse(R"({"objects":[{"name":"New"}]})")));
  EXPECT_FALSE(old);
  // Comparing the pointer shows that the same object lived on, not a rebuilt namesake.
  EXPECT_EQ(ctx.Find("Keeper"), keeper);
  EXPECT_NE(ctx.Find("New"), nullptr);
  EXPECT_EQ(ctx.scenes().activeSceneName(), "Second");
  EXPECT_NEAR(ctx.time().timeSinceLevelLoad(), 0.0, 1e-9);
  EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
}

TEST(Scene, LoadsByNameFromTheContentFolderAndRefusesBadNames) {
  auto dir = std::filesystem::temp_directory_path() / ("roost-scene-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Tiny.json") << R"({ // comments are allowed in authored files
    "objects": [{"name": "Floor", "layer": "Vehicles", "position": [1, 2, 3],
                 "components": [{"type": "Spinner", "speed": 5}]}]})";
  Context ctx = MakeQuietContext(dir.string());
  EXPECT_TRUE(ctx.scenes().LoadScene("Tiny"));
  GameObject* floor = ctx.Find("Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->layer(), layer::Vehicles);
  EXPECT_FLOAT_EQ(floor->GetComponent<Spinner>()->speed, 5.0f);
  EXPECT_EQ(floor->transform().position(), vec3(1, 2, 3));
  // These fail while Tiny is loaded, so the checks after the loop would notice a refusal that had
  // already torn down the scene.
  for (const char* bad : {"Missing", "../Tiny", "/etc/passwd", ""}) EXPECT_FALSE(ctx.scenes().LoadScene(bad)) << bad;
  EXPECT_EQ(ctx.scenes().activeSceneName(), "Tiny");
  EXPECT_NE(ctx.Find("Floor"), nullptr) << "a failed load keeps the current scene";
  std::filesystem::remove_all(dir);
}

TEST(Template, InstantiatedWithOverridesChildrenAndCloneName) {
  Context ctx = MakeQuietContext();
  ctx.templates().Register("Turret", json::parse(R"({
    "tag": "Player",
    "components": [{"type": "Spinner", "speed": 10, "target": "Barrel"}],
    "children": [{"name": "Barrel", "position": [0, 1, 0],
                  "components": [{"type": "Spinner", "label": "barrel"}]}]})"));
  // Layers over Turret: the Spinner entry changes laps on the inherited Spinner instead of adding
  // a second one, and the "set" entry reaches the inherited child by path, so Barrel keeps its
  // label and takes speed 7.
  ctx.templates().Register("BigTurret", json::parse(R"({
    "template": "Turret",
    "scale": [2, 2, 2],
    "components": [{"type": "Spinner", "laps": 3}],
    "set": [{"path": "Barrel", "components": [{"type": "Spinner", "speed": 7}]}]})"));

  ctx.log().SetCapture(true);
  GameObject* t = ctx.Instantiate("BigTurret", {5, 0, 0}, mathf::Euler(0, 90, 0));
  ASSERT_NE(t, nullptr) << (ctx.log().lines().empty() ? "" : ctx.log().lines().back().text);
  EXPECT_EQ(t->name, "BigTurret(Clone)");
  EXPECT_EQ(t->tag, "Player");
  Spinner* s = t->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(s->speed, 10.0f);  // from the base template
  EXPECT_EQ(s->laps, 3);             // the override
  EXPECT_EQ(s->label, "spin");       // the default
  Transform* barrel = t->transform().Find("Barrel");
  ASSERT_NE(barrel, nullptr);
  // The JSON names the target before the children that contain it, yet it must point at this
  // instance's own Barrel.
  EXPECT_EQ(s->target, &barrel->gameObject());
  Spinner* bs = barrel->gameObject().GetComponent<Spinner>();
  EXPECT_EQ(bs->label, "barrel");
  EXPECT_FLOAT_EQ(bs->speed, 7.0f);
  // Barrel sits at (0, 1, 0), on the axis the root turns about, so the 90 degrees do not move it:
  // x stays 5, and y is 1 times the scale of 2.
  EXPECT_NEAR(barrel->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(barrel->position().y, 2.0f, 1e-4f);  // scaled by the root

  EXPECT_EQ(ctx.Instantiate("NoSuchTemplate"), nullptr);
}

TEST(Scene, BadFieldIsALoadErrorNamingFileObjectAndField) {
  struct Case {
    const char* doc;
    std::vector<const char*> mentions;
  };
  // A misspelt key such as "sped" is an error rather than being ignored, and a nested object is
  // named by its path, as in D/E.
  const Case cases[] = {
      {R"({"objects":[{"name":"A","components":[{"type":"Spinner","speed":"fast"}]}]})",
       {"level.json", "'A'", "speed", "string"}},
      {R"({"objects":[{"name":"B","components":[{"type":"Spinner","sped":1}]}]})", {"level.json", "'B'", "sped"}},
      {R"({"objects":[{"name":"C","components":[{"type":"Spinnr"}]}]})", {"level.json", "'C'", "Spinnr"}},
      {R"({"objects":[{"name":"D","children":[{"name":"E","components":[{"type":"Spinner","target":"Nowhere"}]}]}]})",
       {"level.json", "D/E", "target", "Nowhere"}},
      {R"({"objects":[{"name":"F","position":[1,2]}]})", {"level.json", "'F'", "position"}},
      {R"({"objects":[{"name":"G","layer":"NoSuchLayer"}]})", {"level.json", "'G'", "layer"}},
      {R"({"objects":[{"name":"H","template":"Missing"}]})", {"level.json", "Missing"}},
  };
  for (const Case& c : cases) {
    Context ctx = MakeQuietContext();
    ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Good", json::parse(R"({"objects":[{"name":"Stay"}]})")));
    // The document is already parsed, so the third argument supplies the file name the error has
    // to quote.
    EXPECT_FALSE(ctx.scenes().LoadSceneFromJson("Bad", json::parse(c.doc), "level.json")) << c.doc;
    const std::string& err = ctx.scenes().lastError();
    for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "error '" << err << "' lacks " << m;
    EXPECT_NE(ctx.Find("Stay"), nullptr) << "the current scene survives a broken load";
    EXPECT_EQ(ctx.allObjects().size(), 1u) << "nothing half-built is left behind: " << c.doc;
  }
}

TEST(Scene, ComponentLookupsAcrossTheHierarchyIncludeInactive) {
  Context ctx = MakeQuietContext();
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("S", json::parse(R"({"objects":[
    {"name":"Root","children":[{"name":"Off","active":false,
      "components":[{"type":"Spinner"}]}]}]})")));
  GameObject* root = ctx.Find("Root");
  EXPECT_EQ(root->GetComponentInChildren<Spinner>(), nullptr);
  Spinner* s = root->GetComponentInChildren<Spinner>(true);
  ASSERT_NE(s, nullptr);
  // The upward search begins at the object itself and finds the Spinner although Off is inactive.
  EXPECT_EQ(s->gameObject().GetComponentInParent<Spinner>(), s);
  EXPECT_EQ(ctx.FindObjectsOfType<Spinner>(true).size(), 1u);
  EXPECT_TRUE(ctx.FindObjectsOfType<Spinner>().empty());
  EXPECT_STREQ(s->TypeName(), "Spinner");
  EXPECT_EQ(root->transform().Find("Off")->gameObject().GetComponentByTypeName("Spinner"), s);
}

TEST(Template, PrototypesAreReadableWithoutJoiningTheWorld) {
  Context ctx = MakeQuietContext();
  ctx.templates().Register("Rooster", json::parse(R"({"components":[{"type":"Spinner","label":"rooster"}]})"));
  // TemplateRef is given just a name; the scope makes ctx the context that name is looked up in,
  // so it has to last as long as ref is used.
  ContextScope scope(ctx);
  TemplateRef ref{"Rooster"};
  Spinner* s = ref.Get<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->label, "rooster");
  EXPECT_EQ(ref.prototype(), ctx.templates().Prototype("Rooster")) << "built once";
  EXPECT_FALSE(ref.prototype()->activeInHierarchy());
  EXPECT_TRUE(ctx.FindObjectsOfType<Spinner>(true).empty()) << "no search finds a prototype";
  EXPECT_EQ(TemplateRef{"Nope"}.prototype(), nullptr);
  // Running frames must not bring the prototype into the world either, hence the steps before the
  // count.
  ctx.StepFrames(2);
  EXPECT_TRUE(ctx.allObjects().empty());
}
