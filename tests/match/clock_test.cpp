/*
 * Runs offline matches through whole cycles of the room clock. Each game is stepped by simulated
 * time, and the tests compare the controller's time left, its match index and the number of
 * end-of-match events. The clock keeps counting cycles in both modes, but the event is raised only
 * in the timed one. A second test checks the text form of the start time stored in the room's
 * properties.
 */
#include <gtest/gtest.h>

#include "match/arena_script.h"
#include "match_fixture.h"

using namespace roost;
using roost::test::Game;

TEST(MatchClock, TimedModesEndEachCycleAndCreativeModesNever) {
  struct Case {
    GameMode mode;
    bool ends;
  };
  for (const Case& c : {Case{GameMode::PvP, true}, Case{GameMode::Sandbox, false}}) {
    SCOPED_TRACE(std::string(Name(c.mode)));
    Game g;
    ASSERT_TRUE(g.PlayOffline(c.mode, "Dust"));
    ContextScope s(*g.ctx);
    int finished = 0;
    GameController::events().MatchFinidhed.Add([&] { ++finished; });
    ASSERT_TRUE(g.gc()->isJoinedRoom());
    g.ctx->StepSeconds(100.0f, 0.25f);
    // A cycle lasts 220 s, so 100 s in leaves 120; the tolerance takes in the frames already run
    // while entering the match.
    EXPECT_NEAR(g.gc()->TimeUntilTheEndOfLevel, 120.0, 0.6);
    g.ctx->StepSeconds(125.0f, 0.25f);
    EXPECT_EQ(g.gc()->matchIndex(), 1);
    EXPECT_EQ(finished, c.ends ? 1 : 0);
    if (c.ends) {
      // The local character waits at the hidden point until play again.
      CharacterMotor* me = g.me();
      EXPECT_TRUE(me->isPaused);
      EXPECT_LT(me->transform().position().y, -100.0f);
      g.gc()->OnClickPlayAgain();
      g.Frames(2);
      EXPECT_FALSE(me->isPaused);
      EXPECT_GT(me->transform().position().y, -10.0f);
    }
    // The total is now 445 s, past the second end at 440, so the index moves to 2.
    g.ctx->StepSeconds(220.0f, 0.25f);
    EXPECT_EQ(g.gc()->matchIndex(), 2);
    EXPECT_EQ(finished, c.ends ? 2 : 0);
  }
}

TEST(MatchClock, TheStartTimeIsWrittenWithADecimalPoint) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Pool"));
  const wire::Table& props = g.net().session().roomProperties();
  auto it = props.find("starttime");
  ASSERT_NE(it, props.end());
  const std::string* text = it->second.get<std::string>();
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->find('.'), std::string::npos) << *text;
  EXPECT_EQ(text->find(','), std::string::npos);
  EXPECT_NEAR(std::stod(*text), g.gc()->gameStartTime(), 1e-6);
}
