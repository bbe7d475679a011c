// Capture the flag: touches judged by the master client, the carried flag
// on every peer, drops, returns, captures and the scores, offline and with
// two and three games against a relay.

#include <gtest/gtest.h>

#include "core/data_model.h"
#include "interface_fixture.h"
#include "match/capture_flag_final_table.h"
#include "match/capture_flag_mode_manager.h"
#include "match/flag.h"
#include "match/flag_point.h"
#include "match/frags_widget.h"
#include "match/match_window.h"
#include "online_fixture.h"
#include "platform/net/net_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

using namespace roost;
using namespace roost::test;

namespace {

Flag* FlagOf(Game& g, TeamID team) {
  ContextScope s(*g.ctx);
  for (Flag* f : g.ctx->FindObjectsOfType<Flag>(true))
    if (f->myTeam == team) return f;
  return nullptr;
}

FlagPoint* PointOf(Game& g, TeamID team) {
  ContextScope s(*g.ctx);
  for (FlagPoint* p : g.ctx->FindObjectsOfType<FlagPoint>(true))
    if (p->team == team) return p;
  return nullptr;
}

CaptureFlagModeManager* Scores(Game& g) {
  ContextScope s(*g.ctx);
  return CaptureFlagModeManager::instance();
}

TeamID Other(TeamID t) { return t == TeamID::TeamA ? TeamID::TeamB : TeamID::TeamA; }

// Moves the local character (on its own peer) to stand at `where`.
void StandAt(Game& g, const vec3& where) {
  ContextScope s(*g.ctx);
  g.me()->PlaceAt(where, mathf::kIdentity);
}

// The copy of `who`'s character on `g`.
MatchCharacter* CopyOn(Game& g, Game& who) {
  ContextScope s(*g.ctx);
  net::NetView* v = g.net().FindView(who.me()->ViewId());
  return v ? v->gameObject().GetComponent<MatchCharacter>() : nullptr;
}

bool Near(const vec3& a, const vec3& b, float d = 0.3f) { return glm::length(a - b) < d; }

void PlayOnTeam(Game& g, TeamID team) {
  OpenRoom(g, GameMode::CaptureFlag, "Dust", 10);
  ContextScope s(*g.ctx);
  TeamSelectionPanel::instance()->JoinToTeam(team);
  g.Frames(10);
  ASSERT_NE(g.me(), nullptr);
}

}  // namespace

TEST(CaptureFlag, TheMapCarriesBothFlagsTheirPointsAndTheManagerAndOtherModesSwitchThemOff) {
  {
    Game g;
    PlayOnTeam(g, TeamID::TeamA);
    for (TeamID t : {TeamID::TeamA, TeamID::TeamB}) {
      Flag* f = FlagOf(g, t);
      ASSERT_TRUE(f && f->gameObject().activeInHierarchy());
      ASSERT_TRUE(PointOf(g, t) && PointOf(g, t)->gameObject().CompareTag("FlagPoint"));
      EXPECT_TRUE(f->isOnBase);
      EXPECT_TRUE(Near(f->transform().position(), PointOf(g, t)->transform().position()));
    }
    ASSERT_NE(Scores(g), nullptr);
    ContextScope s(*g.ctx);
    EXPECT_EQ(FlagScoreKeeper::Current(), Scores(g));
    EXPECT_EQ(Scores(g)->MyTeamScore(TeamID::None), -1);
    // The own flag shows the first team colour, the other flag the second.
    DataModel* dm = DataModel::instance();
    EXPECT_EQ(FlagOf(g, TeamID::TeamA)->clothRenderer->color, dm->teamA_Color);
    EXPECT_EQ(FlagOf(g, TeamID::TeamB)->clothRenderer->color, dm->teamB_Color);
  }
  {
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::TeamFight, "Dust"));
    ContextScope s(*g.ctx);
    EXPECT_TRUE(g.ctx->FindObjectsOfType<Flag>(false).empty());
    EXPECT_TRUE(g.ctx->FindObjectsOfType<FlagPoint>(false).empty());
    EXPECT_EQ(CaptureFlagModeManager::instance(), nullptr);
  }
}

