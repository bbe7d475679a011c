// The match interface on screen: a team fight's team choice and a
// deathmatch result table, at 1280 x 720 and 2340 x 1080. The pictures are
// checked where the layout puts the team colours and the own row; with
// ROOST_KEEP_SHOTS=<folder> they are kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <imgui.h>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "hud/game_window.h"
#include "match/final_table.h"
#include "match/game_controller.h"
#include "match/match_window.h"
#include "match/player_row.h"
#include "match/team_selection_panel.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"

using namespace roost;

namespace {

// The window size in pixels that a test runs at. It also goes into the names of pictures and
// tests.
struct Size {
  int w, h;
};

// WindowedGame supplies the window, the game context, the frame stepping and the capture; the test
// parameter supplies the size.
class MatchScreens : public ::testing::TestWithParam<Size>, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(GetParam().w, GetParam().h)) GTEST_SKIP() << "no display";
  }
  // GoogleTest calls this even after SetUp has skipped the test, so Close also runs when no window
  // was opened.
  void TearDown() override { Close(); }
  void OpenRoom(GameMode mode, const char* map) {
    // The service link joins the room at once and loads its map.
    ASSERT_TRUE(OpenOfflineRoom(mode, *ParseMapID(map)));
    Frames(4);
  }
  // Adds a character straight to the controller's list, where the panel and the tables find it,
  // without a player behind it. Assists and deaths are worked out from the kills so that rows
  // differ: 4 kills give 2 assists and 3 - 4 % 3 = 2 deaths. It opens its own context scope, so a
  // test may call it before opening one.
  MatchCharacter* Listed(const char* name, TeamID team, int kills, int score) {
    ContextScope s(*ctx);
    MatchCharacter* c = ctx->CreateObject(name)->AddComponent<MatchCharacter>();
    c->playerInfo.name = name;
    c->playerInfo.hitPoints = 70;
    c->myTeam = team;
    c->fragsCount = kills;
    c->playerInfo.score = score;
    c->playerInfo.killAssistsCount = kills / 2;
    c->playerInfo.deathCount = 3 - kills % 3;
    GameController::instance(*ctx)->Players.emplace_back(c);
    return c;
  }
  Bitmap Shoot(const std::string& name) {
    // The size keeps the two runs from writing the same picture, as in team_choice_1280x720. The
    // class name is needed because this method hides the inherited one and would otherwise not
    // reach it.
    return WindowedGame::Shoot(name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
  }
  // The pixel at a fraction of an element's width, halfway up (screen y up).
  static const uint8_t* At(const Bitmap& img, GameObject* g, float fx = 0.5f) {
    ScreenRect r = g->GetComponent<RectTransform>()->screenRect();
    vec2 c(r.min.x + (r.max.x - r.min.x) * fx, (r.min.y + r.max.y) * 0.5f);
    // Screen y grows upwards but bitmap rows grow downwards, so y is flipped: in a picture 720
    // high, y = 100 is row 619.
    return img.Pixel(static_cast<int>(c.x), img.height - 1 - static_cast<int>(c.y));
  }
};

}  // namespace

TEST_P(MatchScreens, ATeamFightOpensWithTheTeamChoice) {
  OpenRoom(GameMode::TeamFight, "Base01");
  Listed("General KoKoKo", TeamID::TeamA, 4, 40);
  Listed("Angry Rooster", TeamID::TeamA, 1, 10);
  Listed("Cluck Norris", TeamID::TeamA, 0, 0);
  Listed("Hen Solo", TeamID::TeamB, 2, 20);
  Listed("Eggbert", TeamID::TeamB, 0, 0);
  // The panel needs time to list the new entries, yet must still be open afterwards, before its
  // countdown joins a team.
  Frames(70);
  ContextScope s(*ctx);
  TeamSelectionPanel* p = TeamSelectionPanel::instance();
  ASSERT_TRUE(p && p->isOpen());
  ASSERT_EQ(PlayerRow::RowsOf(p->teamAList).size(), 3u);
  Bitmap img = Shoot("team_choice");
  // Pixels hold red at index 0 and blue at index 2. The wide limits test which colour dominates,
  // not an exact shade.
  const uint8_t* a = At(img, p->teamASelectButton);
  const uint8_t* b = At(img, p->teamBSelectButton);
  EXPECT_GT(a[0], 150) << "team A's button in its red";
  EXPECT_LT(a[2], 120);
  EXPECT_GT(b[2], 150) << "team B's button in its blue";
  EXPECT_LT(b[0], 120);
}

