#include <algorithm>

#include <gtest/gtest.h>

#include "hud/game_window.h"
#include "match/online_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "rooms/kick_out_window.h"

using namespace roost;
using namespace roost::test;

namespace {

class KickOut : public OnlineMatch {
 protected:
  static KickOutWindow* Window(Game& g) { return g.ctx->FindObjectOfType<KickOutWindow>(true); }
  // Opens the list the way a player does: pause, then the players button.
  void Open(Game& g) {
    ContextScope s(*g.ctx);
    ASSERT_NE(GameWindow::instance(), nullptr);
    GameWindow::instance()->OnPause();
    g.Frames(1);
    ASSERT_TRUE(ui::Press(*g.ctx, "PausePanel/Box/Players"));
    g.Frames(1);
  }
  // A finger on the kick button of the row naming `name`.
  bool TapKick(Game& g, const std::string& name) {
    ContextScope s(*g.ctx);
    for (KickOutListRow* r : Window(g)->RowObjects())
      if (r->nameLabel->text == name) {
        ui::TapAt(*g.ctx, ui::ScreenCenter(*g.ctx, &r->button->gameObject()));
        return true;
      }
    return false;
  }
};

}  // namespace

// Three players in one room on a relay. Each opens the list from the game
// window: it shows the two others, numbered; only the master's tap kicks,
// and the kicked player sees the alert and is back in the menu.
TEST_F(KickOut, TheListShowsTheOthersAndOnlyTheMastersTapKicks) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Game& c = NewGame("Charlie");
  ASSERT_TRUE(EnterMatch(a, "room", true, GameMode::PvP, "Dust"));
  ASSERT_TRUE(EnterMatch(b, "room", false, GameMode::PvP, "Dust"));
  ASSERT_TRUE(EnterMatch(c, "room", false, GameMode::PvP, "Dust"));
  ASSERT_TRUE(StepUntil(
      [&] { return a.gc()->AllPlayersNotDublicated().size() == 3 && b.gc()->AllPlayersNotDublicated().size() == 3; }));

  struct Case {
    Game* viewer;
    std::vector<std::string> others;
    bool master;
  };
  const Case cases[] = {{&b, {"Alpha", "Charlie"}, false}, {&a, {"Bravo", "Charlie"}, true}};
  for (const Case& k : cases) {
    Game& g = *k.viewer;
    SCOPED_TRACE(k.master ? "master" : "guest");
    Open(g);
    KickOutWindow* w = Window(g);
    ASSERT_TRUE(w->isOpen());
    std::vector<KickOutListRow*> rows = w->RowObjects();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->indexLabel->text, std::to_string(i + 1));
      names.push_back(rows[i]->nameLabel->text);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, k.others) << "everyone but the viewer";
    EXPECT_EQ(w->masterOnlyNote->activeSelf(), !k.master);

    ASSERT_TRUE(TapKick(g, "Charlie"));
    if (!k.master) {
      Settle(1.5);
      EXPECT_TRUE(c.net().session().inRoom()) << "a guest's tap kicks nobody";
      EXPECT_FALSE(Window(c)->kickedAlert->activeSelf());
      continue;
    }
    ASSERT_TRUE(StepUntil([&] { return Window(c) && Window(c)->kicked(); }));
    EXPECT_TRUE(Window(c)->kickedAlert->activeInHierarchy());
    EXPECT_EQ(ui::TextOf(*c.ctx, "KickedAlert/Text"), "You was kicked from the room");
    EXPECT_TRUE(StepUntil([&] { return c.ctx->scenes().activeSceneName() == "MainMenu"; }, 4));
    EXPECT_TRUE(b.net().session().inRoom());
  }
}
