/*
 * Tests the engine's basic services: separate contexts, events, math helpers, object pools and
 * tweens. Anything that needs a clock, a log, random numbers or objects gets it from a Context the
 * test owns, so tests do not disturb each other, and time passes there as the test steps it. Event
 * and mathf are used without a context. Many checks build on the steps before them, such as
 * running callback counts and pool sizes, so the order within a test matters.
 */
#include "platform/engine/context.h"

#include <gtest/gtest.h>

#include "platform/engine/pool.h"
#include "platform/engine/template_library.h"
#include "platform/engine/tween.h"
#include "platform/engine/type_registry.h"

using namespace roost;

namespace {

// A per-context value, standing in for a game's static instance.
struct Scoreboard {
  // Starts at 0, which is what a context that has not touched its own copy must report.
  int kills = 0;
};

}  // namespace

TEST(Context, TwoContextsInOneProcessShareNothing) {
  ContextOptions o;
  o.echoLog = false;
  Context a(o), b(o);
  a.Get<Scoreboard>().kills = 5;
  EXPECT_EQ(b.Get<Scoreboard>().kills, 0);
  EXPECT_NE(&a.Get<Scoreboard>(), &b.Get<Scoreboard>());

  a.CreateObject("OnlyInA");
  EXPECT_NE(a.Find("OnlyInA"), nullptr);
  EXPECT_EQ(b.Find("OnlyInA"), nullptr);

  a.log().SetCapture(true);
  // Both logs capture, so the line missing from b below cannot be put down to capturing being
  // switched off.
  b.log().SetCapture(true);
  a.log().Info("hello from a");
  EXPECT_TRUE(a.log().Contains("hello from a"));
  EXPECT_FALSE(b.log().Contains("hello from a"));

  // Same seed, same numbers, independently of the other context's draws.
  for (int i = 0; i < 10; ++i) a.random().Range(0, 100);
  Context c(o);
  b.random().Seed(42);
  c.random().Seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.random().Range(0, 1000), c.random().Range(0, 1000));

  // Each context steps on its own clock and is current while it steps.
  a.StepFrames(10);
  EXPECT_EQ(a.time().frameCount, 10);
  EXPECT_EQ(b.time().frameCount, 0);
  // Once StepFrames has returned, the context is no longer current; outside a step it takes a
  // ContextScope to make one so.
  EXPECT_EQ(Context::CurrentOrNull(), nullptr);
  {
    ContextScope scope(b);
    EXPECT_EQ(&Context::Current(), &b);
  }
}

TEST(Event, HandlersMayChangeTheListWhileItIsRaised) {
  Event<int> ev;
  std::vector<std::string> calls;
  int second = 0;
  // The handler captures second by reference because its id is assigned only after the next Add; a
  // copy would hold 0.
  int first = ev.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.Remove(second);                                                     // removed before its turn: not called
    ev.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // from the next raise on
  });
  second = ev.Add([&](int) { calls.push_back("second"); });
  // This raise reaches just the first handler: it removes the second, and the one it adds has to
  // wait. After first is removed too, raising 2 reaches the late handler alone.
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  ev.Remove(first);
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"late 2"}));
  EXPECT_EQ(ev.count(), 1u);

  Event<> self;
  int id = 0, runs = 0;
  // The id is known only when Add returns, so the lambda reads it by reference at the time of the
  // call.
  id = self.Add([&] {
    ++runs;
    self.Remove(id);  // a handler removing itself mid-call stays safe
  });
  self.Raise();
  self.Raise();
  EXPECT_EQ(runs, 1);
}

