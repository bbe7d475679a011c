// How a creature steps: ledges, walls, waypoints, stuck checks and falls, on
// small yards with no match running.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "npc/npc_steering.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "npc_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/transform.h"

using namespace roost;
using namespace roost::test;

namespace {

// Checks how a creature steps by setting its target or calling its steering directly, then
// watching it frame by frame. Walk advances the yard and calls back after every frame, so tests
// can record the lowest point, the closest approach or a change that lasts only a moment. Most
// results are therefore gathered during the walk and judged at the end. Targets, timers and strike
// counts live in the creature and its steering, and they are read or overwritten between frames.
float FlatDist(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }

// Steps the yard frame by frame for `seconds`, calling `each` after every frame.
void Walk(Yard& y, float seconds, const std::function<void()>& each) {
  // The count is cut to whole frames at 60 a second, so 8 seconds make 480 steps.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    y.ctx.Step(1.0f / 60);
    ContextScope s(y.ctx);
    each();
  }
}

}  // namespace

TEST(Steering, ClockwiseIsPositiveSeenFromAbove) {
  // Turning +z by 90 degrees must give +x; the opposite sign would give -x and mirror every left
  // and right choice.
  const vec3 r = NpcYaw(vec3(0, 0, 1), 90.0f);
  EXPECT_NEAR(r.x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.z, 0.0f, 1e-5f);
}

