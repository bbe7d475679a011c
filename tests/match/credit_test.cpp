/*
 * Follows a death from the damage that causes it to the score, the kill feed and the winner of a
 * battle royale. The first test hands deaths straight to the controller with the killer and
 * damagers filled in, the second lets real damage bring one about, and the last sets hit points to
 * zero before reporting the death. The other characters are spawned in the same offline room, so
 * one process sees both sides.
 */
#include <gtest/gtest.h>

#include "match_fixture.h"
#include "platform/net/net_view.h"

using namespace roost;
using roost::test::Game;

namespace {
// A second character in the same offline room, standing in for another player.
CharacterMotor* SpawnOther(Game& g, const std::string& name) {
  ContextScope s(*g.ctx);
  // The name leads the creation payload; the three frames after it let the character start and
  // take the payload in.
  GameObject* o = g.net().Instantiate("Hen", vec3(3, 0, 3), mathf::kIdentity,
                                      wire::Array{wire::Value(name), wire::Value(int32_t{0}), wire::Value(""),
                                                  wire::Value(""), wire::Value(""), wire::Value(""), wire::Value("")});
  g.Frames(3);
  return o ? o->GetComponent<CharacterMotor>() : nullptr;
}
}  // namespace

TEST(MatchCredit, KillAndAssistCreditGoToTheLocalCharacterOnly) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  CharacterMotor* victim = SpawnOther(g, "Victim");
  ASSERT_NE(victim, nullptr);
  ContextScope s(*g.ctx);
  CharacterMotor* me = g.me();
  int kills = 0, assists = 0;
  GameController::events().PlayerMakeKill.Add([&] { ++kills; });
  GameController::events().PlayerMakeKillAssist.Add([&] { ++assists; });

  // The credit goes by view id: as last killer the local character gets 10 points and one frag.
  victim->lastKillerId = me->ViewId();  // our kill
  g.gc()->OnPlayerKilled(victim);
  EXPECT_EQ(me->playerInfo.score, 10);
  EXPECT_EQ(me->fragsCount, 1);

  victim->lastKillerId = 4242;  // someone else's kill we helped with
  // The local id is among the damagers but is not the killer's, which earns 3 points as an assist:
  // 10 + 3 = 13. The frag count stays at 1.
  victim->myDamagers = {4242, me->ViewId()};
  g.gc()->OnPlayerKilled(victim);
  EXPECT_EQ(me->playerInfo.score, 13);
  EXPECT_EQ(me->playerInfo.killAssistsCount, 1);

  victim->myDamagers = {4242};  // another client's kill: nothing here
  g.gc()->OnPlayerKilled(victim);
  EXPECT_EQ(me->playerInfo.score, 13);
  EXPECT_EQ(me->fragsCount, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(assists, 1);

  g.gc()->OnPlayerKilled(me);  // our own death
  EXPECT_EQ(me->playerInfo.deathCount, 1);
}

TEST(MatchCredit, DamageFromTheOwnerDecidesDeathAndTheKiller) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  CharacterMotor* victim = SpawnOther(g, "Victim");
  ContextScope s(*g.ctx);
  CharacterMotor* me = g.me();
  // Out of 70 hit points this leaves 0.1, so the character is still alive and the next hit decides
  // the killer.
  victim->ApplyDamage(69.9f, me->ViewId());
  g.Frames(2);
  EXPECT_NEAR(victim->HP(), 0.1f, 1e-4f);
  // Both hits are sent before a frame runs. The first one takes the last 0.1, so the second must
  // neither replace the killer's id nor count another frag.
  victim->ApplyDamage(40.0f, me->ViewId());
  victim->ApplyDamage(40.0f, 777);  // a second hit on a dead character changes nothing
  g.Frames(2);
  EXPECT_EQ(victim->HP(), 0.0f);
  EXPECT_EQ(victim->lastKillerId, me->ViewId());
  EXPECT_EQ(me->fragsCount, 1) << "a death is announced once";
  EXPECT_TRUE(g.window.ChatHas(">Tester</color></b>  killed  <b><color=#"));

  // Respawn: hit points stay 0 for half a second, then full.
  victim->Respawn();
  g.Frames(3);
  EXPECT_EQ(victim->HP(), 0.0f);
  EXPECT_TRUE(victim->myDamagers.empty());
  g.ctx->StepSeconds(0.6f);
  EXPECT_EQ(victim->HP(), 70.0f);
}

TEST(MatchCredit, BattleRoyaleWithTheLastTwoDyingTogetherHasNoWinner) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::BattleRoyalePvP, "Dust"));
  CharacterMotor* other = SpawnOther(g, "Other");
  ContextScope s(*g.ctx);
  std::vector<std::string> winners;
  GameController::events().BattleRoyaleFinished.Add([&](const std::string& w) { winners.push_back(w); });
  CharacterMotor* me = g.me();
  // Both are at zero before either death is reported, so the check for survivors finds nobody.
  me->playerInfo.hitPoints = 0;
  other->playerInfo.hitPoints = 0;
  g.gc()->OnPlayerKilled(other);
  g.Frames(2);
  ASSERT_FALSE(winners.empty());
  EXPECT_EQ(winners[0], "");
  EXPECT_TRUE(g.gc()->matchFinished);

  // One survivor wins, counted once even though the local one is listed twice.
  Game h;
  ASSERT_TRUE(h.PlayOffline(GameMode::BattleRoyalePvP, "Dust"));
  CharacterMotor* loser = SpawnOther(h, "Loser");
  ContextScope s2(*h.ctx);
  // Both games report into the same list, so the first result is cleared before the second game's
  // single winner is counted.
  winners.clear();
  GameController::events().BattleRoyaleFinished.Add([&](const std::string& w) { winners.push_back(w); });
  loser->playerInfo.hitPoints = 0;
  h.gc()->OnPlayerKilled(loser);
  h.Frames(2);
  ASSERT_EQ(winners.size(), 1u);
  EXPECT_EQ(winners[0], "Tester");
}
