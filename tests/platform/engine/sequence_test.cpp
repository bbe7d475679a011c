/*
 * Drives sequences and delayed calls by name, stepping a context by hand and comparing counters
 * and journals on a Ticker. Both kinds of work belong to the component that started them, so they
 * must end with it. Expected counts follow from the step sizes and delays, so changing one means
 * working out the others again.
 */
#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/invoke.h"
#include "platform/engine/sequence_runner.h"
#include "platform/engine/type_registry.h"

using namespace roost;

namespace {

class Ticker : public Component {
  ROOST_COMPONENT(Ticker)
 public:
  int ticks = 0;
  int pings = 0;
  std::vector<std::string> steps;
  void Tick() { ++ticks; }
  void Ping() { ++pings; }
  // Invoke finds methods by these strings; a name not listed is refused, as NoSuchMethod is below.
  static void Describe(TypeBuilder<Ticker>& t) { t.Method("Tick", &Ticker::Tick).Method("Ping", &Ticker::Ping); }

  // The flag is read through its pointer whenever the condition is checked, so it must live until
  // the sequence is past that wait.
  Sequence Walk(bool* flag) {
    steps.push_back("begin");
    co_await WaitSeconds{0.5f};
    steps.push_back("half-second");
    co_await NextFrame{};
    steps.push_back("frame");
    co_await WaitUntil{[flag] { return *flag; }};
    steps.push_back("flag");
    co_await WaitEndOfFrame{};
    steps.push_back("end-of-frame");
  }
  Sequence Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};
ROOST_COMPONENT_IMPL(Ticker)

}  // namespace

TEST(Sequence, WaitsForTimeFramesAndConditions) {
  Context ctx;
  Ticker* t = ctx.CreateObject("t")->AddComponent<Ticker>();
  bool flag = false;
  t->StartSequence(t->Walk(&flag));
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"})) << "a sequence runs up to its first wait at once";
  // Nine steps of 0.05 stay short of the 0.5 s wait; the tenth, below, reaches it.
  ctx.StepSeconds(0.45f, 0.05f);
  EXPECT_EQ(t->steps.size(), 1u);
  ctx.Step(0.05f);
  EXPECT_EQ(t->steps.back(), "half-second");
  ctx.Step(0.05f);
  EXPECT_EQ(t->steps.back(), "frame");
  ctx.StepFrames(5);
  EXPECT_EQ(t->steps.back(), "frame");
  flag = true;
  // One step adds two entries: the flag is seen, and the end of that same frame follows.
  ctx.Step(0.05f);
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "half-second", "frame", "flag", "end-of-frame"}));
}

TEST(Sequence, EndsWithItsObjectOrItsHandle) {
  Context ctx;
  GameObject* g = ctx.CreateObject("t");
  Ticker* t = g->AddComponent<Ticker>();
  t->StartSequence(t->Forever());
  ctx.StepFrames(3);
  // One tick at the start, before the first wait, plus one for each of the three frames.
  EXPECT_EQ(t->ticks, 4);
  const size_t running = ctx.sequences().count();
  EXPECT_GE(running, 1u);
  ctx.Destroy(g);
  ctx.StepFrames(3);
  EXPECT_EQ(ctx.sequences().count(), running - 1) << "the sequence ended with its object";

  Ticker* u = ctx.CreateObject("u")->AddComponent<Ticker>();
  SequenceHandle h = u->StartSequence(u->Forever());
  ctx.StepFrames(2);
  u->StopSequence(h);
  // Read after the stop, so a later resume would show as a higher count.
  const int at = u->ticks;
  ctx.StepFrames(3);
  EXPECT_EQ(u->ticks, at);

  // Deactivating the object stops its sequences as well.
  u->StartSequence(u->Forever());
  u->gameObject().SetActive(false);
  const int off = u->ticks;
  ctx.StepFrames(3);
  EXPECT_EQ(u->ticks, off);
}

TEST(Invoke, OnceRepeatingCancelledAndScheduledAgainByName) {
  Context ctx;
  Ticker* t = ctx.CreateObject("t")->AddComponent<Ticker>();
  t->Invoke("Tick", 0.5f);
  t->InvokeRepeating("Ping", 0.1f, 0.2f);
  EXPECT_TRUE(t->IsInvoking("Tick"));
  ctx.StepSeconds(0.4f, 0.02f);
  EXPECT_EQ(t->ticks, 0);
  // Now 0.6 s in all: Tick was due at 0.5, and a fourth Ping would come at 0.7.
  ctx.StepSeconds(0.2f, 0.02f);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_FALSE(t->IsInvoking("Tick"));
  EXPECT_EQ(t->pings, 3);  // 0.1, 0.3, 0.5

  t->CancelInvoke("Ping");
  ctx.StepSeconds(1.0f, 0.02f);
  EXPECT_EQ(t->pings, 3);
  EXPECT_FALSE(t->IsInvoking());

  // Scheduling again after a cancel starts the delay afresh.
  t->Invoke("Tick", 0.3f);
  ctx.StepSeconds(0.2f, 0.02f);
  t->CancelInvoke("Tick");
  t->Invoke("Tick", 0.3f);
  // This is 0.4 s after the first of these two calls: the cancelled one would have fired at 0.3,
  // and the new one has 0.1 s left.
  ctx.StepSeconds(0.2f, 0.02f);
  EXPECT_EQ(t->ticks, 1);
  ctx.StepSeconds(0.12f, 0.02f);
  EXPECT_EQ(t->ticks, 2);

  // An unknown name is refused with a log line, nothing scheduled.
  ctx.log().SetCapture(true);
  ctx.log().SetEcho(false);
  t->Invoke("NoSuchMethod", 0.1f);
  EXPECT_FALSE(t->IsInvoking("NoSuchMethod"));
  EXPECT_TRUE(ctx.log().Contains("NoSuchMethod"));

  // Destroying the component drops its calls.
  t->InvokeRepeating("Ping", 0.0f, 0.1f);
  ctx.Destroy(t);
  ctx.StepSeconds(0.5f);
  EXPECT_EQ(ctx.invokes().count(), 0u);
}
