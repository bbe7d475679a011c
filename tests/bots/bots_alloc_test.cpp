// A bot's brain allocates nothing frame by frame, roaming or fighting: every
// operator new of this program is counted while the brains' updates run.
// Frames where a bot uses a control that makes a remote call (a press of the
// trigger, a jump, a reload...) are left out: those calls are the peers'
// messages, made as a player's own presses make them.

#include <array>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "bots_fixture.h"
#include "platform/physics/physics.h"
#include "support/alloc_counter.h"

using namespace roost;
using namespace roost::test;

namespace {

constexpr float kStep = 1.0f / 30;

struct Count {
  long allocations = 0;  // on frames without a remote call
  int calls = 0;
};

// Steps the game with the brains' updates run here, counting what they allocate.
Count CountBrainAllocations(Game& g, const std::vector<BotBrain*>& brains, int frames) {
  Count n;
  for (int i = 0; i < frames; ++i) {
    g.ctx->Step(kStep);
    for (BotBrain* b : brains) {
      const int calls = b->controlCalls();
      gAllocations = 0;
      gCounting = true;
      b->Update();
      gCounting = false;
      if (b->controlCalls() == calls)
        n.allocations += gAllocations.load();
      else
        n.calls += b->controlCalls() - calls;
    }
  }
  return n;
}

}  // namespace

TEST(BotsAllocations, ABrainAllocatesNothingFrameByFrameRoamingOrFighting) {
  for (int bots : {1, 2}) {
    SCOPED_TRACE(bots == 1 ? "roaming" : "fighting");
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Plains", 0));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();
    std::vector<CharacterMotor*> made;
    std::vector<BotBrain*> brains;
    for (int i = 0; i < bots; ++i) made.push_back(BotManager::instance()->CreateBot(TeamID::None, BotLevel::Normal));
    g.ctx->StepSeconds(0.5f, kStep);
    for (size_t i = 0; i < made.size(); ++i) {
      ASSERT_NE(made[i], nullptr);
      made[i]->PlaceAt(vec3(i == 0 ? -8.0f : 8.0f, 0.2f, 0), mathf::Euler(0, i == 0 ? 90.0f : -90.0f, 0));
      BotBrain* b = made[i]->gameObject().GetComponent<BotBrain>();
      b->SetEnabled(false);
      brains.push_back(b);
    }
    // The buffers grow to their size first (the physics queries' shared one to the whole map).
    CountBrainAllocations(g, brains, 90);
    std::array<Collider*, 4> few{};
    physics::OverlapSphereNonAlloc(vec3(0.0f), 1000.0f, std::span<Collider*>(few), ~0, QueryTriggers::Collide);
    if (const char* t = std::getenv("ROOST_TRACE_ALLOCS")) gTraces = std::atoi(t);
    const Count n = CountBrainAllocations(g, brains, 600);
    gTraces = 0;
    EXPECT_EQ(n.allocations, 0);
    if (bots == 2) { EXPECT_GT(n.calls, 10) << "they fought"; }
  }
}