TEST_P(MatchScreens, ADeathmatchEndsWithItsResultTable) {
  OpenRoom(GameMode::PvP, "Dust");
  Frames(10);
  ContextScope s(*ctx);
  GameController* gc = GameController::instance();
  ASSERT_NE(gc->ourPlayer(), nullptr);
  // With 3 kills the player ranks between 5 and 2, so the highlighted row is not simply the first
  // one.
  gc->ourPlayer()->fragsCount = 3;
  gc->ourPlayer()->playerInfo.score = 33;
  Listed("General KoKoKo", TeamID::None, 5, 50);
  Listed("Angry Rooster", TeamID::None, 2, 23);
  Listed("Hen Solo", TeamID::None, 0, 3);
  // A one-second level lets the cycle run out within the next 80 frames.
  GameConfigData::instance().levelDuration = 1.0;
  Frames(80);
  // The usual length is put back before the checks, because a failed ASSERT returns at once and
  // would leave the short one set.
  GameConfigData::instance().levelDuration = 220.0;
  auto* table = dynamic_cast<FinalTable*>(MatchWindow::instance()->dmFinalTable);
  ASSERT_TRUE(table && table->isShown());
  Frames(10);
  Bitmap img = Shoot("deathmatch_table");
  PlayerRow* own = nullptr;
  for (PlayerRow* r : PlayerRow::RowsOf(table->rowsContainer))
    if (r->highlighted()) own = r;
  ASSERT_NE(own, nullptr);
  const uint8_t* px = At(img, &own->gameObject(), 0.40f);  // between the name and the kills
  // Gold has much more red and green than blue. A neutral grey of 150 fails, as 300 is not above 2
  // x 150 + 40 = 340.
  EXPECT_GT(px[0] + px[1], 2 * px[2] + 40) << "the own row in gold";
}

TEST_P(MatchScreens, TheTextPromptSitsInTheMiddleWithOkAndCancel) {
  OpenRoom(GameMode::Sandbox, "Dust");
  Frames(10);
  ContextScope s(*ctx);
  GameWindow* w = GameWindow::instance();
  ASSERT_NE(w, nullptr);
  // The text mixes Cyrillic and Latin letters, so the picture shows both. The callback can be
  // empty because no button is pressed.
  w->OpenUseTextUI("Name this sign", "Привет, KoKoKo", 24, [](const std::string&) {});
  Frames(3);
  GameObject* box = ui::Find(*ctx, "RuntimeUseTextUI/Panel/Box");
  ASSERT_NE(box, nullptr);
  Bitmap img = Shoot("text_prompt");
  // The box is centred and keeps its 720 x 240 shape on every screen.
  ScreenRect r = box->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR((r.min.x + r.max.x) * 0.5f, GetParam().w * 0.5f, 2.0f);
  // 720 / 240 is 3. The ratio is checked instead of pixels, since the box may be scaled with the
  // screen.
  EXPECT_NEAR((r.max.x - r.min.x) / (r.max.y - r.min.y), 3.0f, 0.05f);
  const uint8_t* ok = At(img, ui::Find(*ctx, "RuntimeUseTextUI/Panel/Box/OKButton"), 0.1f);
  EXPECT_GT(ok[0], 180) << "the OK button in light grey";
  // A pixel in the corner lies well outside the centred box, so it shows the match behind the
  // prompt.
  const uint8_t* dim = img.Pixel(8, 8);
  EXPECT_LT(dim[0], 120) << "the match behind is dimmed";
}

// Runs the tests above once per size.
INSTANTIATE_TEST_SUITE_P(Sizes, MatchScreens, ::testing::Values(Size{1280, 720}, Size{2340, 1080}),
                         [](const auto& info) {
                           // Names each run by its size, such as 1280x720, where GoogleTest would
                           // otherwise append a bare index.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