TEST(CaptureFlag, TouchesOnTheMasterClient) {
  // Offline the one player is the master client; the flag's team decides.
  struct Case {
    const char* what;
    bool ownFlag;    // the player's own team's flag
    bool dropFirst;  // taken by the other flag's rules: put it off its base first
    bool pickedUp;
  };
  const Case cases[] = {
      {"an own flag on its base stays", true, false, false},
      {"an own dropped flag is picked up", true, true, true},
      {"the enemy flag on its base is picked up", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    PlayOnTeam(g, TeamID::TeamA);
    Flag* f = FlagOf(g, c.ownFlag ? TeamID::TeamA : TeamID::TeamB);
    if (c.dropFirst) {
      ContextScope s(*g.ctx);
      f->transform().SetPosition(vec3(0, 1.8f, 6));
      f->DropLocally();
      StandAt(g, vec3(0, 0, 6));
    } else {
      StandAt(g, f->basePosition());
    }
    g.Frames(10);
    EXPECT_EQ(f->carrier() == g.me(), c.pickedUp);
    EXPECT_EQ(f->isOnBase, !c.pickedUp);
    if (c.pickedUp) {
      EXPECT_FLOAT_EQ(f->transform().localScale().x, Flag::kCarriedScale);
      EXPECT_TRUE(Near(f->transform().position(), g.me()->transform().position() + vec3(0, Flag::kCarryHeight, 0)));
    }
  }
}

TEST(CaptureFlag, ACarrierHoldsOneFlagAndLeavesItsOwnDroppedFlagLying) {
  Game g;
  PlayOnTeam(g, TeamID::TeamA);
  ContextScope s(*g.ctx);
  Flag* enemy = FlagOf(g, TeamID::TeamB);
  Flag* own = FlagOf(g, TeamID::TeamA);
  StandAt(g, enemy->basePosition());
  g.Frames(10);
  ASSERT_EQ(enemy->carrier(), g.me());
  own->transform().SetPosition(vec3(0, 1.8f, 6));
  own->DropLocally();
  StandAt(g, vec3(0, 0, 6));
  g.Frames(10);
  EXPECT_EQ(enemy->carrier(), g.me());
  EXPECT_EQ(own->carrier(), nullptr);
  EXPECT_FALSE(own->isOnBase);
  EXPECT_EQ(Flag::CarriedBy(*g.ctx, g.me()), enemy);
  // With the enemy flag captured, the same player may pick its own flag up.
  StandAt(g, PointOf(g, TeamID::TeamA)->transform().position() + vec3(0.8f, 0, 0));
  g.Frames(10);
  ASSERT_EQ(enemy->carrier(), nullptr);
  StandAt(g, vec3(0, 0, 6));
  g.Frames(10);
  EXPECT_EQ(own->carrier(), g.me());
}

TEST(CaptureFlag, ACaptureScoresOnceAReturnScoresNothingAndTheCycleEndPutsFlagsBackAndDecides) {
  Game g;
  PlayOnTeam(g, TeamID::TeamA);
  ContextScope s(*g.ctx);
  Flag* enemy = FlagOf(g, TeamID::TeamB);
  Flag* own = FlagOf(g, TeamID::TeamA);
  CaptureFlagModeManager* m = Scores(g);

  // An enemy carrier passing the flag's own base does nothing.
  StandAt(g, enemy->basePosition());
  g.Frames(10);
  ASSERT_EQ(enemy->carrier(), g.me());
  StandAt(g, PointOf(g, TeamID::TeamB)->transform().position() + vec3(0, 0, 0.5f));
  g.Frames(10);
  EXPECT_EQ(enemy->carrier(), g.me());

  // Into the own point: one for the own team, the flag home, the message.
  StandAt(g, PointOf(g, TeamID::TeamA)->transform().position() + vec3(2.5f, 0, 0));
  g.Frames(4);
  StandAt(g, PointOf(g, TeamID::TeamA)->transform().position() + vec3(0.8f, 0, 0));
  g.Frames(20);
  EXPECT_EQ(m->teamAScore, 1);
  EXPECT_EQ(m->teamBScore, 0);
  EXPECT_EQ(enemy->carrier(), nullptr);
  EXPECT_TRUE(enemy->isOnBase);
  EXPECT_TRUE(Near(enemy->transform().position(), enemy->basePosition()));
  ASSERT_FALSE(g.window.messages.empty());
  EXPECT_EQ(g.window.messages.back(), "Flag captured! +1 score");
  FragsWidget* w = MatchWindow::instance()->fragsWidget;
  EXPECT_EQ(w->teamACountLabel->text, "1");

  // The own flag dropped in the field, picked up and walked home: a return.
  own->transform().SetPosition(vec3(0, 1.8f, 8));
  own->DropLocally();
  StandAt(g, vec3(0, 0, 8));
  g.Frames(10);
  ASSERT_EQ(own->carrier(), g.me());
  // Walked into the enemy point (clear of the enemy flag), the own flag
  // scores nothing either.
  StandAt(g, PointOf(g, TeamID::TeamB)->transform().position() + vec3(0, 0, 1.35f));
  g.Frames(10);
  EXPECT_EQ(own->carrier(), g.me());
  StandAt(g, PointOf(g, TeamID::TeamA)->transform().position() + vec3(0.8f, 0, 0));
  g.Frames(10);
  EXPECT_EQ(own->carrier(), nullptr);
  EXPECT_TRUE(own->isOnBase);
  EXPECT_EQ(m->teamAScore, 1);
  EXPECT_EQ(m->teamBScore, 0);

  // The carrier dies: the flag hangs where it was, nobody scores.
  StandAt(g, enemy->basePosition());
  g.Frames(10);
  ASSERT_EQ(enemy->carrier(), g.me());
  StandAt(g, vec3(3, 0, -5));
  g.Frames(3);
  const vec3 at = enemy->transform().position();
  g.me()->ApplyDamage(1000.0f, 0);
  g.Frames(3);
  EXPECT_EQ(enemy->carrier(), nullptr);
  EXPECT_FALSE(enemy->isOnBase);
  EXPECT_FLOAT_EQ(enemy->transform().localScale().x, 1.0f);
  g.Frames(30);
  EXPECT_TRUE(Near(enemy->transform().position(), at)) << "a dropped flag floats where it fell";

  // The cycle ends: flags home; the table reads 1:0 for team A and resets.
  EndCycle(g);
  EXPECT_TRUE(enemy->isOnBase);
  EXPECT_TRUE(Near(enemy->transform().position(), enemy->basePosition()));
  auto* table = dynamic_cast<CaptureFlagFinalTable*>(MatchWindow::instance()->captureFlagFinalTable);
  ASSERT_TRUE(table && table->isShown());
  EXPECT_EQ(table->winnerTeam, TeamID::TeamA);
  EXPECT_EQ(table->myTeamScoreLabel->text, "1");
  EXPECT_EQ(m->teamAScore, 0);
}

// ---- online ---------------------------------------------------------------------------------

namespace {

class CaptureFlagOnline : public OnlineMatch {
 protected:
  // Every game's copy of `flag` has `carrier`'s character (null: none).
  bool AllSee(TeamID flag, Game* carrier) {
    for (auto& g : games_) {
      Flag* f = FlagOf(*g, flag);
      MatchCharacter* want = carrier ? CopyOn(*g, *carrier) : nullptr;
      if (!f || f->carrier() != want) return false;
      if (carrier && !want) return false;
    }
    return true;
  }
  // Each game's scores and flag, for a failure message.
  std::string State(TeamID flag) {
    std::string out;
    for (auto& g : games_) {
      CaptureFlagModeManager* m = Scores(*g);
      Flag* f = FlagOf(*g, flag);
      const vec3 p = f->transform().position();
      out += g->me()->playerInfo.name + ": " + std::to_string(m->teamAScore) + ":" + std::to_string(m->teamBScore) +
             (f->carrier() ? " carried" : " free") + (f->isOnBase ? " on base" : "") + " at " + std::to_string(p.x) +
             "," + std::to_string(p.y) + "," + std::to_string(p.z) + " (" + std::to_string(int(g->me()->myTeam)) +
             (g->net().session().isMasterClient() ? " master" : "") + "); ";
    }
    return out;
  }
  // Places `who` at `where` until every peer's copy is there: a character at
  // rest streams nothing new, so a lost state would leave its copy behind.
  bool Arrive(Game& who, const vec3& where) {
    int step = 0;
    return StepUntil(
        [&] {
          // A small real move each third of a second, so a fresh state goes out.
          if (step % 20 == 0) StandAt(who, where + vec3((step / 20) % 2 ? 0.05f : -0.05f, 0, 0));
          ++step;
          for (auto& g : games_) {
            MatchCharacter* c = CopyOn(*g, who);
            if (!c) return false;
            const vec3 p = c->transform().position();
            // Within reach of a flag's trigger (1.6 wide): the spots are flag
            // bases and drops, whose solid poles push a capsule about half a
            // metre aside, so a tighter mark is met only by luck.
            if (glm::length(vec3(p.x - where.x, 0, p.z - where.z)) > 1.0f) return false;
          }
          return true;
        },
        30);
  }
  bool AllScore(int a, int b) {
    for (auto& g : games_) {
      CaptureFlagModeManager* m = Scores(*g);
      if (!m || m->teamAScore != a || m->teamBScore != b) return false;
    }
    return true;
  }
};

}  // namespace

TEST_F(CaptureFlagOnline, PickUpCarryDropReturnAndCaptureAreSeenByEveryPeer) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "ctf", true, GameMode::CaptureFlag, "Dust"));
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "ctf", false, GameMode::CaptureFlag, "Dust"));
  Game& third = NewGame("Third");
  ASSERT_TRUE(EnterMatch(third, "ctf", false, GameMode::CaptureFlag, "Dust"));
  ASSERT_TRUE(StepUntil([&] { return CopyOn(host, guest) && CopyOn(third, guest) && CopyOn(guest, host); }, 30));

  const TeamID gt = guest.me()->myTeam;
  ASSERT_NE(gt, TeamID::None);
  const TeamID enemy = Other(gt);

  // The guest takes the enemy flag: every peer sees it ride above the guest.
  ASSERT_TRUE(Arrive(guest, FlagOf(guest, enemy)->basePosition()));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30));
  ASSERT_TRUE(StepUntil(
      [&] {
        for (auto& g : games_) {
          Flag* f = FlagOf(*g, enemy);
          MatchCharacter* c = CopyOn(*g, guest);
          if (!Near(f->transform().position(), c->transform().position() + vec3(0, Flag::kCarryHeight, 0)))
            return false;
          if (f->transform().localScale().x != Flag::kCarriedScale || f->isOnBase) return false;
        }
        return true;
      },
      30));

  // The guest runs into the field and dies there: the flag drops on every peer.
  ASSERT_TRUE(Arrive(guest, vec3(0, 0, -6)));
  ASSERT_TRUE(StepUntil(
      [&] {
        for (auto& g : games_) {
          const vec3 p = CopyOn(*g, guest)->transform().position();
          if (glm::length(vec3(p.x, 0, p.z) - vec3(0, 0, -6)) > 1.5f) return false;
          if (!Near(FlagOf(*g, enemy)->transform().position(), p + vec3(0, Flag::kCarryHeight, 0))) return false;
        }
        return true;
      },
      30))
      << State(enemy);
  {
    ContextScope s(*guest.ctx);
    guest.me()->ApplyDamage(1000.0f, 0);
  }
  ASSERT_TRUE(StepUntil(
      [&] {
        if (!AllSee(enemy, nullptr)) return false;
        for (auto& g : games_)
          if (FlagOf(*g, enemy)->isOnBase || FlagOf(*g, enemy)->transform().localScale().x != 1.0f) return false;
        return true;
      },
      30));
  EXPECT_TRUE(AllScore(0, 0));

  // A player of the flag's team (the host, or the third player) returns it.
  Game& keeper = host.me()->myTeam == enemy ? host : third;
  ASSERT_EQ(keeper.me()->myTeam, enemy) << "two teams of three players hold both";
  const vec3 dropped = FlagOf(keeper, enemy)->transform().position();
  ASSERT_TRUE(Arrive(keeper, vec3(dropped.x, 0.0f, dropped.z)));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &keeper); }, 30)) << State(enemy);
  ASSERT_TRUE(Arrive(keeper, PointOf(keeper, enemy)->transform().position() + vec3(0.8f, 0, 0)));
  ASSERT_TRUE(StepUntil(
      [&] {
        if (!AllSee(enemy, nullptr)) return false;
        for (auto& g : games_)
          if (!FlagOf(*g, enemy)->isOnBase ||
              !Near(FlagOf(*g, enemy)->transform().position(), FlagOf(*g, enemy)->basePosition()))
            return false;
        return true;
      },
      30));
  EXPECT_TRUE(AllScore(0, 0));

  // The guest, back on its feet, captures: one point for its team on every peer.
  {
    ContextScope s(*guest.ctx);
    guest.me()->Respawn();
  }
  ASSERT_TRUE(StepUntil([&] { return guest.me()->IsAlive(); }, 30));
  Settle(0.5);
  ASSERT_TRUE(Arrive(guest, FlagOf(guest, enemy)->basePosition()));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30));
  ASSERT_TRUE(Arrive(guest, PointOf(guest, gt)->transform().position() + vec3(0.8f, 0, 0)));
  const int a = gt == TeamID::TeamA ? 1 : 0, b = 1 - a;
  ASSERT_TRUE(StepUntil([&] { return AllScore(a, b) && AllSee(enemy, nullptr); }, 30)) << State(enemy);
  Settle(0.5);
  EXPECT_TRUE(AllScore(a, b)) << "a capture counts once";
  for (auto& g : games_) EXPECT_TRUE(FlagOf(*g, enemy)->isOnBase);
  // Each peer shows its own team's score first.
  for (auto& g : games_) {
    ContextScope s(*g->ctx);
    const bool mine = g->me()->myTeam == gt;
    EXPECT_EQ(MatchWindow::instance()->fragsWidget->teamACountLabel->text, mine ? "1" : "0");
  }
}

