#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"

using namespace roost;

namespace {

// Writes each life-cycle call to a shared journal.
class Recorder : public Component {
  ROOST_COMPONENT(Recorder)
 public:
  std::vector<std::string>* journal = nullptr;
  std::string id = "r";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(id + "." + what);
  }
};
ROOST_COMPONENT_IMPL(Recorder)

class Killer : public Component {
  ROOST_COMPONENT(Killer)
 public:
  GameObject* target = nullptr;
  void Update() override {
    if (target) context().Destroy(target);
    target = nullptr;
  }
};
ROOST_COMPONENT_IMPL(Killer)

std::vector<std::string> Take(std::vector<std::string>& j) { return std::exchange(j, {}); }

}  // namespace

TEST(LifeCycle, CallsComeInTheUsualOrder) {
  std::vector<std::string> j;  // outlives the context: OnDestroy still writes
  Context ctx;
  GameObject* g = ctx.CreateObject("obj");
  Recorder* r = g->AddComponent<Recorder>();
  // Awake and OnEnable come at once; the journal was attached after Awake,
  // so attach before adding on a fresh object instead.
  GameObject* g2 = ctx.CreateObject("obj2");
  g2->SetActive(false);
  Recorder* r2 = g2->AddComponent<Recorder>();
  r2->journal = &j;
  r2->id = "b";
  EXPECT_TRUE(j.empty()) << "an inactive object's components are not awoken";
  g2->SetActive(true);
  EXPECT_EQ(Take(j), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));

  r->journal = &j;
  ctx.Step(0.02f);  // exactly one fixed step
  EXPECT_EQ(Take(j), (std::vector<std::string>{"r.Start", "b.Start", "r.FixedUpdate", "b.FixedUpdate", "r.Update",
                                               "b.Update", "r.LateUpdate", "b.LateUpdate"}));

  r->SetEnabled(false);
  EXPECT_EQ(Take(j), (std::vector<std::string>{"r.OnDisable"}));
  ctx.Step(0.02f);
  EXPECT_EQ(Take(j), (std::vector<std::string>{"b.FixedUpdate", "b.Update", "b.LateUpdate"}));
  r->SetEnabled(true);
  EXPECT_EQ(Take(j), (std::vector<std::string>{"r.OnEnable"}));

  // Outside a frame there is no frame end to wait for.
  Weak<GameObject> w2(g2);
  ctx.Destroy(g2);
  EXPECT_FALSE(w2) << "outside a frame destroy happens at once";
}

