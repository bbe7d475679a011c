/*
 * Takes the window shown after a death from opening to closing. The helper kills the local
 * character, then the tests step time and read the countdown, the Continue button and the main
 * match interface. In a deathmatch the button waits for the countdown and leads to a respawn; in a
 * battle royale it works at once and leads to the menu. The end of a cycle closes the window
 * without a press.
 */
#include <gtest/gtest.h>

#include "interface_fixture.h"
#include "match/my_killer_window.h"
#include "platform/engine/instance.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

using namespace roost;
using namespace roost::test;

namespace {
MyKillerWindow* KillerWindow(Game& g) { return g.ctx->FindObjectOfType<MyKillerWindow>(); }

void Kill(Game& g) {
  ContextScope s(*g.ctx);
  // The damage exceeds the full 70 hit points, and attacker id 0 belongs to no character, which is
  // why no killer name is shown.
  g.me()->ApplyDamage(100.0f, 0);
  g.Frames(1);
}
}  // namespace

TEST(KillerWindow, CountsDownFromThreeThenLetsThePlayerContinue) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  MyKillerWindow* w = KillerWindow(g);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isOpen());
  Kill(g);
  ASSERT_TRUE(w->isOpen());
  EXPECT_FALSE(w->killerNameLabel->gameObject().activeSelf()) << "no killer character, no name";
  EXPECT_FALSE(Instance<MatchWindow>::Get(*g.ctx)->mainUI->activeSelf());
  // Kill() ran one frame of 1/60 s: 2.98 shows as 3.0.
  EXPECT_EQ(w->counterLabel->text, "3.0");
  EXPECT_EQ(ui::TextOf(*g.ctx, "KillerWindow/Window/Box/Counter/Caption"), "RESPAWN IN")
      << "the seconds say what they count";
  // The countdown stands at 3 - 1/60 = 2.983, so steps of 0.1 give 2.883, 2.783 and 2.683, shown
  // rounded to one decimal.
  for (const char* want : {"2.9", "2.8", "2.7"}) {
    g.ctx->Step(0.1f);
    EXPECT_EQ(w->counterLabel->text, want);
  }
  EXPECT_FALSE(w->continueButton->IsInteractable());
  ContextScope s(*g.ctx);
  EXPECT_FALSE(ui::Press(*g.ctx, "KillerWindow/Window/Box/Continue")) << "not before the countdown ends";
  // 2.683 s remain, so 2.7 s more just passes the end.
  g.ctx->StepSeconds(2.7f, 0.1f);
  EXPECT_TRUE(w->continueButton->IsInteractable());
  EXPECT_FALSE(w->counterLabel->gameObject().activeSelf());

  ASSERT_TRUE(ui::Press(*g.ctx, "KillerWindow/Window/Box/Continue"));
  EXPECT_FALSE(w->isOpen());
  EXPECT_TRUE(MatchWindow::instance()->mainUI->activeSelf());
  // Hit points stay at 0 for half a second after a respawn, so a full second is stepped before
  // reading them.
  g.ctx->StepSeconds(1.0f);
  EXPECT_EQ(g.me()->HP(), 70.0f) << "continuing brings the character back";
}

TEST(KillerWindow, ABattleRoyaleLeadsToTheMenuAndAMatchEndClosesIt) {
  for (GameMode mode : {GameMode::BattleRoyaleTeams, GameMode::BattleRoyalePvP}) {
    SCOPED_TRACE(std::string(Name(mode)));
    Game g;
    ASSERT_TRUE(g.PlayOffline(mode, "Dust"));
    MyKillerWindow* w = KillerWindow(g);
    Kill(g);
    if (!w->isOpen()) continue;  // a battle royale of one may end at once: its table goes to the menu
    EXPECT_FALSE(w->counterLabel->gameObject().activeSelf());
    EXPECT_TRUE(w->continueButton->IsInteractable()) << "no respawn in a battle royale: the button leads on at once";
    EXPECT_EQ(w->continueButton->gameObject().GetComponentInChildren<Text>()->text, "Menu");
    ContextScope s(*g.ctx);
    ASSERT_TRUE(ui::Press(*g.ctx, "KillerWindow/Window/Box/Continue"));
    g.ctx->StepSeconds(0.5f);
    EXPECT_EQ(g.ctx->scenes().activeSceneName(), "MainMenu");
  }

  Game h;
  ASSERT_TRUE(h.PlayOffline(GameMode::PvP, "Dust"));
  MyKillerWindow* hw = KillerWindow(h);
  Kill(h);
  ASSERT_TRUE(hw->isOpen());
  EndCycle(h);
  EXPECT_FALSE(hw->isOpen());
  h.ctx->StepSeconds(1.0f);
  EXPECT_EQ(h.me()->HP(), 70.0f);
}
