#include <gtest/gtest.h>

#include "interface_fixture.h"
#include "match/death_match_panel.h"
#include "match/frags_widget.h"
#include "match/player_directory.h"
#include "match/player_row.h"
#include "match/players_list_widget.h"
#include "platform/ui/text.h"

using namespace roost;
using namespace roost::test;

TEST(Counters, TheAliveCountHasEveryCharacterOnce) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::BattleRoyalePvP, "Dust"));
  ContextScope s(*g.ctx);
  FragsWidget* w = MatchWindow::instance()->fragsWidget;
  ASSERT_TRUE(w->aliveLabel->gameObject().activeInHierarchy());
  EXPECT_EQ(g.gc()->AllPlayers().size(), 2u) << "the match lists the local character twice";
  // The controller's list holds the local character twice, yet the label counts characters, not
  // entries: two entries give 1.
  EXPECT_EQ(w->aliveLabel->text, "1");
  MatchCharacter* other = Listed(g, "Other", TeamID::None);
  // Listed only appends to the controller's list, so the kill event is raised by hand to have the
  // label counted again. The new character has 70 hit points and makes it 2.
  g.gc()->events().PlayerKilled.Raise(other);
  EXPECT_EQ(w->aliveLabel->text, "2");
  // With no hit points left the character stays in the list but drops out of the count.
  other->playerInfo.hitPoints = 0;
  g.gc()->events().PlayerKilled.Raise(other);
  EXPECT_EQ(w->aliveLabel->text, "1");
}

TEST(Counters, EachModeShowsItsPanelAndTheOwnKillsOrTeamScores) {
  {
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    ContextScope s(*g.ctx);
    FragsWidget* w = MatchWindow::instance()->fragsWidget;
    EXPECT_TRUE(w->deathmatchPanel->activeSelf());
    EXPECT_FALSE(w->teamFightPanel->activeSelf());
    EXPECT_FALSE(w->aliveLabel->gameObject().activeSelf());
    g.me()->HandleMakeKill();
    g.Frames(1);
    EXPECT_EQ(w->myFragsLabel->text, "1");
  }
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::TeamFight, "Base01"));
  ContextScope s(*g.ctx);
  FragsWidget* w = MatchWindow::instance()->fragsWidget;
  EXPECT_TRUE(w->teamFightPanel->activeSelf());
  EXPECT_FALSE(w->deathmatchPanel->activeSelf());
  // The team is picked at random on entry, so the expected marker and label are worked out from
  // the team the character really got.
  const bool a = g.me()->myTeam == TeamID::TeamA;
  EXPECT_EQ(w->teamAMarker->activeSelf(), a);
  EXPECT_EQ(w->teamBMarker->activeSelf(), !a);
  g.me()->AddScore(10);
  g.Frames(1);
  EXPECT_EQ((a ? w->teamACountLabel : w->teamBCountLabel)->text, "10");
  EXPECT_EQ((a ? w->teamBCountLabel : w->teamACountLabel)->text, "0");
}

TEST(Counters, TheDeathmatchListFollowsJoinsScoresAndLeaves) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  DeathMatchPanel* list = g.ctx->FindObjectOfType<DeathMatchPanel>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->entries().size(), 1u);
  EXPECT_TRUE(list->entries()[0].row->highlighted());
  MatchCharacter* other = g.ctx->CreateObject("Other")->AddComponent<MatchCharacter>();
  other->playerInfo.name = "Other";
  // The character is announced through the join handler here, not put into the list directly,
  // because the join is what has to add its row.
  g.gc()->OnPlayerConnected(other);
  other->SetScore(5);
  // SetScore is followed by raising the score event by hand; AddScore further down changes the
  // list without that step.
  MatchCharacter::ScoreChanged().Raise(other);
  // Joins the rows in the container's order, so one string comparison checks names, scores and
  // sorting together. The higher score comes first: Other leads with 5 to 0, then Tester with 10
  // to 5.
  auto names = [&] {
    std::string out;
    for (PlayerRow* r : PlayerRow::RowsOf(list->rowsContainer))
      out += r->nameLabel->text + "=" + r->scoreLabel->text + " ";
    return out;
  };
  EXPECT_EQ(names(), "Other=5 Tester=0 ");
  g.me()->AddScore(10);
  EXPECT_EQ(names(), "Tester=10 Other=5 ");
  g.ctx->Destroy(&other->gameObject());
  g.gc()->OnOtherPlayerDisconnected(other);
  g.Frames(1);
  EXPECT_EQ(names(), "Tester=10 ");
}

