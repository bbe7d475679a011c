/*
 * Pins down the numbers and names of the game's enums and the table of rules for each mode. The
 * first test goes from value to name and back, and the second compares the helper functions with a
 * written-out table.
 */
#include "core/identifiers.h"

#include <gtest/gtest.h>

#include "core/game_mode_util.h"

using namespace roost;

TEST(Identifiers, WireValuesAndNames) {
  // Numbers are wire and storage values.
  EXPECT_EQ(static_cast<int>(GameMode::Maze), 8);
  EXPECT_EQ(static_cast<int>(MapID::VillageFull), 9);
  EXPECT_EQ(static_cast<int>(ProductMode::Costumes), 12);
  EXPECT_EQ(static_cast<int>(BulletType::SoapBubble), 8);
  // Counting from zero relies on the values being contiguous, so a gap would show up as a name
  // that doesn't parse back.
  for (int i = 0; i < kGameModeCount; ++i) {
    auto m = static_cast<GameMode>(i);
    EXPECT_EQ(ParseGameMode(Name(m)), m);
  }
  for (int i = 0; i < kMapCount; ++i) {
    auto m = static_cast<MapID>(i);
    EXPECT_EQ(ParseMapID(Name(m)), m);
  }
  // Maze is 8, so 9 is the first value past the end; it gives an empty name.
  EXPECT_EQ(Name(static_cast<GameMode>(9)), "");
  // Parsing is case-sensitive, and an unknown name gives no value instead of a default mode.
  EXPECT_EQ(ParseGameMode("pvp"), std::nullopt);
  EXPECT_EQ(TeamDisplayName(TeamID::None), "none");
  EXPECT_EQ(TeamDisplayName(TeamID::TeamB), "TeamB");
}

TEST(GameModeUtil, RulesPerMode) {
  struct Row {
    GameMode mode;
    bool creative, maze, noclip, food;
    int roomSize;
  };
  // The flags are independent: Sandbox, Gathering and Maze are all creative, yet only Sandbox
  // allows noclip and only Gathering refuses food. A new mode needs a row here to be covered.
  const Row rows[] = {
      {GameMode::PvP, false, false, false, true, 10},
      {GameMode::TeamFight, false, false, false, true, 10},
      {GameMode::Sandbox, true, false, true, true, 10},
      {GameMode::ZombieSurvival, false, false, false, true, 10},
      {GameMode::CaptureFlag, false, false, false, true, 10},
      {GameMode::BattleRoyalePvP, false, false, false, true, 1},
      {GameMode::BattleRoyaleTeams, false, false, false, true, 14},
      {GameMode::Gathering, true, false, false, false, 10},
      {GameMode::Maze, true, true, false, true, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(Name(r.mode)));
    EXPECT_EQ(GameModeUtil::IsCreativeMode(r.mode), r.creative);
    EXPECT_EQ(GameModeUtil::IsMazeMode(r.mode), r.maze);
    EXPECT_EQ(GameModeUtil::AllowsNoclip(r.mode), r.noclip);
    EXPECT_EQ(GameModeUtil::AllowsFoodCategory(r.mode), r.food);
    EXPECT_EQ(RulesOf(r.mode).quickPlayRoomSize, r.roomSize);
  }
  // The values -1 and 9 lie just outside the range 0 to 8, so a lookup that indexes by mode must
  // check its bounds before reading.
  for (int v : {-1, 9, 100}) EXPECT_FALSE(GameModeUtil::IsCreativeMode(static_cast<GameMode>(v)));
  EXPECT_TRUE(RulesOf(GameMode::Maze).killsNever);
  // Sandbox keeps a running clock but has no end by time, which is a different state from having
  // no clock.
  EXPECT_EQ(RulesOf(GameMode::Sandbox).clock, MatchClock::RunsNeverEnds);
}
