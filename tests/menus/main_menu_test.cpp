/*
 * Drives the main menu and the settings screen by taps and typing, then checks which screen shows,
 * what the session holds, what the message line says and what the preferences store. Each test
 * builds its own MenuGame and reaches the screens, session and services through it. Code that is
 * called directly, or that reads Prefs() or a controller's instance(), runs under a ContextScope
 * on that game's context. The quick play test runs two games against a relay and has to step both
 * of them in one loop, since each sees the other only through the relay.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "match/game_controller.h"
#include "menus/graphics_settings.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/web/app_services.h"
#include "screens/base_screen.h"
#include "support/menu_game.h"
#include "support/relay_thread.h"

using namespace roost;
using roost::test::MenuGame;

namespace {
// Both prefixes end in a slash so that a button name can be appended as it is. The settings tests
// also pass kSettings bare to Shown(), so the path lookup has to accept a trailing slash.
const std::string kMain = "MenuCanvas/Screens/MainMenu/";
const std::string kSettings = "MenuCanvas/Screens/Settings/";

// Steps each listed game by one frame per pass and only then asks `done`, so games that depend on
// each other advance together and at least one frame runs even if the condition already holds. The
// limit is real time, not game time. It is tested after `done`, so a condition met on the last
// pass still counts as success.
bool StepUntil(std::vector<MenuGame*> games, const std::function<bool()>& done, double seconds = 5) {
  // Adding a duration<double> gives a time point counted in doubles, which allows fractions of a
  // second. The steady clock keeps the limit right if the system time is changed during the run.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (MenuGame* g : games) g->Frames(1);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    // Real time has to pass between frames, because the relay works outside the games' own
    // stepping. Without the pause the loop would burn through frames while waiting for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
}  // namespace

TEST(MainMenu, ButtonsOpenTheirScreensAndAMissingOneSaysComingSoonForThreeSeconds) {
  MenuGame g;
  // The shop, free coins and saved games have their screens; back returns.
  for (const char* button : {"ShopBtn", "FreeCoinsBtn", "SavedGamesBtn"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(g.Tap(kMain + button));
    BaseScreen* shown = g.screens()->currentScreen.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, g.screens()->mainMenuScreen);
    EXPECT_TRUE(shown->gameObject().activeInHierarchy());
    EXPECT_FALSE(g.screens()->IsINMainMenu());
    {
      // The back handler is called directly here, not through a tap, so the scope makes this
      // game's context current for it. The inner block ends the scope before the checks and the
      // next tap.
      ContextScope scope(*g.ctx);
      shown->OnBackButtonClick();
    }
    EXPECT_TRUE(g.screens()->IsINMainMenu());
  }
  // The three screens exist at this point, so it is the clearing of two of these fields below that
  // brings up the message.
  EXPECT_NE(g.screens()->shopScreen, nullptr);
  EXPECT_NE(g.screens()->freeMoneyScreen, nullptr);
  EXPECT_NE(g.screens()->loadSavedGameScreen, nullptr);

  // A menu without the screen says so instead.
  g.screens()->shopScreen = nullptr;
  g.screens()->freeMoneyScreen = nullptr;
  const struct {
    const char* button;
    const char* message;
  } cases[] = {{"ShopBtn", "Shop: coming soon"}, {"FreeCoinsBtn", "Free coins: coming soon"}};
  // The second case taps while the first message may still stand, so its text has to replace the
  // older one at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(g.Tap(kMain + c.button));
    EXPECT_EQ(g.TextOf("MenuCanvas/MessageLine"), c.message);
    EXPECT_TRUE(g.screens()->IsINMainMenu());
  }
  // Counted from the free coins message: the shop is tapped at about 2 s, and at 4 s its text must
  // still stand although the first message would have ended at 3 s. At 5.5 s the shop message is
  // 3.5 s old and the line is empty.
  g.ctx->StepSeconds(2.0f);
  g.Tap(kMain + "ShopBtn");
  g.ctx->StepSeconds(2.0f);
  EXPECT_EQ(g.TextOf("MenuCanvas/MessageLine"), "Shop: coming soon") << "a new message starts the 3 s again";
  g.ctx->StepSeconds(1.5f);
  EXPECT_EQ(g.TextOf("MenuCanvas/MessageLine"), "");
}

TEST(MainMenu, OutsidePagesOpenTheAddressesOfTheSettings) {
  MenuGame g;
  GameSettings& s = g.ctx->Get<GameSettings>();
  s.socialPageUrl = "https://example.org/videos";
  s.socialPage2Url = "https://example.org/chat";
  // Both store addresses get the same value, so the expected list below holds whichever of the two
  // the button picks.
  s.gameUrlAndroid = s.gameUrlIOS = "https://example.org/store";
  for (const char* b : {"SocialPageBtn", "SocialPage2Btn", "StorePageBtn"}) ASSERT_TRUE(g.Tap(kMain + b)) << b;
  // The whole list is compared, so each tap must open exactly one address, in the order of the
  // taps.
  EXPECT_EQ(AppServices::For(*g.ctx).openedUrls(),
            (std::vector<std::string>{"https://example.org/videos", "https://example.org/chat",
                                      "https://example.org/store"}));
}

TEST(MainMenu, OfflineCreationPlaysTheMapAndTheMenuComesBackDisconnected) {
  MenuGame g;
  ASSERT_TRUE(g.Tap(kMain + "OfflineBtn"));
  EXPECT_TRUE(g.session().offlineMode());
  EXPECT_TRUE(g.Shown("MenuCanvas/Screens/GameCreation"));
  EXPECT_FALSE(g.Shown(kMain));
  EXPECT_TRUE(g.Shown("GameCreation/MapEditorBtn")) << "offline, the map editor is offered";
  ASSERT_TRUE(g.Tap("GameCreation/CreateBtn"));
  // Creating loads the map's scene, so some frames have to run before the room and the scene name
  // can be checked.
  g.Frames(10);
  ContextScope s(*g.ctx);
  ASSERT_TRUE(g.session().inRoom()) << "offline, creating joins at once";
  // The map's scene carries the name of its MapID, which lets the test follow whichever map the
  // creation screen had selected.
  const std::string map(Name(g.link()->selectedMapID));
  EXPECT_EQ(g.scene(), map);

  // Leaving the match also drops the offline session: a few frames later the session is neither
  // connected nor connecting, and the main menu is the current screen.
  GameController::instance()->GoToMainMenu();
  g.Frames(5);
  EXPECT_EQ(g.scene(), "MainMenu");
  EXPECT_FALSE(g.session().connectedOrConnecting());
  EXPECT_TRUE(g.screens()->IsINMainMenu());
}

TEST(MainMenu, QuickPlayButtonsGoOnlineAndMeetInOneRoom) {
  test::RelayThread relay;
  std::string error;
  ASSERT_TRUE(relay.Start(&error)) << error;
  MenuGame ann(test::MenuGameOptions::Named("Ann")), bob(test::MenuGameOptions::Named("Bob"));
  // Ann is in a room with her level loaded before Bob taps, so there is already a room for him to
  // be matched into. If both tapped together, each could end up creating a room.
  for (MenuGame* g : {&ann, &bob}) {
    g->UseRelay(relay.port());
    // Starting from offline mode gives the tap something to switch; otherwise the offline check
    // below would prove little.
    g->session().SetOfflineMode(true);
    ASSERT_TRUE(g->Tap(kMain + "TeamFightBtn"));
    EXPECT_FALSE(g->session().offlineMode()) << "quick play switches the service online first";
    EXPECT_TRUE(g->Shown("MenuCanvas/GlobalLoading"));
    // Both games are stepped although only one is waited for, so Ann stays responsive while Bob
    // joins. Waiting for the level as well makes the scene names comparable after the loop.
    ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return g->session().inRoom() && !g->net().loadingLevel(); }));
  }
  EXPECT_EQ(ann.session().roomName(), bob.session().roomName());
  EXPECT_EQ(ann.scene(), bob.scene());
  EXPECT_EQ(ann.session().players().size(), 2u);

  // Battle royale rooms hold ten: the two meet there too.
  for (MenuGame* g : {&ann, &bob}) {
    {
      ContextScope s(*g->ctx);
      GameController::instance()->GoToMainMenu();
    }
    // Each game has to be back in the menu before the next round, because the battle royale button
    // is looked up in the main menu's scene.
    ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return g->scene() == "MainMenu"; }));
  }
  for (MenuGame* g : {&ann, &bob}) {
    ASSERT_TRUE(g->Tap(kMain + "BattleRoyaleBtn"));
    ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return g->session().inRoom(); }));
    EXPECT_EQ(g->session().roomMaxPlayers(), 10);
  }
  EXPECT_EQ(ann.session().roomName(), bob.session().roomName());
  relay.Stop();
}

TEST(MainMenu, AConnectionFailureHidesTheLoadingAndLeavesTheRoomBrowser) {
  MenuGame g;
  g.UseRelay(1);  // nothing listens there
  ASSERT_TRUE(g.Tap(kMain + "TeamFightBtn"));
  EXPECT_TRUE(g.Shown("MenuCanvas/GlobalLoading"));
  // The service gives up after its connect time-out; raise its verdict now.
  ContextScope s(*g.ctx);
  // Raising the event by hand gives the menu the same notice without waiting in real time. The
  // overlay must be gone straight after, with no frame stepped in between.
  g.link()->ConnectionFailed.Raise();
  EXPECT_FALSE(g.Shown("MenuCanvas/GlobalLoading"));

  ASSERT_TRUE(g.Tap(kMain + "MultiplayerBtn"));
  ASSERT_TRUE(g.Shown("MenuCanvas/Screens/RoomBrowser"));
  EXPECT_TRUE(g.Shown("RoomBrowser/LoadingPanel"));
  // The same event now arrives while the room browser is open. This time hiding a loading panel is
  // not enough: the browser itself has to close and the main menu has to return.
  g.link()->ConnectionFailed.Raise();
  EXPECT_TRUE(g.screens()->IsINMainMenu());
  EXPECT_FALSE(g.Shown("MenuCanvas/Screens/RoomBrowser"));
}

TEST(Settings, OnlyTheCarControlsThatExistCanBePicked) {
  MenuGame g;
  ASSERT_TRUE(g.Tap(kMain + "SettingsBtn"));
  ASSERT_TRUE(g.Shown(kSettings));
  // Cars steer with the arrows only: the other schemes are not offered as
  // buttons that do nothing.
  const std::pair<const char*, bool> cases[] = {
      {"CarControl0", true}, {"CarControl1", false}, {"CarControl2", false}, {"CarControl3", false}};
  for (const auto& [name, offered] : cases) {
    auto* b = g.Get<Button>(kSettings + "Panel/" + name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->IsInteractable(), offered) << name;
  }
}

TEST(Settings, TogglesStoreTheirValuesAndTakeEffect) {
  MenuGame g;
  ASSERT_TRUE(g.Tap(kMain + "SettingsBtn"));
  ASSERT_TRUE(g.Shown(kSettings));
  ContextScope s(*g.ctx);
  PreferenceStore& prefs = Prefs();
  // These three reads come before the first tap, so they show what the toggles say with nothing
  // stored by the player.
  EXPECT_TRUE(g.Get<Toggle>(kSettings + "Panel/VibroToggle")->isOn) << "a fresh install allows vibration";
  EXPECT_FALSE(g.Get<Toggle>(kSettings + "Panel/AmbientOcclusionToggle")->isOn);
  EXPECT_TRUE(g.Get<Toggle>(kSettings + "Panel/ShadowsToggle")->isOn);

  // `after` is the value the key holds after one tap, so it is the opposite of the starting state:
  // vibration starts on and becomes 0, ambient occlusion starts off and becomes 1.
  const struct {
    const char* toggle;
    const char* key;
    int after;
  } cases[] = {{"VibroToggle", prefkey::IsVibroAllowed, 0},
               {"PostProcessingToggle", prefkey::IsPostProcessingEnabled, 0},
               {"AmbientOcclusionToggle", prefkey::SSAO_Enabled, 1},
               {"LargeInterfaceToggle", prefkey::UIScale_Large, 1},
               {"ShadowsToggle", prefkey::Shadows_Enabled, 0},
               {"LightmapsToggle", prefkey::Lightmaps_Enabled, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(g.Tap(kSettings + "Panel/" + c.toggle));
    // The fallback of -1 tells a key that was never written from one stored as 0. With a fallback
    // of 0, a toggle that saved nothing would still pass the rows that expect 0.
    EXPECT_EQ(prefs.GetInt(c.key, -1), c.after);
  }
  for (Light* l : g.ctx->FindObjectsOfType<Light>(true)) EXPECT_FALSE(l->shadows) << "no light casts shadows";
  // The last row of the table switched the light maps off, which is why the ambient light is full
  // white here. The second tap switches them on again and the white has to go.
  EXPECT_EQ(RenderSystem::For(*g.ctx).settings().ambientLight, Color(1, 1, 1, 1)) << "no light maps: flat white";
  ASSERT_TRUE(g.Tap(kSettings + "Panel/LightmapsToggle"));
  EXPECT_NE(RenderSystem::For(*g.ctx).settings().ambientLight, Color(1, 1, 1, 1));

  // The name: typed names are stored; leaving stores the box as it is.
  ASSERT_TRUE(g.Type(kSettings + "Panel/NameInput", "Chick"));
  EXPECT_EQ(prefs.GetString(prefkey::PlayerName), "Chick");
  // Emptying the box without a notification leaves "Chick" in the preferences. The empty string
  // found after the tap on back can therefore only have been stored by leaving the screen.
  g.Get<InputField>(kSettings + "Panel/NameInput")->SetTextWithoutNotify("");
  ASSERT_TRUE(g.Tap(kSettings + "BackBtn"));
  EXPECT_EQ(prefs.GetString(prefkey::PlayerName), "");
  EXPECT_TRUE(g.screens()->IsINMainMenu()) << "back returns to the screen before";
  EXPECT_FALSE(StorageController::PlayerName().empty()) << "the next read picks a default";
}