TEST_F(CaptureFlagOnline, ForgedCarrierAndScoreCallsFromAGuestChangeNothing) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "ctf", true, GameMode::CaptureFlag, "Dust"));
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "ctf", false, GameMode::CaptureFlag, "Dust"));
  ASSERT_TRUE(StepUntil([&] { return CopyOn(host, guest) && CopyOn(guest, host); }, 30));
  const TeamID enemy = Other(guest.me()->myTeam);
  {
    ContextScope s(*guest.ctx);
    FlagOf(guest, enemy)
        ->gameObject()
        .GetComponent<net::NetView>()
        ->RPC("SetFlagBusy", net::Target::All, guest.me()->ViewId());
    Scores(guest)->gameObject().GetComponent<net::NetView>()->RPC("SyncCFScore", net::Target::All, int32_t{5},
                                                                  int32_t{7});
  }
  Settle(1.0);
  EXPECT_TRUE(AllSee(enemy, nullptr));
  EXPECT_TRUE(AllScore(0, 0));
  for (auto& g : games_) EXPECT_TRUE(FlagOf(*g, enemy)->isOnBase);
  // A newcomer hears the real scores and carrier from the master client.
  ASSERT_TRUE(Arrive(guest, FlagOf(guest, enemy)->basePosition()));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30));
  Game& late = NewGame("Late");
  ASSERT_TRUE(EnterMatch(late, "ctf", false, GameMode::CaptureFlag, "Dust"));
  EXPECT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30));
}

