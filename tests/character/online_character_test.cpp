#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "camera_input/killer_camera.h"
#include "character/player_clothing_manager.h"
#include "platform/net/net_view.h"
#include "rooms/chat_controller.h"
#include "rooms/kick_out_window.h"

using namespace roost;
using namespace roost::test;

namespace {

// The copy of `c` (a character of another game) on `on`.
CharacterMotor* CopyOn(Game& on, CharacterMotor* c) {
  net::NetView* v = on.net().FindView(c->ViewId());
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}

// `shooter`'s peer hits its copy of `victim`, as a projectile would.
void Hit(Game& shooter, CharacterMotor* victim, float damage) {
  ContextScope s(*shooter.ctx);
  CopyOn(shooter, victim)->ApplyDamage(damage, shooter.me()->ViewId());
}

class CharacterOnline : public OnlineMatch {
 protected:
  // Games that all entered one room and see each other.
  void Enter(std::vector<Game*> games, GameMode mode, const std::string& map = "Dust") {
    for (size_t i = 0; i < games.size(); ++i) ASSERT_TRUE(EnterMatch(*games[i], "room", i == 0, mode, map));
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : games)
        for (Game* o : games)
          if (!CopyOn(*g, o->me()) || !CopyOn(*g, o->me())->started) return false;
      return true;
    }));
  }
};

TEST_F(CharacterOnline, TheOwnerDecidesHitPointsAndIgnoresHitsWhileRespawning) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::PvP);
  CharacterMotor* bravo = b.me();

  Hit(a, bravo, 69.9f);
  ASSERT_TRUE(StepUntil([&] { return CopyOn(a, bravo)->HP() < 1.0f; }));
  EXPECT_NEAR(bravo->HP(), 0.1f, 1e-4f);
  EXPECT_TRUE(bravo->IsAlive());
  // A forged heal through the damage call and a forged hit-point update do nothing.
  {
    ContextScope s(*a.ctx);
    net::NetView* v = CopyOn(a, bravo)->view();
    v->RPC("DamageRPC", net::Target::All, -500.0f, a.me()->ViewId());
    v->RPC("UpdateHP", net::Target::All, 70.0f);
  }
  Settle(0.3);
  EXPECT_NEAR(bravo->HP(), 0.1f, 1e-4f);
  EXPECT_NEAR(CopyOn(a, bravo)->HP(), 0.1f, 1e-4f);

  Hit(a, bravo, 0.1f);
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 0.0f && CopyOn(a, bravo)->HP() == 0.0f; }));
  EXPECT_EQ(CopyOn(a, bravo)->lastKillerId, a.me()->ViewId());
  Settle(0.2);
  EXPECT_EQ(a.me()->fragsCount, 1);

  // Respawning: hits in the half second before the heal are dropped.
  bool respawned = false;
  {
    ContextScope s(*b.ctx);
    bravo->PlayerRespawned.Add([&](CharacterMotor*) { respawned = true; });
    bravo->Respawn();
  }
  ASSERT_TRUE(StepUntil([&] { return respawned; }));
  Hit(a, bravo, 30.0f);
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 70.0f && CopyOn(a, bravo)->HP() == 70.0f; }));
  Settle(0.3);
  EXPECT_EQ(bravo->HP(), 70.0f);
  // 70 at once kills.
  Hit(a, bravo, 70.0f);
  EXPECT_TRUE(StepUntil([&] { return bravo->HP() == 0.0f; }));
}

TEST_F(CharacterOnline, TwoHitsInOneFrameKillOnceAndEveryPeerAgreesOnTheKiller) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Game& c = NewGame("Charlie");
  Enter({&a, &b, &c}, GameMode::PvP);
  CharacterMotor* bravo = b.me();
  Hit(a, bravo, 40.0f);
  Hit(c, bravo, 40.0f);
  ASSERT_TRUE(StepUntil(
      [&] { return bravo->HP() == 0.0f && CopyOn(a, bravo)->HP() == 0.0f && CopyOn(c, bravo)->HP() == 0.0f; }));
  Settle(0.3);
  // Dead once, on every peer.
  EXPECT_EQ(bravo->playerInfo.deathCount, 1);
  for (Game* g : {&a, &c}) EXPECT_EQ(CopyOn(*g, bravo)->HP(), 0.0f);
  // Each peer names the sender of the last hit it heard before the death: a
  // shooter hears its own hit first, so each names the other.
  const int32_t alphaId = a.me()->ViewId(), charlieId = c.me()->ViewId();
  EXPECT_TRUE(bravo->lastKillerId == alphaId || bravo->lastKillerId == charlieId);
  EXPECT_EQ(CopyOn(a, bravo)->lastKillerId, charlieId);
  EXPECT_EQ(CopyOn(c, bravo)->lastKillerId, alphaId);
  EXPECT_EQ(a.me()->fragsCount + a.me()->playerInfo.killAssistsCount, 1);
  EXPECT_EQ(c.me()->fragsCount + c.me()->playerInfo.killAssistsCount, 1);
}

