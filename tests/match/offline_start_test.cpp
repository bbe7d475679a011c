#include <gtest/gtest.h>

#include "boot/offline_match.h"
#include "match_fixture.h"

using namespace roost;
using roost::test::Game;

// What `roost --offline --mode M --map P` does, for every mode and every map.
TEST(OfflineStart, EveryModeAndEveryMapGoesStraightIntoAMatch) {
  std::vector<std::pair<GameMode, MapID>> runs;
  for (int m = 0; m < kGameModeCount; ++m) runs.emplace_back(static_cast<GameMode>(m), MapID::Dust);
  for (int p = 0; p < kMapCount; ++p) runs.emplace_back(GameMode::PvP, static_cast<MapID>(p));
  for (auto [mode, map] : runs) {
    SCOPED_TRACE(std::string(Name(mode)) + " on " + std::string(Name(map)));
    Game g;
    ASSERT_TRUE(StartOfflineMatch(*g.ctx, mode, map));
    g.Frames(20);
    g.ChooseTeamNow();
    EXPECT_EQ(g.ctx->scenes().activeSceneName(), Name(map));
    ASSERT_NE(g.gc(), nullptr);
    // Every mode has a character, zombie survival's at an arena point with no team.
    EXPECT_NE(g.me(), nullptr);
  }
}