namespace {
// Gives the same role for whichever character is asked about and remembers the last nick and id
// saved. A test changes the role by setting the string and raising MetaUpdated.
struct FakeDirectory : PlayerDirectory {
  std::string role;
  std::string savedNick;
  int savedId = 0;
  bool TryGetRole(const MatchCharacter&, const std::vector<MatchCharacter*>&, std::string& out) override {
    out = role;
    return true;
  }
  void SaveLocalPlayerToDirectory(const std::string& nick, int id) override { savedNick = nick, savedId = id; }
};
}  // namespace

TEST(PlayersList, JoinNumbersWithoutTheDirectoryAndRolesWithIt) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  ASSERT_TRUE(ui::Press(*g.ctx, "MatchHud/PlayersButton"));
  PlayersListWidget* list = g.ctx->FindObjectOfType<PlayersListWidget>();
  ASSERT_TRUE(list->isShown());
  std::vector<PlayerRow*> rows = PlayerRow::RowsOf(list->allContainer);
  ASSERT_EQ(rows.size(), 1u) << "the local character once";
  EXPECT_EQ(rows[0]->idLabel->text, "#1");
  EXPECT_FALSE(rows[0]->roleLabel->gameObject().activeSelf());
  EXPECT_FALSE(rows[0]->crownMarker->activeSelf());
  EXPECT_TRUE(rows[0]->highlighted());

  // A directory arrives and reports: the list redraws with the role.
  FakeDirectory dir;
  dir.role = "Admin";
  PlayerDirectory::Register(&dir);
  // Showing the list with a directory registered also saves the local player there, under the join
  // number seen above as #1.
  list->ShowPlayersList();
  EXPECT_EQ(dir.savedNick, "Tester");
  EXPECT_EQ(dir.savedId, 1);
  dir.role = "Moderator";
  dir.MetaUpdated.Raise();
  // The rows are fetched again after the redraw, as it may have replaced the earlier ones.
  rows = PlayerRow::RowsOf(list->allContainer);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->roleLabel->text, "Moderator");
  EXPECT_FALSE(rows[0]->crownMarker->activeSelf());
  dir.role = "Admin";
  dir.MetaUpdated.Raise();
  EXPECT_TRUE(PlayerRow::RowsOf(list->allContainer)[0]->crownMarker->activeSelf());
  ASSERT_TRUE(ui::Press(*g.ctx, "PlayersList/Window/Box/Close"));
  EXPECT_FALSE(list->isShown());
  PlayerDirectory::Unregister(&dir);
}

TEST(PlayersList, CrownRolesAndJoinOrder) {
  struct Case {
    const char* role;
    bool crown;
  };
  // The crowned roles cover mixed case, a title with another word before it, a hyphen and Cyrillic
  // letters in both cases.
  for (const Case& c :
       {Case{"Admin", true}, Case{"Moderator", false}, Case{"Game CREATOR", true}, Case{"co-owner", true},
        Case{"Корона", true}, Case{"РАЗРАБОТЧИК", true}, Case{"Player", false}, Case{"", false}})
    EXPECT_EQ(PlayersListWidget::IsCrownRole(c.role), c.crown) << c.role;
  // The number never falls below 1 here: no character in an empty room gives 1, while in the room
  // of two below it gives the size, 2.
  EXPECT_EQ(PlayersListWidget::JoinOrderDisplayId(nullptr, {}), 1);
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  // Put first in the room on purpose: it has no view and so no owner, and the local character must
  // still be number 1.
  MatchCharacter* ownerless = Listed(g, "NoView", TeamID::None);
  std::vector<MatchCharacter*> room{ownerless, g.me()};
  EXPECT_EQ(PlayersListWidget::JoinOrderDisplayId(g.me(), room), 1) << "players without an owner go last";
  EXPECT_EQ(PlayersListWidget::JoinOrderDisplayId(ownerless, room), 2);
  EXPECT_EQ(PlayersListWidget::JoinOrderDisplayId(nullptr, room), 2) << "not in the room: the room's size";
}
