/*
 * Plays offline games to check a damage trigger and the battle royale waiting panel. Simulated
 * time is stepped by hand, and the effect is read off the local character's HP and height or the
 * panel's state. The steps add up, so each check depends on those before it.
 */
#include "match/arena_volumes.h"

#include <gtest/gtest.h>

#include "match/battle_royale_waiting_panel.h"
#include "match_fixture.h"
#include "platform/physics/box_collider.h"

using namespace roost;
using roost::test::Game;

TEST(ArenaVolumes, ADamageZoneHurtsItsOccupantEveryPeriodFromTheMomentItEnters) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  CharacterMotor* me = g.me();
  ASSERT_EQ(me->HP(), 70.0f);
  GameObject* zone = g.ctx->CreateObject("Zone");
  zone->transform().SetPosition(me->transform().position());
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = vec3(4, 4, 4);
  auto* dz = zone->AddComponent<DamageZome>();
  dz->damagePeriod = 1.0f;
  dz->damageVal = 5.0f;

  // The checks fall at about 0.1, 1.1 and 2.1 seconds, a little past each expected hit, so 70 HP
  // goes to 65, 60 and 55.
  g.ctx->StepSeconds(0.1f);
  EXPECT_EQ(me->HP(), 65.0f) << "the first hit lands at once";
  g.ctx->StepSeconds(1.0f);
  EXPECT_EQ(me->HP(), 60.0f);
  g.ctx->StepSeconds(1.0f);
  EXPECT_EQ(me->HP(), 55.0f);
  ASSERT_EQ(dz->targets().size(), 1u);

  // The box reaches 2 units from its centre, so 20 along x is clear of it; two more hits would
  // have left 45.
  me->PlaceAt(me->transform().position() + vec3(20, 0, 0), me->transform().rotation());
  g.ctx->StepSeconds(2.0f);
  EXPECT_EQ(me->HP(), 55.0f) << "nothing once it has left";
  EXPECT_TRUE(dz->targets().empty());
}

TEST(ArenaVolumes, TheBattleRoyaleLobbyStartsWhenTheRoomIsFull) {
  Game g;
  // An offline room holds one player: the battle starts once the local
  // character exists, dropping it 40 units above a spawn point.
  ContextScope s(*g.ctx);
  SetCurrentGameMode(GameMode::BattleRoyalePvP);
  // The panel belongs to the map scene: made the moment the scene is there.
  GameObject* panel = nullptr;
  BattleRoyaleLobbyWaitingPanel* p = nullptr;
  // Added before CreateRoom, so that it is in place when the map loads; panel and p stay null
  // until it runs.
  g.ctx->sceneLoaded.Add([&](const std::string&) {
    panel = g.ctx->CreateObject("WaitingPanel");
    p = panel->AddComponent<BattleRoyaleLobbyWaitingPanel>();
  });
  g.net().session().SetOfflineMode(true);
  g.link()->selectedMapID = MapID::Dust;
  g.link()->CreateRoom("br", 1, std::string());
  g.Frames(1);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->isWaiting);
  g.Frames(10);
  ASSERT_NE(g.me(), nullptr);
  EXPECT_TRUE(BattleRoyaleLobbyWaitingPanel::IsHoldingDamage());
  // Unheld, this hit would leave 20 of the 70 HP.
  g.me()->ApplyDamage(50.0f, BodyPart::Body, 0);
  g.Frames(2);
  EXPECT_EQ(g.me()->HP(), 70.0f) << "no damage while the lobby waits";
  g.ctx->StepSeconds(0.7f);
  EXPECT_FALSE(p->isWaiting);
  EXPECT_FALSE(panel->activeSelf());
  // The bound is below the 40 unit drop because the character may already be falling.
  EXPECT_GT(g.me()->transform().position().y, 30.0f) << "dropped into the arena from above";

  // Other modes switch the panel off at once.
  Game h;
  ASSERT_TRUE(h.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s2(*h.ctx);
  GameObject* other = h.ctx->CreateObject("WaitingPanel");
  // No frame is stepped before the check, so the panel must go inactive while it is being added.
  other->AddComponent<BattleRoyaleLobbyWaitingPanel>();
  EXPECT_FALSE(other->activeSelf());
}