TEST_F(CharacterOnline, TeamMatesAndTheAttackerItselfAreImmuneInTeamFightOnly) {
  const struct {
    GameMode mode;
    bool self;  // Bravo's own hit (its grenade at its feet), else a team mate's
    float hpAfter;
  } cases[] = {{GameMode::TeamFight, false, 70.0f},
               {GameMode::TeamFight, true, 70.0f},
               {GameMode::CaptureFlag, false, 40.0f},
               {GameMode::PvP, true, 40.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)) + (c.self ? " self" : " mate"));
    games_.clear();
    Game& a = NewGame("Alpha");
    Game& b = NewGame("Bravo");
    if (c.mode == GameMode::CaptureFlag) {
      // No choice panel headless: pick the teams as the panel would.
      for (Game* g : {&a, &b}) g->Mode(c.mode);
    }
    Enter({&a, &b}, c.mode, "Dust");
    if (HasFatalFailure()) return;
    CharacterMotor* bravo = b.me();
    if (c.self) {
      Hit(b, bravo, 30.0f);
    } else {
      // On Alpha's peer Bravo now plays for Alpha's team.
      CopyOn(a, bravo)->myTeam = a.me()->myTeam;
      Hit(a, bravo, 30.0f);
    }
    Settle(0.4);
    EXPECT_EQ(bravo->HP(), c.hpAfter);
  }
}

// Whether the body of `c` shows (the kill effect hides it).
bool BodyShown(CharacterMotor* c) {
  PlayerClothingManager* wear = c->clothing();
  Transform* head = wear && wear->HeadContainer ? &wear->HeadContainer->transform() : nullptr;
  Transform* root = head && head->parent() ? head->parent()->parent() : nullptr;
  return root && root->childCount() > 0 && root->GetChild(0)->gameObject().activeSelf();
}

TEST_F(CharacterOnline, AHitTheOwnerRefusesLeavesTheVictimVisibleOnTheShootersScreen) {
  // The shooter foresees a kill and plays the kill effect at once; the owner
  // knows better and answers with living hit points.
  enum class Refusal { UnheardHeal, RespawnProtection };
  const struct {
    Refusal why;
    float hpAfter;
  } cases[] = {{Refusal::UnheardHeal, 40.0f}, {Refusal::RespawnProtection, 70.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why == Refusal::UnheardHeal ? "a heal not heard yet" : "respawn protection");
    games_.clear();
    Game& a = NewGame("Alpha");
    Game& b = NewGame("Bravo");
    Enter({&a, &b}, GameMode::PvP);
    if (HasFatalFailure()) return;
    CharacterMotor* bravo = b.me();
    CharacterMotor* seen = CopyOn(a, bravo);
    if (c.why == Refusal::UnheardHeal) {
      seen->playerInfo.hitPoints = 10.0f;  // Alpha's copy lags behind a heal
    } else {
      Hit(a, bravo, 100.0f);
      ASSERT_TRUE(StepUntil([&] { return seen->HP() == 0.0f; }));
      {
        ContextScope s(*b.ctx);
        bravo->Respawn();
      }
      // Alpha sees Bravo back on its feet, not yet healed.
      ASSERT_TRUE(StepUntil([&] { return BodyShown(seen) && seen->HP() == 0.0f; }));
    }
    Hit(a, bravo, 30.0f);
    EXPECT_FALSE(BodyShown(seen)) << "the kill effect plays at once";
    ASSERT_TRUE(StepUntil([&] { return seen->HP() == c.hpAfter; }));
    Settle(0.2);
    EXPECT_TRUE(bravo->IsAlive());
    EXPECT_TRUE(BodyShown(seen)) << "the living victim shows again";
    // A later real kill still plays its effect.
    Hit(a, bravo, 100.0f);
    ASSERT_TRUE(StepUntil([&] { return seen->HP() == 0.0f; }));
    EXPECT_FALSE(BodyShown(seen));
  }
}

