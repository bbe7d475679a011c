#include "match/match_rules.h"

#include <gtest/gtest.h>

using namespace roost;

TEST(MatchRules, CycleClockFromTheRoomStartTime) {
  // A room started 500 s ago: 160 s left, nothing ends on arrival, the end
  // comes at 660 s.
  CycleClock c;
  const double start = 1000.0;
  EXPECT_FALSE(c.Advance(start + 500, start, 220));
  EXPECT_NEAR(c.timeUntilTheEndOfLevel, 160.0, 1e-3);
  EXPECT_FALSE(c.Advance(start + 659.9, start, 220));
  EXPECT_TRUE(c.Advance(start + 660.05, start, 220));
  EXPECT_NEAR(c.timeUntilTheEndOfLevel, 219.95, 1e-2);
  EXPECT_FALSE(c.Advance(start + 700, start, 220));
  EXPECT_TRUE(c.Advance(start + 880.01, start, 220));
  EXPECT_EQ(c.matchIndex, 4);
}

TEST(MatchRules, CycleClockEndsOnceWhenAStallSkipsWholeCycles) {
  // Each case: the frames' times after a start at 0 and whether each ends a
  // cycle. A frame that jumps past several cycles ends one, and the clock
  // goes on ending the next ones.
  struct Case {
    const char* name;
    std::vector<double> times;
    std::vector<bool> ends;
  };
  const Case cases[] = {
      {"steady", {10, 219, 221, 300, 441}, {false, false, true, false, true}},
      {"one stall over a cycle", {10, 450, 460, 661}, {false, true, false, true}},
      {"a stall over three cycles", {10, 900, 1000, 1101}, {false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CycleClock clock;
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(clock.Advance(c.times[i], 0.0, 220.0), c.ends[i]) << "at " << c.times[i];
  }
}

TEST(MatchRules, DeathmatchRewardTable) {
  struct Case {
    int own;
    std::vector<int> all;
    int want;
  };
  const Case cases[] = {
      {0, {0, 0, 0}, 1},     // no kills at all still earns 1
      {0, {3, 2, 0}, 1},     // 0 kills among others: 1
      {3, {3, 2, 0}, 9},     // 3/5 * 3 * 5 = 9
      {2, {3, 2, 0}, 6},     // 2/5 * 15 = 6
      {1, {1, 1, 1, 1}, 5},  // 1/4 * 20 = 5
      {1, {2, 1}, 4},        // 1/3 * 10 = 3.33 -> 4
      {5, {5}, 5},           // alone
  };
  for (const Case& c : cases) EXPECT_EQ(KillShareReward(c.own, c.all), c.want) << c.own;
}

TEST(MatchRules, TeamWinner) {
  EXPECT_EQ(TeamWinner(5, 5), TeamID::TeamB) << "a tie goes to TeamB";
  EXPECT_EQ(TeamWinner(6, 5), TeamID::TeamA);
  EXPECT_EQ(TeamWinner(0, 1), TeamID::TeamB);
  EXPECT_EQ(TeamWinner(0, 0), std::nullopt);
}