TEST(Steering, ACreatureWalksDownASmallStepButStopsAtAHighLedge) {
  struct Case {
    float platform;  // height of the platform it starts on
    bool leaves;
  };
  for (const Case c : {Case{4.0f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.platform);
    Yard y;
    y.Floor(-40, 40, -40, 40, 0.0f);
    // Centred at half its height, the box has its top exactly at c.platform, and its edge is at z
    // = 10.
    y.Box({0, c.platform / 2, 0}, {20, c.platform, 20});
    auto* pig = y.Creature({0, c.platform, 6}, {0, c.platform + 1, 0});
    ASSERT_TRUE(pig);
    y.Seconds(0.1f);
    ContextScope s(y.ctx);
    // The target at z = 18 lies beyond the edge, so the creature must not be held to its spawn
    // area, or it might never come to the drop.
    pig->limitWanderToSpawn = false;
    pig->targetPos = vec3(0, 0, 18);
    pig->hasTarget = true;
    pig->steering.ClearPath();
    // Keeping the minimum also catches a fall that a rescue has undone by the end of the walk.
    float lowest = 100.0f;
    Walk(y, 8.0f, [&] { lowest = std::min(lowest, pig->transform().position().y); });
    if (c.leaves)
      EXPECT_LT(lowest, 0.3f) << "a drop within its allowance is walked";
    else
      EXPECT_GT(lowest, c.platform - 0.3f) << "it never steps off a drop higher than it may take";
  }
}

TEST(Steering, AWallIsPassedByTheWaypointsOfAGridSearch) {
  Yard y;
  y.Floor(-40, 40, -40, 40);
  y.Box({0, 1.5f, 0}, {12, 3, 1.25f});
  auto* pig = y.Creature({0, 0, -4});
  ASSERT_TRUE(pig);
  y.Seconds(0.1f);
  ContextScope s(y.ctx);
  const vec3 goal(0, 0, 5);
  pig->targetPos = goal;
  pig->hasTarget = true;
  // A rebuild due at once lets the search start on the first frame and not after a leftover wait.
  pig->steering.nextNavPathRebuildTime = 0.0;
  bool sawPath = false;
  float nearest = 100.0f;
  Walk(y, 12.0f, [&] {
    // A path can be used up before the walk ends, so having seen one is remembered.
    sawPath = sawPath || pig->steering.pathActive();
    if (pig->targetPos == goal)
      nearest = std::min(nearest, FlatDist(pig->transform().position(), goal));
    else
      pig->targetPos = goal, pig->hasTarget = true;  // keep the one goal
  });
  EXPECT_TRUE(sawPath);
  EXPECT_GT(pig->steering.pathSearches, 0);
  EXPECT_LE(nearest, pig->reachDistance + 0.2f);
}

TEST(Steering, OneGridSearchPerFrameForAllCreatures) {
  Yard y;
  y.Floor(-40, 40, -40, 40);
  auto* a = y.Creature({-5, 0, 0});
  auto* b = y.Creature({5, 0, 0});
  y.Seconds(0.1f);
  ContextScope s(y.ctx);
  // Searches made while the creatures settled are already in these counters, so the checks below
  // use differences.
  const int sa = a->steering.pathSearches, sb = b->steering.pathSearches;
  a->steering.RebuildPathIfNeeded({-5, 0, 12}, nullptr, true);
  b->steering.RebuildPathIfNeeded({5, 0, 12}, nullptr, true);
  EXPECT_EQ(a->steering.pathSearches, sa + 1);
  EXPECT_EQ(b->steering.pathSearches, sb) << "over the frame's budget";
  const double now = y.ctx.time().time;
  // The refused creature is put off by at least 0.35 seconds; the small allowance is for rounding
  // in the sum.
  EXPECT_GE(b->steering.nextNavPathRebuildTime, now + 0.35 - 1e-6);
  y.ctx.Step(1.0f / 60);
  // Only about 0.017 of those 0.35 seconds have passed, so this search happens because it is
  // forced and the new frame has a fresh budget.
  b->steering.RebuildPathIfNeeded({5, 0, 12}, nullptr, true);
  EXPECT_EQ(b->steering.pathSearches, sb + 1) << "a forced rebuild on the next frame";
}

TEST(Steering, FallingOffTheWorldEndsAtTheRescuePoint) {
  Yard y;
  y.Floor(-5, 5, -5, 5);
  auto* pig = y.Creature({0, 0, 0}, {0, 1, 0});
  y.Seconds(0.2f);
  ContextScope s(y.ctx);
  pig->steering.Teleport({30, 0, 0});  // over nothing
  bool rescued = false;
  float lowest = 0.0f;
  // Its drag makes a slow faller: 18 units take about ten seconds.
  Walk(y, 16.0f, [&] {
    lowest = std::min(lowest, pig->transform().position().y);
    // Once rescued it may wander off again, so one sighting near the middle is enough.
    rescued = rescued || FlatDist(pig->transform().position(), vec3(0)) < 5.0f;
  });
  EXPECT_LT(lowest, -17.0f) << "it fell";
  EXPECT_TRUE(rescued);
  EXPECT_GT(pig->transform().position().y, -0.5f) << "and stands on the ground again";
}

TEST(Steering, FiveStuckStrikesInARowTeleportToTheRescuePoint) {
  Yard y;
  y.Floor(-40, 40, -40, 40);
  // A pen that fits the pig with nothing to spare.
  y.Box({0, 1.5f, 0.75f}, {3, 3, 0.6f});
  // The inner faces are 0.45 from the middle on all four sides, so no direction offers a way out.
  y.Box({0, 1.5f, -0.75f}, {3, 3, 0.6f});
  y.Box({0.75f, 1.5f, 0}, {0.6f, 3, 3});
  y.Box({-0.75f, 1.5f, 0}, {0.6f, 3, 3});
  // The rescue point is well outside the pen, so being within 1 unit of it can only mean a
  // teleport.
  const vec3 rescue(15, 1, 15);
  auto* pig = y.Creature({0, 0, 0}, rescue);
  ASSERT_TRUE(pig);
  ContextScope s(y.ctx);
  std::vector<int> strikes;
  bool teleported = false;
  Walk(y, 6.0f, [&] {
    // Recording ends with the teleport, as new strikes in the open would spoil the sequence.
    if (teleported) return;
    const int st = pig->steering.stuckStrikes;
    // Only changes are stored, and this runs before the teleport check, so the reset to 0 in that
    // same frame is still recorded as the last entry.
    if (strikes.empty() || strikes.back() != st) strikes.push_back(st);
    teleported = FlatDist(pig->transform().position(), rescue) < 1.0f;
  });
  EXPECT_TRUE(teleported);
  const std::vector<int> want = {0, 1, 2, 3, 4, 0};
  EXPECT_EQ(strikes, want) << "each check adds one, the fifth teleports and starts over";
}

TEST(Steering, AtAWallItTriesTheTangentOnItsOwnSideFirst) {
  struct Case {
    vec3 desired;
    vec3 expected;  // the first free tangent
  };
  // The wall's face looks toward -z; the tangent with a non-negative dot
  // product to the desired way is taken first. (Straight on, the cast's
  // normal decides by its last digits.)
  const Case cases[] = {{NpcFlatNormalized({0.3f, 0, 1}), {1, 0, 0}}, {NpcFlatNormalized({-0.3f, 0, 1}), {-1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.desired.x);
    Yard y;
    y.Floor(-40, 40, -40, 40);
    // The near face is at z = 2, ahead of a creature at the origin heading mostly along +z.
    y.Box({0, 1.5f, 2.5f}, {20, 3, 1});
    auto* pig = y.Creature({0, 0, 0});
    y.Seconds(0.05f);
    ContextScope s(y.ctx);
    // Called directly with a chosen direction, so the creature's own target plays no part. For a
    // desired x of 0.3, the dot product with {1, 0, 0} is positive and that side wins; for -0.3 it
    // is the opposite one.
    const vec3 d = pig->steering.ResolveMoveDirection(pig->transform().position(), c.desired, false, nullptr);
    EXPECT_NEAR(d.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(d.z, c.expected.z, 1e-3f);
    EXPECT_GT(pig->steering.wallFollowUntil, y.ctx.time().time) << "the side is remembered";
  }
}

TEST(Steering, VoiceLinesComeFromAShuffledBagAndNeverRepeatBackToBack) {
  Yard y;
  y.Floor(-40, 40, -40, 40);
  auto* pig = y.Creature({0, 0, 0});
  ContextScope s(y.ctx);
  // Equal limits leave no random spread, so a line is due every second and 14 seconds give well
  // over the 9 needed.
  pig->voiceMinInterval = pig->voiceMaxInterval = 1.0f;
  pig->nextVoiceTime = 0.0;
  std::vector<std::string> heard;
  std::string last;
  for (int i = 0; i < 60 * 14; ++i) {
    y.ctx.Step(1.0f / 60);
    // A line is noticed by its clip changing. The same clip twice in a row would be recorded once,
    // which would shift the passes and fail the comparison below.
    if (pig->voiceSource->clip != last) heard.push_back(last = pig->voiceSource->clip);
  }
  ASSERT_GE(heard.size(), 9u);
  const size_t n = pig->voiceClips.size();
  // Only full passes are compared: with 14 lines heard and a bag of 4, the passes start at 0, 4
  // and 8, and the last two lines are left out.
  for (size_t i = 0; i + n <= heard.size(); i += n) {
    std::vector<std::string> bag(heard.begin() + i, heard.begin() + i + n);
    // The order within a pass is random, so both lists are sorted and only their contents
    // compared.
    std::sort(bag.begin(), bag.end());
    std::vector<std::string> all = pig->voiceClips;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(bag, all) << "each pass of the bag plays every line once";
  }
}