TEST_F(CharacterOnline, TheKillerCameraLooksAtTheKiller) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::PvP);
  CharacterMotor* bravo = b.me();
  auto killerCam = [&] { return b.ctx->FindObjectOfType<KillerCamera>(true); };
  ASSERT_NE(killerCam(), nullptr);
  const struct {
    const char* death;
    bool fall;
  } cases[] = {{"shot by Alpha", false}, {"a fall", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.death);
    if (c.fall) {
      ContextScope s(*b.ctx);
      bravo->PlaceAt(bravo->transform().position() + vec3(0, 40, 0), bravo->transform().rotation());
    } else {
      Hit(a, bravo, 100.0f);
    }
    ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 0.0f; }, 8));
    Settle(0.1);
    ASSERT_TRUE(killerCam()->enabled());
    GameObject* expected = c.fall ? &bravo->gameObject() : &CopyOn(b, a.me())->gameObject();
    EXPECT_EQ(killerCam()->target.get(), expected);
    {
      ContextScope s(*b.ctx);
      bravo->Respawn();
    }
    ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 70.0f; }));
  }
}

TEST_F(CharacterOnline, AFallDeathCreditsNoKillButAssistsAndWritesNoKillLine) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::PvP);
  CharacterMotor* bravo = b.me();
  Hit(a, bravo, 10.0f);
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 60.0f; }));
  {
    ContextScope s(*b.ctx);
    bravo->PlaceAt(bravo->transform().position() + vec3(0, 40, 0), bravo->transform().rotation());
  }
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 0.0f && CopyOn(a, bravo)->HP() == 0.0f; }, 8));
  Settle(0.3);
  EXPECT_EQ(bravo->lastKillerId, -1);
  EXPECT_EQ(a.me()->fragsCount, 0);
  EXPECT_EQ(a.me()->playerInfo.killAssistsCount, 1);
  EXPECT_EQ(a.me()->playerInfo.score, 3);
  EXPECT_FALSE(a.window.ChatHas("killed"));
  EXPECT_FALSE(b.window.ChatHas("killed"));
}

TEST_F(CharacterOnline, AKillLineCarriesBothTeamColoursAndChatSpeaksForItsSender) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::TeamFight, "Base01");
  ASSERT_NE(a.me()->myTeam, b.me()->myTeam);
  Hit(a, b.me(), 100.0f);
  ASSERT_TRUE(StepUntil([&] { return a.window.ChatHas("killed") && b.window.ChatHas("killed"); }));
  auto hex = [](TeamID t) { return t == TeamID::TeamA ? std::string("E8453C") : std::string("3C78E8"); };
  const std::string line = "<b><color=#" + hex(a.me()->myTeam) + ">Alpha</color></b>  killed  <b><color=#" +
                           hex(b.me()->myTeam) + ">Bravo</color></b>";
  EXPECT_TRUE(a.window.ChatHas(line)) << a.window.chat[0] << "|" << a.window.chat[1] << "|" << a.window.chat[2];
  EXPECT_TRUE(b.window.ChatHas(line));
  EXPECT_TRUE(a.window.ChatHas("Bravo joined game"));

  // Bravo forges a name and markup: the line names Bravo, in Bravo's team colour
  // as Alpha sees it, without the markup.
  {
    ContextScope s(*b.ctx);
    b.me()->view()->RPC(b.me()->gameObject().GetComponent<ChatController>(), "AddMessage2RPC", net::Target::All,
                        std::string("<color=#FF0000>hi</color> all"), std::string("Admin"),
                        static_cast<int32_t>(a.me()->myTeam));
  }
  ASSERT_TRUE(StepUntil([&] { return a.window.ChatHas("hi all"); }));
  // Seen from Alpha, Bravo is an opponent: the second team colour.
  EXPECT_TRUE(a.window.ChatHas("<b><color=#3C78E8>Bravo</color></b> : hi all"));
  EXPECT_FALSE(a.window.ChatHas("Admin"));
}