TEST_F(CaptureFlagOnline, ALateJoinerSeesADroppedFlagWhereTheMasterHasItAndACarriedOneOnItsCarrier) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "ctf", true, GameMode::CaptureFlag, "Dust"));
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "ctf", false, GameMode::CaptureFlag, "Dust"));
  ASSERT_TRUE(StepUntil([&] { return CopyOn(host, guest) && CopyOn(guest, host); }, 30));
  const TeamID gt = guest.me()->myTeam;
  const TeamID enemy = Other(gt);
  ASSERT_TRUE(Arrive(guest, FlagOf(guest, enemy)->basePosition()));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30));
  // The guest dies while running: its own peer has it ahead of the other
  // peers' copies, and every peer ends with the master's place.
  ASSERT_TRUE(Arrive(guest, vec3(0, 0, -6)));
  {
    ContextScope s(*guest.ctx);
    guest.me()->PlaceAt(vec3(0, 0, -9), mathf::kIdentity);
    guest.ctx->Step(1.0f / 60);
    guest.me()->ApplyDamage(1000.0f, 0);
  }
  auto sameAsMaster = [&] {
    const vec3 at = FlagOf(host, enemy)->transform().position();
    for (auto& g : games_) {
      Flag* f = FlagOf(*g, enemy);
      if (f->carrier() || f->isOnBase || !Near(f->transform().position(), at, 0.01f)) return false;
    }
    return true;
  };
  ASSERT_TRUE(StepUntil(sameAsMaster, 30)) << State(enemy);
  const vec3 lying = FlagOf(host, enemy)->transform().position();
  ASSERT_FALSE(Near(lying, FlagOf(host, enemy)->basePosition(), 1.0f));

  Game& late = NewGame("Late");
  ASSERT_TRUE(EnterMatch(late, "ctf", false, GameMode::CaptureFlag, "Dust"));
  ASSERT_TRUE(StepUntil(sameAsMaster, 30)) << State(enemy);
  EXPECT_FLOAT_EQ(FlagOf(late, enemy)->transform().localScale().x, 1.0f);

  // Picked up again by the host's side or the guest: the newcomer sees it
  // ride on the carrier.
  {
    ContextScope s(*guest.ctx);
    guest.me()->Respawn();
  }
  ASSERT_TRUE(StepUntil([&] { return guest.me()->IsAlive(); }, 30));
  Settle(0.5);
  ASSERT_TRUE(Arrive(guest, vec3(lying.x, 0.0f, lying.z)));
  ASSERT_TRUE(StepUntil([&] { return AllSee(enemy, &guest); }, 30)) << State(enemy);
  Game& later = NewGame("Later");
  ASSERT_TRUE(EnterMatch(later, "ctf", false, GameMode::CaptureFlag, "Dust"));
  EXPECT_TRUE(StepUntil(
      [&] {
        Flag* f = FlagOf(later, enemy);
        MatchCharacter* c = CopyOn(later, guest);
        return c && f->carrier() == c && f->transform().localScale().x == Flag::kCarriedScale &&
               Near(f->transform().position(), c->transform().position() + vec3(0, Flag::kCarryHeight, 0));
      },
      30))
      << State(enemy);

  // The carrier leaves the match: the flag is left lying, at one place for all.
  games_.erase(std::find_if(games_.begin(), games_.end(), [&](auto& g) { return g.get() == &guest; }));
  EXPECT_TRUE(StepUntil(sameAsMaster, 30)) << State(enemy);
}
