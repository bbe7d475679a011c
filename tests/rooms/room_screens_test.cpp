/*
 * Drives the room browser and the game creation screen by taps and typed text, then reads back
 * labels, visibility and the properties of the resulting room. Browser tests run offline and feed
 * encoded lobby lists straight into the session, which gives exact control over the rooms and
 * their timing. Creation tests go from the main menu to a room and compare it with what was
 * chosen. The last test joins two games through a relay, where both must be stepped together for
 * the password exchange to finish.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "match/game_controller.h"
#include "platform/net/wire/message.h"
#include "platform/ui/toggle.h"
#include "rooms/avaible_room_row_item.h"
#include "rooms/enter_password_panel.h"
#include "rooms/game_connection_screen.h"
#include "rooms/game_type_select_screen.h"
#include "support/menu_game.h"
#include "support/relay_thread.h"

using namespace roost;
using roost::test::MenuGame;

namespace {

const std::string kRooms = "MenuCanvas/Screens/RoomBrowser/";
const std::string kCreate = "MenuCanvas/Screens/GameCreation/";

// Builds a lobby entry with the mode and map among its listed properties. The map is fixed at 3,
// which the row test expects to read as Village.
wire::RoomInfo Room(const std::string& name, GameMode mode, uint8_t players = 1, uint8_t max = 10,
                    bool locked = false) {
  wire::RoomInfo r;
  r.name = name;
  r.maxPlayers = max;
  r.playerCount = players;
  r.hasPassword = locked;
  r.listed = {{"mode", wire::Value(static_cast<int32_t>(mode))}, {"map", wire::Value(int32_t{3})}};
  return r;
}

// The room browser of an offline game, fed lobby lists as the relay sends them.
struct Browser {
  MenuGame g;
  // Offline mode is set before the screen opens. The wait at the end outlasts the 7.3 s interval,
  // so the first list a test sends is shown at once.
  Browser() {
    ContextScope s(*g.ctx);
    g.session().SetOfflineMode(true);
    g.screens()->ShowScreen(g.screens()->gameConnectionScreen);
    g.Frames(3);
    // The lobby's first list came with the lobby; later ones show at most
    // every 7.3 s.
    g.ctx->StepSeconds(8.0f);
  }
  GameConnectionScreen* screen() { return g.Get<GameConnectionScreen>(kRooms); }
  void Lobby(std::vector<wire::RoomInfo> rooms) {
    // The list is encoded and handed in as a raw message, so the session's decoding is exercised
    // as well.
    g.session().ReceiveRaw(wire::Encode(wire::RoomList{std::move(rooms)}));
    g.Frames(1);
  }
  // Joins the page label and the page count, so the second of three pages reads "2/3".
  std::string Pages() { return g.TextOf(kRooms + "Pager/Page") + "/" + g.TextOf(kRooms + "Pager/PageCount"); }
  // Counts the rows on the current page, not all the rooms in the lobby.
  size_t Rows() { return screen()->shownRows().size(); }
};

// Steps the listed games one frame per pass, so a condition that depends on two games needs both
// in the list. It is tested before the deadline, and the short sleep leaves time for the relay to
// answer.
bool StepUntil(std::vector<MenuGame*> games, const std::function<bool()>& done, double seconds = 5) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (MenuGame* g : games) g->Frames(1);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

TEST(RoomBrowser, PagesOf17WrapPastTheLastAndStopAtTheFirst) {
  Browser b;
  EXPECT_EQ(b.Pages(), "1/0") << "no rooms read 1 and 0";
  std::vector<wire::RoomInfo> rooms;
  // 35 rooms fill two pages of 17 and leave one over: 17 + 17 + 1, so three pages.
  for (int i = 0; i < 35; ++i) rooms.push_back(Room("Room" + std::to_string(i), GameMode::PvP));
  b.Lobby(rooms);
  EXPECT_EQ(b.Pages(), "1/3");
  EXPECT_EQ(b.Rows(), 17u);
  ASSERT_TRUE(b.g.Tap(kRooms + "Pager/NextBtn"));
  EXPECT_EQ(b.Pages(), "2/3");
  ASSERT_TRUE(b.g.Tap(kRooms + "Pager/NextBtn"));
  EXPECT_EQ(b.Pages(), "3/3");
  EXPECT_EQ(b.Rows(), 1u);
  // Rooms keep the order in which they arrived, so the last one sent is alone on the last page.
  EXPECT_EQ(b.screen()->shownRows()[0]->room().name, "Room34");
  ASSERT_TRUE(b.g.Tap(kRooms + "Pager/NextBtn"));
  EXPECT_EQ(b.Pages(), "1/3") << "past the last page wraps to the first";
  ASSERT_TRUE(b.g.Tap(kRooms + "Pager/PrevBtn"));
  EXPECT_EQ(b.Pages(), "1/3") << "back from the first stays there";
  // The index counts from zero while the label counts from one.
  EXPECT_EQ(b.screen()->pageIndex, 0);
}

TEST(RoomBrowser, RowsShowTheRoomAndLaterListsWaitSevenSeconds) {
  Browser b;
  // Three rooms are sent but two rows appear: the PvP room has 10 of 10 places taken and is left
  // out, which makes Zed the second row.
  b.Lobby({Room("Coop", GameMode::TeamFight, 3, 10, true), Room("Full", GameMode::PvP, 10, 10),
           Room("Zed", GameMode::ZombieSurvival, 2, 5)});
  ASSERT_EQ(b.Rows(), 2u) << "full rooms are listed in development builds only";
  AvaibleRoomRowItem* row = b.screen()->shownRows()[0];
  EXPECT_EQ(row->roomNameLabel->text, "Coop");
  EXPECT_EQ(row->modeLabel->text, "TeamFight");
  EXPECT_EQ(row->mapTitleLabel->text, "Village");
  EXPECT_EQ(row->currentPlayersLabel->text, "3");
  EXPECT_EQ(row->maxPlayersLabel->text, "10");
  EXPECT_TRUE(row->lockImage->activeSelf()) << "the lock follows the lobby's has-password flag";
  EXPECT_FALSE(b.screen()->shownRows()[1]->lockImage->activeSelf());

  // Comes one frame after the list above, well within the interval, so the two old rows must stay.
  b.Lobby({Room("Late", GameMode::PvP)});
  EXPECT_EQ(b.Rows(), 2u) << "a list 7.3 s after the last one at most is not shown yet";
  b.g.ctx->StepSeconds(7.5f);
  // Sent again after 7.5 s, which is past the 7.3 s limit. The test does not assume that the list
  // held back earlier appears by itself.
  b.Lobby({Room("Late", GameMode::PvP)});
  ASSERT_EQ(b.Rows(), 1u);
  EXPECT_EQ(b.Rows(), 1u);

  // In zombie survival only zombie rooms are listed.
  ContextScope s(*b.g.ctx);
  MultiplayerController::SetGameType(GameMode::ZombieSurvival);
  b.Lobby({Room("Coop", GameMode::TeamFight), Room("Zed", GameMode::ZombieSurvival, 2, 5)});
  // The list just sent is again too early to show by itself. Calling the screen directly draws the
  // newest list without waiting, now filtered by the current mode: Zed was not in the list shown
  // before.
  b.screen()->ShowAvaiableRooms();
  ASSERT_EQ(b.Rows(), 1u);
  EXPECT_EQ(b.screen()->shownRows()[0]->room().name, "Zed");
}

TEST(RoomBrowser, TheSandboxToggleShowsOnlyInCombatModesAndSetsTheFlag) {
  const struct {
    GameMode mode;
    bool shown;
  } cases[] = {{GameMode::PvP, true},
               {GameMode::TeamFight, true},
               {GameMode::CaptureFlag, true},
               {GameMode::Sandbox, false},
               {GameMode::BattleRoyalePvP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)));
    MenuGame g;
    ContextScope s(*g.ctx);
    g.session().SetOfflineMode(true);
    MultiplayerController::SetGameType(c.mode);
    // Switched on before the screen opens, so finding it off afterwards is the screen's doing. In
    // the combat modes the toggle must start in the on state for the same reason.
    g.link()->sandboxCompablity = true;
    g.screens()->ShowScreen(g.screens()->gameConnectionScreen);
    EXPECT_EQ(g.Shown(kRooms + "SandboxToggle"), c.shown);
    EXPECT_EQ(g.link()->sandboxCompablity, c.shown) << "outside the combat modes the flag is off";
    // A hidden toggle cannot be tapped, so these cases end here.
    if (!c.shown) continue;
    EXPECT_TRUE(g.Get<Toggle>(kRooms + "SandboxToggle")->isOn);
    ASSERT_TRUE(g.Tap(kRooms + "SandboxToggle"));
    EXPECT_FALSE(g.link()->sandboxCompablity);
  }
}

TEST(GameCreation, TheRoomTakesTheModeFlagsTitleAndPlaces) {
  // The second title has 30 characters and is cut to its first 22. Sandbox and Maze turn their
  // flag on without a tap, and Maze also hides the no-kills toggle, since there is no choice left
  // to make.
  const struct {
    const char* modeButton;  // empty: the deathmatch it opens in
    std::string title;
    bool tapNoKills;
    std::string wantName;  // "Game#": "Game" and a number
    GameMode wantMode;
    bool wantSandbox, wantNoKills, noKillsShown;
  } cases[] = {
      {"", "", false, "Game#", GameMode::PvP, false, false, true},
      {"", "A title thirty characters long", false, "A title thirty charact", GameMode::PvP, false, false, true},
      {"", "Quiet", true, "Quiet", GameMode::PvP, false, true, true},
      {"SandboxBtn", "Build", false, "Build", GameMode::Sandbox, true, false, true},
      {"MazeBtn", "Lost", false, "Lost", GameMode::Maze, false, true, false},
      {"BattleRoyaleTeamsBtn", "Royal", false, "Royal", GameMode::BattleRoyaleTeams, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " " + c.modeButton);
    MenuGame g;
    ASSERT_TRUE(g.Tap("MainMenu/OfflineBtn"));
    g.Frames(2);
    // An empty string starts with its terminating null, so this skips the tap and keeps the mode
    // the screen opened in.
    if (*c.modeButton) { ASSERT_TRUE(g.Tap(kCreate + "ModeMenu/" + c.modeButton)); }
    EXPECT_EQ(g.TextOf(kCreate + "OptionsPanel/ModeName"), Name(c.wantMode));
    EXPECT_EQ(g.Shown(kCreate + "OptionsPanel/NoKillsToggle"), c.noKillsShown);
    if (!c.title.empty()) { ASSERT_TRUE(g.Type(kCreate + "OptionsPanel/TitleInput", c.title)); }
    if (c.tapNoKills) { ASSERT_TRUE(g.Tap(kCreate + "OptionsPanel/NoKillsToggle")); }
    // One step down from the default of ten gives the nine places checked below.
    ASSERT_TRUE(g.Tap(kCreate + "OptionsPanel/MinusBtn"));
    ASSERT_TRUE(g.Tap(kCreate + "CreateBtn"));
    g.Frames(10);
    ASSERT_TRUE(g.session().inRoom());
    const std::string name = g.session().roomName();
    if (c.wantName == "Game#") {
      // Must hold before the number is read: substr(4) drops "Game", so "Game57" gives 57.
      // std::stoi throws if no digits follow.
      ASSERT_EQ(name.rfind("Game", 0), 0u) << name;
      const int n = std::stoi(name.substr(4));
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 9998);
    } else {
      EXPECT_EQ(name, c.wantName);
    }
    EXPECT_EQ(g.session().roomMaxPlayers(), 9);
    const wire::Table& p = g.session().roomProperties();
    EXPECT_EQ(*p.at("mode").get<int32_t>(), static_cast<int32_t>(c.wantMode));
    EXPECT_EQ(*p.at("sandboxcompablity").get<bool>(), c.wantSandbox);
    EXPECT_EQ(*p.at("nokills").get<bool>(), c.wantNoKills);
    ContextScope s(*g.ctx);
    EXPECT_EQ(g.scene(), Name(g.link()->selectedMapID)) << "offline, creating joins and loads the map";
  }
}

TEST(GameCreation, ZombieSurvivalHasFivePlacesAtMostAndItsOwnMaps) {
  MenuGame g;
  ASSERT_TRUE(g.Tap("MainMenu/OfflineBtn"));
  g.Frames(2);
  // Leaves the creation screen so that it can be opened again below with the zombie mode already
  // set.
  ASSERT_TRUE(g.Tap(kCreate + "BackBtn"));
  {
    // The menu left the service; a zombie game starts over from a link.
    ContextScope s(*g.ctx);
    g.link()->ConnectToRelay();
    // The mode is set before the screen is shown, because the screen takes its limit of places
    // from it.
    MultiplayerController::SetGameType(GameMode::ZombieSurvival);
    g.screens()->ShowScreen(g.screens()->gameTypeSelectScreen);
  }
  g.Frames(2);
  EXPECT_EQ(g.TextOf(kCreate + "OptionsPanel/PlayersCount"), "5");
  // Three taps from five would give eight without the upper limit.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.Tap(kCreate + "OptionsPanel/PlusBtn"));
  EXPECT_EQ(g.TextOf(kCreate + "OptionsPanel/PlayersCount"), "5");
  // Seven taps from five would give -2 without the lower limit.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(g.Tap(kCreate + "OptionsPanel/MinusBtn"));
  EXPECT_EQ(g.TextOf(kCreate + "OptionsPanel/PlayersCount"), "1") << "never below one place";
  // Four taps lead from one back to five, so the taps beyond the lower limit were dropped and not
  // counted.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(g.Tap(kCreate + "OptionsPanel/PlusBtn"));
  ASSERT_TRUE(g.Tap(kCreate + "CreateBtn"));
  g.Frames(10);
  ASSERT_TRUE(g.session().inRoom());
  EXPECT_EQ(g.session().roomMaxPlayers(), 5);
  EXPECT_EQ(g.scene(), "Base01") << "the zombie map";
}

TEST(GameCreation, BotOptionsShowOnlyInModesBotsPlay) {
  MenuGame g;
  ASSERT_TRUE(g.Tap("MainMenu/OfflineBtn"));
  g.Frames(2);
  // One game goes through all the modes, and the expected values alternate, so each tap must
  // change what the previous mode left on the screen.
  const std::pair<const char*, bool> cases[] = {{"ZombieSurvivalBtn", false}, {"PvPBtn", true},
                                                {"SandboxBtn", false},        {"BattleRoyaleBtn", true},
                                                {"MazeBtn", false},           {"CaptureFlagBtn", true}};
  for (const auto& [button, bots] : cases) {
    ASSERT_TRUE(g.Tap(kCreate + "ModeMenu/" + button)) << button;
    g.Frames(1);
    EXPECT_EQ(g.Shown(kCreate + "OptionsPanel/BotsToggle"), bots) << button;
    EXPECT_EQ(g.Shown(kCreate + "OptionsPanel/BotLevelBtn"), bots) << button << ": no empty level button left";
  }
}

TEST(RoomBrowserOnline, AWrongPasswordKeepsThePanelOpenAndTheRightOneJoins) {
  test::RelayThread relay;
  std::string error;
  ASSERT_TRUE(relay.Start(&error)) << error;
  MenuGame host(test::MenuGameOptions::Named("Host")), guest(test::MenuGameOptions::Named("Guest"));
  // Waits step both games. A call such as host.Frames(2) moves the host alone, which is enough for
  // changes within its own menu.
  std::vector<MenuGame*> both{&host, &guest};
  // The port must be known before the multiplayer button starts the connection.
  for (MenuGame* g : both) g->UseRelay(relay.port());

  // The host makes a locked team fight from the browser's create button.
  ASSERT_TRUE(host.Tap("MainMenu/MultiplayerBtn"));
  ASSERT_TRUE(StepUntil(both, [&] { return host.session().inLobby(); }));
  EXPECT_FALSE(host.Shown(kRooms + "LoadingPanel")) << "the lobby hides the loading panel";
  ASSERT_TRUE(host.Tap(kRooms + "CreateGameBtn"));
  host.Frames(2);
  ASSERT_TRUE(host.Tap(kCreate + "ModeMenu/TeamFightBtn"));
  ASSERT_TRUE(host.Type(kCreate + "OptionsPanel/TitleInput", "Locked"));
  ASSERT_TRUE(host.Type(kCreate + "OptionsPanel/PasswordInput", "KoKoKo"));
  ASSERT_TRUE(host.Tap(kCreate + "CreateBtn"));
  ASSERT_TRUE(StepUntil(both, [&] { return host.session().inRoom(); }));
  // Even the host's own room properties leave the password out; the guest learns that there is one
  // from the lock in its list.
  EXPECT_FALSE(host.session().roomProperties().contains("pass"));

  ASSERT_TRUE(guest.Tap("MainMenu/MultiplayerBtn"));
  GameConnectionScreen* browser = guest.Get<GameConnectionScreen>(kRooms);
  // This one wait covers the guest's connection, its lobby and the arrival of the host's room in
  // the list.
  ASSERT_TRUE(StepUntil(both, [&] { return browser->shownRows().size() == 1; }));
  // The path of the row serves both to find its lock and to tap it.
  const std::string row = browser->shownRows()[0]->gameObject().transform().Path();
  EXPECT_TRUE(guest.Shown(row + "/Lock"));
  ASSERT_TRUE(guest.Tap(row));
  // Tapping a locked row asks for the password first and does not join yet.
  ASSERT_TRUE(guest.Shown(kRooms + "PasswordPanel"));
  {
    ContextScope s(*guest.ctx);
    EXPECT_EQ(MultiplayerController::gameType(), GameMode::TeamFight) << "the row's mode becomes the current one";
  }

  // Differs from the host's password in letter case only.
  ASSERT_TRUE(guest.Type(kRooms + "PasswordPanel/PasswordInput", "kokoko"));
  ASSERT_TRUE(guest.Tap(kRooms + "PasswordPanel/JoinBtn"));
  EXPECT_TRUE(guest.Shown(kRooms + "LoadingPanel"));
  EnterPasswordPanel* panel = guest.Get<EnterPasswordPanel>(kRooms + "PasswordPanel");
  // The loading panel stays up until the relay has answered, so the checks below must wait for the
  // answer and not for a number of frames.
  ASSERT_TRUE(StepUntil(both, [&] { return !panel->awaitingAnswer(); }));
  EXPECT_TRUE(guest.Shown(kRooms + "PasswordPanel/Incorrect")) << "the comparison is exact";
  EXPECT_TRUE(guest.Shown(kRooms + "PasswordPanel"));
  EXPECT_FALSE(guest.Shown(kRooms + "LoadingPanel"));
  EXPECT_FALSE(guest.Shown(kRooms + "FailToJoinWindow")) << "a wrong password is the panel's to show";
  EXPECT_FALSE(guest.session().inRoom());

  // The panel is still open after the refusal, so the guest can type again without going back to
  // the row.
  ASSERT_TRUE(guest.Type(kRooms + "PasswordPanel/PasswordInput", "KoKoKo"));
  ASSERT_TRUE(guest.Tap(kRooms + "PasswordPanel/JoinBtn"));
  // The new attempt clears the old error before its own result is waited for.
  EXPECT_FALSE(guest.Shown(kRooms + "PasswordPanel/Incorrect"));
  // Being in the room is not enough: the scenes can be compared only when the guest's map has
  // finished loading.
  ASSERT_TRUE(StepUntil(both, [&] { return guest.session().inRoom() && !guest.net().loadingLevel(); }));
  EXPECT_EQ(guest.session().roomName(), "Locked");
  EXPECT_EQ(guest.scene(), host.scene());
  relay.Stop();
}
