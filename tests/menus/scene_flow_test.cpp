/*
 * Follows the game from scene to scene: the splash into the main menu, the menu's start with a
 * stored name, and a match and back again. The splash and name tests use MenuGame with an option
 * for the starting scene or the stored name. The first-visit test builds and boots its Context by
 * hand, because it has to look at the menu before a single frame has run. Checks that depend on
 * time step the game clock, so they do not wait in real time.
 */
#include <gtest/gtest.h>

#include "core/data_model.h"
#include "match/game_controller.h"
#include "menus/loading_scene.h"
#include "support/menu_game.h"

using namespace roost;
using roost::test::MenuGame;

TEST(SceneFlow, TheSplashMovesOnAtTheFirstTouchOrAfterThreeSeconds) {
  {
    MenuGame g(test::MenuGameOptions::InScene("Splash"));
    g.Frames(10);
    EXPECT_EQ(g.scene(), "Splash");
    ui::TapAt(*g.ctx, vec2(300, 300));
    g.Frames(1);
    EXPECT_EQ(g.scene(), "MainMenu") << "a tap anywhere loads the menu at once";
  }
  {
    MenuGame g(test::MenuGameOptions::InScene("Splash"));
    // The pointer is moved first so that the press lands at a known place in the window.
    g.ctx->Get<Input>().MoveMouse(vec2(50, 50));
    g.ctx->Get<Input>().PressMouse(0);
    g.Frames(2);
    EXPECT_EQ(g.scene(), "MainMenu") << "so does a mouse press";
  }
  {
    MenuGame g(test::MenuGameOptions::InScene("Splash"));
    // The two steps bracket the limit: at 2.8 s the splash must still stand, and at 3.2 s the menu
    // must have replaced it.
    g.ctx->StepSeconds(2.8f);
    EXPECT_EQ(g.scene(), "Splash");
    g.ctx->StepSeconds(0.4f);
    EXPECT_EQ(g.scene(), "MainMenu") << "untouched, the menu follows after 3 s";
    // Runs on for four more seconds, so that anything the splash left pending has time to appear
    // in the log.
    g.ctx->StepSeconds(4.0f);
    EXPECT_EQ(g.ctx->log().Count("The splash"), 0u);
  }
}

TEST(SceneFlow, ALongStoredNameIsCutTo13AtMenuStart) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  MenuGame g(test::MenuGameOptions::Storing(twenty));
  ContextScope s(*g.ctx);
  // The stored value itself is shortened, not just the text in the box: of the 20 letters A to T,
  // the first 13, A to M, remain.
  EXPECT_EQ(Prefs().GetString(prefkey::PlayerName), "ABCDEFGHIJKLM");
  EXPECT_EQ(g.Get<InputField>("MainMenu/NameBar/PlayerNameInput")->text, "ABCDEFGHIJKLM");
  EXPECT_FALSE(g.Shown("MainMenu/NameBar/PlayerNameInput/Placeholder"));

  // Typed names are cut and stored the same way.
  ASSERT_TRUE(g.Type("MainMenu/NameBar/PlayerNameInput", "Rooster"));
  EXPECT_EQ(StorageController::PlayerName(), "Rooster");
  // With the box's own limit at 0, the cut has to come from the code that takes the typed name.
  // "General KoKoKo the Third" has 24 characters; the first 13, counting the space, are "General
  // KoKoK".
  g.Get<InputField>("MainMenu/NameBar/PlayerNameInput")->SetCharacterLimit(0);
  ASSERT_TRUE(g.Type("MainMenu/NameBar/PlayerNameInput", "General KoKoKo the Third"));
  EXPECT_EQ(StorageController::PlayerName(), "General KoKoK");
}

TEST(SceneFlow, OnlyTheFirstVisitCoversTheMenuUntilTheCatalogueIsReady) {
  ContextOptions co;
  co.echoLog = false;
  Context ctx(co);
  ctx.log().SetCapture(true);
  BootGame(ctx, {});
  // Loads the scene without stepping a frame, so the checks below see the menu while the catalogue
  // is still loading.
  ctx.scenes().LoadSceneNow("MainMenu");
  GameObject* window = ui::Find(ctx, "MenuCanvas/LoadingWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->activeInHierarchy()) << "the catalogue is still loading";
  EXPECT_FALSE(ui::Find(ctx, "MenuCanvas/Screens")->activeSelf());
  EXPECT_EQ(ui::TextOf(ctx, "MenuCanvas/LoadingWindow/Percent"), "0%");
  ctx.StepFrames(10);
  {
    ContextScope s(ctx);
    ASSERT_TRUE(DataModel::isTemplatesLoaded());
  }
  // The lookup also finds inactive objects, as it did for Screens above, so a null result means
  // the window is gone and not merely hidden.
  EXPECT_EQ(ui::Find(ctx, "MenuCanvas/LoadingWindow"), nullptr) << "the window goes once the catalogue is ready";
  EXPECT_TRUE(ui::Find(ctx, "MenuCanvas/Screens")->activeInHierarchy());

  // Into a match offline and back.
  {
    ContextScope s(ctx);
    MultiplayerController* link = MultiplayerController::instance();
    // Offline mode has to be set before CreateRoom, so that the room is made locally without a
    // server.
    net::NetworkService::For(ctx).session().SetOfflineMode(true);
    MultiplayerController::SetGameType(GameMode::PvP);
    link->selectedMapID = MapID::Pool;
    link->CreateRoom("offline", 4, std::string());
  }
  ctx.StepFrames(10);
  ASSERT_EQ(ctx.scenes().activeSceneName(), "Pool");
  {
    ContextScope s(ctx);
    GameController::instance()->GoToMainMenu();
  }
  ctx.StepFrames(2);
  // Collects the result over ten single frames, so a window that flashes up for just one of them
  // is caught too.
  bool everShown = false;
  for (int i = 0; i < 10; ++i) {
    ctx.StepFrames(1);
    if (GameObject* w = ui::Find(ctx, "MenuCanvas/LoadingWindow")) everShown = everShown || w->activeInHierarchy();
  }
  ASSERT_EQ(ctx.scenes().activeSceneName(), "MainMenu");
  EXPECT_FALSE(everShown) << "a second visit shows no loading window";
  EXPECT_TRUE(ui::Find(ctx, "MenuCanvas/Screens/MainMenu")->activeInHierarchy());
}