TEST(Mathf, TheHelpersTheGameUses) {
  // Round half to even, truncation toward zero.
  const std::pair<float, int> rounds[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},  {-0.5f, 0},
                                          {-1.5f, -2}, {2.6f, 3}, {-2.4f, -2}};
  for (auto [v, want] : rounds) EXPECT_EQ(mathf::RoundToInt(v), want) << v;
  EXPECT_EQ(mathf::TruncToInt(-2.7f), -2);
  EXPECT_EQ(mathf::TruncToInt(2.7f), 2);

  // Shortest signed angle difference.
  const std::tuple<float, float, float> angles[] = {
      {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {720, 1, 1}};
  // The result is b - a with whole turns taken out: 350 to 10 is 20 across zero, not -340, and 720
  // to 1 is 1. An exact half turn comes out as +180.
  for (auto [a, b, want] : angles) EXPECT_NEAR(mathf::DeltaAngle(a, b), want, 1e-4f) << a << " " << b;

  // Rotate toward: capped by the maximum angle, exact when close.
  const quat from = mathf::kIdentity, to = mathf::Euler(0, 90, 0);
  // The two rotations are 90 degrees apart, so a limit of 30 stops a third of the way, while a
  // limit of 120 lands on the target and does not overshoot.
  EXPECT_NEAR(mathf::Angle(from, mathf::RotateTowards(from, to, 30.0f)), 30.0f, 0.05f);
  EXPECT_NEAR(mathf::Angle(to, mathf::RotateTowards(from, to, 120.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(mathf::Angle(from, mathf::Slerp(from, to, 0.5f)), 45.0f, 0.05f);

  // Smooth damping reaches the target without overshoot.
  float v = 0, vel = 0;
  // Each damped value needs a velocity of its own that lives across the calls, since SmoothDamp
  // reads and updates it on every step.
  vec3 p(0), pvel(0);
  for (int i = 0; i < 200; ++i) {
    v = mathf::SmoothDamp(v, 10.0f, vel, 0.3f, 1.0f / 60);
    p = mathf::SmoothDamp(p, vec3(1, 2, 3), pvel, 0.3f, 1.0f / 60);
    EXPECT_LE(v, 10.0f + 1e-3f);
  }
  EXPECT_NEAR(v, 10.0f, 0.01f);
  EXPECT_NEAR(p.z, 3.0f, 0.01f);

  // 2-D smooth noise stays in 0..1 and is continuous.
  float prev = mathf::PerlinNoise(0.0f, 0.3f);
  // Samples from 0.01 to 19.99 in steps of 0.01, so a jump at a whole number, where noise cells
  // meet, would show as a large difference.
  for (int i = 1; i < 2000; ++i) {
    float n = mathf::PerlinNoise(i * 0.01f, 0.3f);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
    EXPECT_LT(std::abs(n - prev), 0.1f);
    prev = n;
  }
}

TEST(Pool, TakesReturnsAndGrows) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.templates().Register("Bullet", nlohmann::json::parse(R"({"tag":"Projectile"})"));
  GameObject* holder = ctx.CreateObject("Pool");
  ObjectPool pool(ctx, "Bullet", &holder->transform());
  pool.Prewarm(2);
  EXPECT_EQ(pool.idleCount(), 2);
  GameObject* a = pool.Take({1, 2, 3}, mathf::kIdentity);
  GameObject* b = pool.Take({0, 0, 0}, mathf::kIdentity);
  // Both prewarmed copies are out, so the pool has to make a third.
  GameObject* c = pool.Take({0, 0, 0}, mathf::kIdentity);  // grows
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform().position(), vec3(1, 2, 3));
  EXPECT_EQ(pool.totalCount(), 3);
  EXPECT_EQ(a->name, "Bullet(Clone)");
  pool.Return(a);
  // Counting it twice would put one object on the idle list two times, and two later callers would
  // share it.
  pool.Return(a);  // a second return is ignored
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.idleCount(), 1);
  GameObject* stranger = ctx.CreateObject("stranger");
  pool.Return(stranger);
  EXPECT_TRUE(stranger->activeSelf()) << "objects of other pools are left alone";
  ctx.Destroy(b);
  pool.Return(b);  // destroyed: ignored
  // Of the three copies, a is the idle one, b is destroyed and c is still out, so this Take must
  // hand back a.
  EXPECT_EQ(pool.Take({0, 0, 0}, mathf::kIdentity), a) << "an idle copy is reused";

  ObjectPool broken(ctx, "Missing");
  EXPECT_EQ(broken.Take({0, 0, 0}, mathf::kIdentity), nullptr);
}

TEST(Tween, MovesScalesAndFadesThenCallsBack) {
  Context ctx;
  GameObject* g = ctx.CreateObject("box");
  int done = 0;
  // These options are shared by the tweens below, so done counts completions over the whole test.
  TweenOptions opt;
  opt.onComplete = [&] { ++done; };
  TweenId move = ctx.tweens().Move(g, {10, 0, 0}, 1.0f, opt);
  ctx.StepSeconds(0.5f, 0.05f);
  EXPECT_NEAR(g->transform().position().x, 5.0f, 0.01f);
  EXPECT_TRUE(ctx.tweens().IsRunning(move));
  // Now 1.1 s in, past the one-second duration: the end position must be hit exactly, with no
  // rounding left over from the steps.
  ctx.StepSeconds(0.6f, 0.05f);
  EXPECT_EQ(g->transform().position(), vec3(10, 0, 0));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ctx.tweens().IsRunning(move));

  float alpha = 1.0f;
  TweenId fade = ctx.tweens().Float(
      g, 1.0f, 0.0f, 2.0f, [&](float a) { alpha = a; }, opt);
  ctx.StepSeconds(0.5f, 0.05f);
  // The fade is a quarter through, at about 0.75, when it is finished early; the setter must still
  // receive the exact end value.
  ctx.tweens().Finish(fade);  // jumps to the end and calls back
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_EQ(done, 2);

  TweenId scale = ctx.tweens().Scale(g, {3, 3, 3}, 1.0f, opt);
  ctx.StepSeconds(0.5f, 0.05f);
  ctx.tweens().Cancel(scale);  // stays where it is, no callback
  // Taken after the cancel, then compared a second later to show that nothing moves the scale any
  // more.
  const vec3 mid = g->transform().localScale();
  ctx.StepSeconds(1.0f, 0.05f);
  EXPECT_EQ(g->transform().localScale(), mid);
  EXPECT_EQ(done, 2);

  // A tween ends with its object.
  ctx.tweens().Move(g, {0, 0, 0}, 1.0f, opt);
  // Destroyed before the move has had a step. The tween must go away without completing, so done
  // stays at 2.
  ctx.Destroy(g);
  ctx.StepSeconds(1.5f, 0.05f);
  EXPECT_EQ(ctx.tweens().count(), 0u);
  EXPECT_EQ(done, 2);
}
