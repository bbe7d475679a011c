/*
 * Checks where the local character is placed on entering a match. For each listed mode a new game
 * is started on the same map, and the character's position is compared with the arena's points for
 * that mode and, in team modes, for the chosen team. The name and team sent at creation are
 * checked a few frames later.
 */
#include <gtest/gtest.h>

#include "match/arena_script.h"
#include "match_fixture.h"
#include "platform/net/net_view.h"

using namespace roost;
using roost::test::Game;

namespace {
// The character stands on the ground under one of the points.
bool IsPointOf(const std::vector<Transform*>& set, const vec3& p) {
  for (Transform* t : set) {
    const vec3 d = t->position() - p;
    // The horizontal distance must be within 0.01, but the height may differ by up to 0.2, as the
    // character settles on the ground and not on the point itself.
    if (glm::length(vec2(d.x, d.z)) < 0.01f && std::fabs(d.y) < 0.2f) return true;
  }
  return false;
}
}  // namespace

TEST(MatchFlow, TheLocalCharacterStartsAtAPointOfTheModesSet) {
  struct Case {
    GameMode mode;
    const char* set;
  };
  const Case cases[] = {{GameMode::PvP, "general"},           {GameMode::TeamFight, "team"},
                        {GameMode::Sandbox, "general"},       {GameMode::CaptureFlag, "team"},
                        {GameMode::BattleRoyalePvP, "lobby"}, {GameMode::BattleRoyaleTeams, "teamLobby"},
                        {GameMode::Gathering, "general"},     {GameMode::Maze, "general"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)));
    Game g;
    ASSERT_TRUE(g.PlayOffline(c.mode, "Dust"))
        << (g.ctx->log().lines().empty() ? "" : g.ctx->log().lines().back().text);
    ContextScope s(*g.ctx);
    CharacterMotor* me = g.me();
    EXPECT_EQ(me->gameObject().name, "------OUR_PLAYER------");
    ArenaScript* a = ArenaScript::instance();
    const vec3 p = me->transform().position();
    // The team is chosen at random, so the expected points are picked from the result.
    const TeamID team = g.gc()->chosenTeam;
    const std::string set = c.set;
    const std::vector<Transform*>& expected =
        set == "general" ? a->RespawnPoints
        : set == "lobby" ? a->BattleRoyalePvPLobbyPoints
        : set == "team"  ? (team == TeamID::TeamA ? a->TeanARespawnPoints : a->TeanBRespawnPoints)
                         : (team == TeamID::TeamA ? a->BattleRoyaleTeamALobbyPoints : a->BattleRoyaleTeamBLobbyPoints);
    EXPECT_TRUE(IsPointOf(expected, p));
    // An equality of two conditions: a team is missing exactly in the modes without team points.
    EXPECT_EQ(team == TeamID::None, set == "general" || set == "lobby");
    // The creation payload reached the character.
    g.Frames(3);
    EXPECT_EQ(me->playerInfo.name, "Tester");
    EXPECT_EQ(me->myTeam, team);
    EXPECT_TRUE(me->started);
  }
}
