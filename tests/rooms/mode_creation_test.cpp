// Game creation offers capture the flag and zombie survival on the maps
// made for them, and a created room of either is a whole match.

#include <algorithm>

#include <gtest/gtest.h>

#include "match/capture_flag_mode_manager.h"
#include "match/flag.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/team_selection_panel.h"
#include "npc/zombie_manager.h"
#include "rooms/map_item_button.h"
#include "support/menu_game.h"

using namespace roost;
using roost::test::MenuGame;

namespace {
// Ends in a slash so that widget paths can be appended directly.
const std::string kCreate = "MenuCanvas/Screens/GameCreation/";
}

// Each case starts a new game and goes through the menu by taps, so the buttons are tested along
// with the modes behind them.
TEST(GameCreation, CaptureTheFlagAndZombieSurvivalAreOfferedOnTheirMapsAndStartWholeMatches) {
  const struct {
    const char* button;
    GameMode mode;
    std::vector<std::string> maps;
  } cases[] = {
      {"CaptureFlagBtn", GameMode::CaptureFlag, {"Base01", "Dust", "Village"}},
      {"ZombieSurvivalBtn", GameMode::ZombieSurvival, {"Base01", "Plains"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    MenuGame g;
    ASSERT_TRUE(g.Tap("MainMenu/OfflineBtn"));
    g.Frames(2);
    ASSERT_TRUE(g.Tap(kCreate + "ModeMenu/" + c.button));
    EXPECT_EQ(g.TextOf(kCreate + "OptionsPanel/ModeName"), Name(c.mode));
    std::vector<std::string> listed;
    {
      ContextScope s(*g.ctx);
      for (MapItemButton* b : g.ctx->FindObjectsOfType<MapItemButton>(false))
        listed.push_back(std::string(Name(b->mapID)));
    }
    // Sorted so that the order in which the buttons are found does not matter. The lists in the
    // table must therefore stay in alphabetical order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.maps);
    ASSERT_TRUE(g.Tap(kCreate + "CreateBtn"));
    g.Frames(10);
    ASSERT_TRUE(g.session().inRoom());
    // The test taps no map, so whichever offered map was preselected is accepted.
    EXPECT_TRUE(std::find(c.maps.begin(), c.maps.end(), g.scene()) != c.maps.end()) << g.scene();
    ContextScope s(*g.ctx);
    // The panel may be missing or closed. If open, it gets one second and is then asked again,
    // because it may have closed meanwhile; a team is joined only if it is still waiting.
    if (TeamSelectionPanel* panel = TeamSelectionPanel::instance(); panel && panel->isOpen()) {
      g.ctx->StepSeconds(1.0f);
      if (panel->isOpen()) panel->JoinRandomTeam();
    }
    g.Frames(30);
    GameController* gc = GameController::instance();
    ASSERT_TRUE(gc && gc->ourPlayer()) << "a character to play";
    // By now a player exists, so what is left to check is what the mode adds: two flags and their
    // manager, or the zombie manager and a player without a team.
    if (c.mode == GameMode::CaptureFlag) {
      EXPECT_EQ(g.ctx->FindObjectsOfType<Flag>(false).size(), 2u);
      EXPECT_NE(CaptureFlagModeManager::instance(), nullptr);
    } else {
      EXPECT_NE(ZombieManager::instance(), nullptr);
      EXPECT_EQ(gc->ourPlayer()->myTeam, TeamID::None);
    }
  }
}
