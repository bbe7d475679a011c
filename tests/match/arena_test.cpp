/*
 * Loads a small scene from JSON and checks which respawn points and inventory categories
 * ArenaScript gives for a team, the lobby and the current game mode.
 */
#include <set>

#include <gtest/gtest.h>

#include "core/game_config.h"
#include "match/arena_script.h"
#include "match/match_types.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"

using namespace roost;
using nlohmann::json;

namespace {
// All children share x, so the x of a returned point tells which group it came from. The index
// goes into z: Points("TeamA", 4, 1) yields TeamA0 at (1, 0, 0) up to TeamA3 at (1, 0, 3).
json Points(const char* name, int n, float x) {
  json kids = json::array();
  for (int i = 0; i < n; ++i)
    kids.push_back({{"name", std::string(name) + std::to_string(i)}, {"position", {x, 0, i}}});
  return {{"name", name}, {"children", kids}};
}
}  // namespace

TEST(Arena, SpawnSetsQueriesAndFallbacks) {
  RegisterMatchTypes();
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  json scene = {
      {"objects",
       {{{"name", "Arena"},
         {"children", {Points("General", 8, 0), Points("TeamA", 4, 1), Points("TeamB", 4, 2), {{"name", "Hidden"}}}},
         {"components",
          {{{"type", "ArenaScript"},
            {"RespawnPointsContainer", "Arena/General"},
            {"TeamAPointsContainer", "Arena/TeamA"},
            {"TeamBPointsContainer", "Arena/TeamB"},
            {"HiddenPoint", "Arena/Hidden"},
            {"allowedInvCategories", {"Props", "Food"}}}}}}}}};
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Dust", scene)) << ctx.scenes().lastError();
  ContextScope scope(ctx);
  ArenaScript* a = ArenaScript::instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->RespawnPoints.size(), 8u);
  std::set<float> teamXs, noneXs, lobbyXs;
  // Fifty draws per query, gathered in sets: a single point from a wrong group would add a second
  // x and break the equality below.
  for (int i = 0; i < 50; ++i) {
    teamXs.insert(a->GetTeamRespawnPoint(TeamID::TeamA)->position().x);
    noneXs.insert(a->GetTeamRespawnPoint(TeamID::None)->position().x);
    lobbyXs.insert(a->GetBattleRoyalePvPLobbyPoint()->position().x);
  }
  EXPECT_EQ(teamXs, std::set<float>{1});
  EXPECT_EQ(noneXs, std::set<float>{2}) << "None takes team B's points";
  EXPECT_EQ(lobbyXs, std::set<float>{0}) << "no lobby set: the general points";
  EXPECT_EQ(a->GetHiddedRespawnPoint()->gameObject().name, "Hidden");

  SetCurrentGameMode(GameMode::Sandbox);
  EXPECT_TRUE(a->IsCategoryAllowed(InventoryCategoryType::Food));
  EXPECT_FALSE(a->IsCategoryAllowed(InventoryCategoryType::Pets));
  // The allowed list is unchanged and still holds Food, so the different answer below can come
  // only from the mode.
  SetCurrentGameMode(GameMode::Gathering);
  EXPECT_FALSE(a->IsCategoryAllowed(InventoryCategoryType::Food)) << "no food in gathering even when listed";
  EXPECT_TRUE(a->IsCategoryAllowed(InventoryCategoryType::Props));
}