TEST(LifeCycle, DestroyInsideAFrameWaitsForTheEndOfTheFrame) {
  std::vector<std::string> j;  // outlives the context: OnDestroy still writes
  Context ctx;
  GameObject* victim = ctx.CreateObject("victim");
  Recorder* r = victim->AddComponent<Recorder>();
  r->journal = &j;
  Weak<GameObject> weak(victim);

  ctx.CreateObject("killer")->AddComponent<Killer>()->target = victim;
  ctx.Step(1.0f / 60);
  EXPECT_EQ(Take(j), (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(weak);
}

TEST(LifeCycle, SlowFramesRunSeveralFixedStepsUpToTheCap) {
  std::vector<std::string> j;  // outlives the context: OnDestroy still writes
  Context ctx;
  ctx.CreateObject("r")->AddComponent<Recorder>()->journal = &j;
  auto count = [&] { return std::count(j.begin(), j.end(), "r.FixedUpdate"); };
  ctx.Step(0.05f);  // 2 steps, 0.01 s carried over
  EXPECT_EQ(count(), 2);
  j.clear();
  ctx.Step(0.01f);  // the carried 0.01 s completes a third
  EXPECT_EQ(count(), 1);
  j.clear();
  ctx.Step(1.0f);  // a stall: capped, not a spiral
  EXPECT_LE(count(), ctx.time().maxFixedStepsPerFrame);
  EXPECT_GE(count(), 1);
}

TEST(LifeCycle, DelayedDestroyAndTimeSinceSceneLoad) {
  Context ctx;
  GameObject* g = ctx.CreateObject("later");
  Weak<GameObject> weak(g);
  ctx.Destroy(g, 0.5f);
  ctx.StepSeconds(0.4f);
  EXPECT_TRUE(weak);
  ctx.StepSeconds(0.2f);
  EXPECT_FALSE(weak);
  EXPECT_NEAR(ctx.time().timeSinceLevelLoad(), 0.6, 0.02);
  ctx.time().timeScale = 0.5f;
  const double before = ctx.time().time;
  ctx.StepSeconds(1.0f);
  EXPECT_NEAR(ctx.time().time - before, 0.5, 0.02);
  EXPECT_GT(ctx.time().frameCount, 60);
}

namespace {
class SelfDestructor : public Component {
  ROOST_COMPONENT(SelfDestructor)
 public:
  void Awake() override { context().Destroy(&gameObject()); }
};
ROOST_COMPONENT_IMPL(SelfDestructor)
}  // namespace

TEST(LifeCycle, AnObjectMayDestroyItselfWhileWaking) {
  std::vector<std::string> j;
  Context ctx;
  GameObject* g = ctx.CreateObject("dup");
  g->SetActive(false);
  g->AddComponent<SelfDestructor>();
  Recorder* r = g->AddComponent<Recorder>();
  r->journal = &j;
  Weak<GameObject> weak(g);
  g->SetActive(true);  // wakes both: the first destroys the object mid-loop
  EXPECT_FALSE(weak);
  EXPECT_TRUE(ctx.allObjects().empty());
}

namespace {
// Destroys its target (or its own object) when it is destroyed itself.
class TakeAlong : public Component {
  ROOST_COMPONENT(TakeAlong)
 public:
  Weak<GameObject> target;  // null: its own object
  bool own = true;
  void OnDestroy() override {
    GameObject* g = own ? &gameObject() : target.get();
    if (g) context().Destroy(g);
  }
};
ROOST_COMPONENT_IMPL(TakeAlong)

// Destroys its targets in order during its first update.
class MultiKiller : public Component {
  ROOST_COMPONENT(MultiKiller)
 public:
  std::vector<GameObject*> targets;
  void Update() override {
    for (GameObject* g : std::exchange(targets, {})) context().Destroy(g);
  }
};
ROOST_COMPONENT_IMPL(MultiKiller)

// A parent with three children, each journalling as its name.
GameObject* Family(Context& ctx, std::vector<std::string>& j) {
  GameObject* parent = ctx.CreateObject("parent");
  for (const char* id : {"parent", "a", "b", "c"}) {
    GameObject* g = std::string(id) == "parent" ? parent : ctx.CreateObject(id, &parent->transform());
    Recorder* r = g->AddComponent<Recorder>();
    r->journal = &j;
    r->id = id;
  }
  return parent;
}

long Goodbyes(const std::vector<std::string>& j, const std::string& id) {
  return std::count(j.begin(), j.end(), id + ".OnDestroy");
}
}  // namespace

// Each of these queues one object more than once; the first destroy frees it,
// so the rest must find nothing there rather than read freed memory (the
// sanitizer build shows the read; every build checks each goodbye comes once).
TEST(LifeCycle, AnObjectQueuedSeveralTimesIsDestroyedOnce) {
  struct Case {
    const char* what;
    std::vector<const char*> order;  // destroyed in this order in one frame
    size_t left;                     // objects after the frame, the killer's included
  };
  const Case cases[] = {
      {"the same object twice", {"a", "a"}, 4},
      {"a child, then its parent", {"a", "parent"}, 1},
      {"a parent, then its child", {"parent", "b"}, 1},
      {"the whole family twice", {"parent", "c", "parent", "a"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> j;
    Context ctx;
    GameObject* parent = Family(ctx, j);
    MultiKiller* k = ctx.CreateObject("killer")->AddComponent<MultiKiller>();
    for (const char* id : c.order)
      k->targets.push_back(std::string(id) == "parent" ? parent : ctx.Find(std::string("parent/") + id));
    ctx.Step(1.0f / 60);
    for (const char* id : c.order) EXPECT_EQ(Goodbyes(j, id), 1) << c.what << ": " << id;
    EXPECT_EQ(ctx.allObjects().size(), c.left) << c.what;
  }

  // A duplicate manager: each of its one-of-a-kind components destroys the
  // object as it wakes.
  std::vector<std::string> j;
  Context ctx;
  GameObject* dup = ctx.CreateObject("managers");
  dup->SetActive(false);
  for (int i = 0; i < 3; ++i) dup->AddComponent<SelfDestructor>();
  Recorder* r = dup->AddComponent<Recorder>();
  r->journal = &j;
  dup->SetActive(true);
  EXPECT_EQ(Goodbyes(j, "r"), 1);
  EXPECT_TRUE(ctx.allObjects().empty());
}

TEST(LifeCycle, DestroyBetweenFramesTakesTheWholeSubtreeOnce) {
  {
    std::vector<std::string> j;
    Context ctx;
    GameObject* parent = Family(ctx, j);
    ctx.Destroy(parent);
    for (const char* id : {"parent", "a", "b", "c"}) EXPECT_EQ(Goodbyes(j, id), 1) << id;
    EXPECT_TRUE(ctx.allObjects().empty());
  }
  {
    // Goodbyes that destroy more: a sibling in the same subtree, another
    // root, and a component's own object while the component goes.
    std::vector<std::string> j;
    Context ctx;
    GameObject* parent = Family(ctx, j);
    GameObject* other = ctx.CreateObject("other");
    auto takeAlong = [](GameObject* on, GameObject* target) {
      TakeAlong* t = on->AddComponent<TakeAlong>();
      t->target = target;
      t->own = false;
    };
    takeAlong(ctx.Find("parent/a"), ctx.Find("parent/b"));
    takeAlong(ctx.Find("parent/c"), other);
    ctx.Destroy(parent);
    for (const char* id : {"parent", "a", "b", "c"}) EXPECT_EQ(Goodbyes(j, id), 1) << id;
    EXPECT_TRUE(ctx.allObjects().empty()) << "the other root went along";

    GameObject* lone = ctx.CreateObject("lone");
    TakeAlong* t = lone->AddComponent<TakeAlong>();
    Weak<GameObject> weak(lone);
    ctx.Destroy(t);
    EXPECT_FALSE(weak) << "the component took its object along";

    // Leaving a scene, then the end of the game: one root's goodbye destroys
    // another root still to go (a camera its pivots).
    GameObject* camera = ctx.CreateObject("camera");
    takeAlong(camera, ctx.CreateObject("pivots"));
    ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Next", nlohmann::json::parse(R"({"objects":[]})")));
    EXPECT_TRUE(ctx.allObjects().empty());
    GameObject* pivots = ctx.CreateObject("pivots");
    takeAlong(ctx.CreateObject("camera"), pivots);
  }
}