TEST_F(CharacterOnline, ALateJoinerSeesHitPointsAndScoreAndOnlyTheMasterKicks) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::PvP);
  Hit(b, a.me(), 25.0f);
  {
    ContextScope s(*a.ctx);
    a.me()->AddScore(13);
  }
  ASSERT_TRUE(StepUntil([&] { return a.me()->HP() == 45.0f; }));
  Game& c = NewGame("Charlie");
  ASSERT_TRUE(EnterMatch(c, "room", false, GameMode::PvP, "Dust"));
  ASSERT_TRUE(StepUntil([&] { return CopyOn(c, a.me()) && CopyOn(c, a.me())->HP() == 45.0f; }));
  EXPECT_EQ(CopyOn(c, a.me())->playerInfo.score, 13);
  EXPECT_EQ(CopyOn(c, b.me())->HP(), 70.0f);

  // A guest's kick is ignored everywhere; the master's removes the player.
  auto kickWindow = [](Game& g) { return g.ctx->FindObjectOfType<KickOutWindow>(); };
  ASSERT_NE(kickWindow(b), nullptr);
  {
    ContextScope s(*b.ctx);
    kickWindow(b)->gameObject().GetComponent<net::NetView>()->RPC("KickPlayer", net::Target::All, c.me()->ViewId());
  }
  Settle(1.5);
  EXPECT_TRUE(c.net().session().inRoom());
  EXPECT_FALSE(kickWindow(c)->kicked());
  {
    ContextScope s(*a.ctx);
    KickOutWindow* w = kickWindow(a);
    w->CreatePlayersList();
    ASSERT_EQ(w->rows.size(), 2u);
    EXPECT_EQ(w->rows[0].index, 1);
    EXPECT_EQ(w->rows[1].index, 2);
    for (size_t i = 0; i < w->rows.size(); ++i)
      if (w->rows[i].name == "Charlie") w->OnRowClicked(static_cast<int>(i));
  }
  EXPECT_TRUE(StepUntil([&] { return !c.net().session().inRoom(); }, 4));
  EXPECT_TRUE(b.net().session().inRoom());
}

TEST_F(CharacterOnline, ClonesFollowTheOwnerTwoTenthsOfASecondLateAndFreezeWhenUpdatesStop) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b}, GameMode::PvP);
  CharacterMotor* alpha = a.me();
  CharacterMotor* clone = CopyOn(b, alpha);
  {
    ContextScope s(*a.ctx);
    alpha->TargetAndLookPoint = alpha->transform().position() + alpha->transform().forward() * 100.0f;
    alpha->moveNormalDir = vec2(0, 1);
  }
  // Where the owner was, by the clone's copy of the shared clock.
  std::vector<std::pair<double, vec3>> track;
  std::vector<float> errors;
  // Frames paced to the wall clock, so the walk and the shared clock agree.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  while (std::chrono::steady_clock::now() < until) {
    a.ctx->Step(1.0f / 60);
    b.ctx->Step(1.0f / 60);
    track.emplace_back(b.net().ServerTime(), alpha->transform().position());
    const double t = b.net().ServerTime() - 0.2;
    if (track.front().first < t - 0.5) {  // past the start of the walk
      for (size_t i = 1; i < track.size(); ++i)
        if (track[i].first >= t) {
          const auto& [t0, p0] = track[i - 1];
          const auto& [t1, p1] = track[i];
          const vec3 then = p0 + (p1 - p0) * static_cast<float>((t - t0) / std::max(1e-9, t1 - t0));
          errors.push_back(glm::length(clone->transform().position() - then));
          break;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  ASSERT_GT(errors.size(), 10u);
  std::sort(errors.begin(), errors.end());
  const float typical = errors[errors.size() / 2];
  // Within what the owner walks in a frame or two of delivery (6 units/s);
  // a clone without the delay would be 1.2 units off. (A late packet on a
  // busy machine may throw a single frame further.)
  EXPECT_LT(typical, 0.35);
  // Only Bravo runs now: no more streams arrive, and once the newest pose is
  // 0.2 s old the clone stands there and stays.
  auto onlyBravo = [&](double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      b.ctx->Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  onlyBravo(0.4);
  const vec3 frozen = clone->transform().position();
  onlyBravo(0.3);
  EXPECT_LT(glm::length(clone->transform().position() - frozen), 1e-4f);
  EXPECT_LT(glm::length(clone->transform().position() - clone->recivedPlayerPos), 1e-4f);
}

}  // namespace
