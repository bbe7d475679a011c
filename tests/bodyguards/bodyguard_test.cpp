// Bodyguards: a called guard follows its owner, takes whoever hurt the
// owner nearby as its enemy and hits it in reach, dies and goes 3 s later;
// only its owner's peer changes its hit points.

#include <gtest/gtest.h>

#include "core/data_model.h"
#include "core/shop_item.h"
#include "npc/bodyguard_bot.h"
#include "npc/bodyguard_widget.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "npc/zombie_bot.h"
#include "npc/zombie_manager.h"
#include "online_fixture.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/net/net_view.h"
#include "platform/ui/ui_script.h"
#include "weapons/pickups.h"

using namespace roost;
using namespace roost::test;

namespace {

Bodyguard* Call(Game& g, const std::string& id = "GuardRooster") {
  ContextScope s(*g.ctx);
  g.me()->CallBodyguard(id);
  GameObject* o = g.me()->MyBodyguard();
  return o ? o->GetComponent<Bodyguard>() : nullptr;
}

Bodyguard* CopyOn(Game& g, int32_t viewId) {
  ContextScope s(*g.ctx);
  net::NetView* v = g.net().FindView(viewId);
  return v ? v->gameObject().GetComponent<Bodyguard>() : nullptr;
}

void StandAt(Game& g, const vec3& where) {
  ContextScope s(*g.ctx);
  g.me()->PlaceAt(where, mathf::kIdentity);
}

float Dist(Component* a, Component* b) { return glm::length(a->transform().position() - b->transform().position()); }

}  // namespace

TEST(Bodyguards, EveryCatalogueGuardCanBeCalledAndFollowsItsOwner) {
  for (const char* id : {"GuardRooster", "GuardDog", "GuardBear"}) {
    SCOPED_TRACE(id);
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    Bodyguard* b = Call(g, id);
    ASSERT_NE(b, nullptr);
    ContextScope s(*g.ctx);
    EXPECT_EQ(b->owner(), g.me());
    g.Frames(20);
    // The owner runs off: the guard runs after it and stands by once there.
    g.me()->PlaceAt(g.me()->transform().position() + vec3(10, 0, 0), mathf::kIdentity);
    g.Frames(5);
    EXPECT_EQ(b->animState(), "Run");
    if (b->animator) { EXPECT_TRUE(b->animator->IsInState("Base.Run")); }
    g.ctx->StepSeconds(3.0f, 1.0f / 30);
    EXPECT_LT(Dist(b, g.me()), b->minDistToOwner + 0.5f);
    EXPECT_EQ(b->animState(), "Idle");
    if (b->animator) { EXPECT_TRUE(b->animator->IsInState("Base.Idle")); }
    // Dismissed, it goes.
    Weak<Bodyguard> alive(b);
    g.me()->DestroyCurrentBodyguard();
    g.Frames(2);
    EXPECT_FALSE(alive);
  }
}

TEST(Bodyguards, ThePanelListsTheBoughtGuardsCallsOneAndTheKeyDismissesIt) {
  Game g;
  {
    ContextScope s(*g.ctx);
    DataModel* dm = DataModel::instance();
    for (const TemplateRef& r : dm->Bodyguards) {
      ShopItem* item = r.prototype()->GetComponent<ShopItem>();
      item->SetIsBought(item->id == "GuardRooster");
    }
  }
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  BodyguardsWidget* w = BodyguardsWidget::instance();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->listed(), std::vector<std::string>{"GuardRooster"}) << "only what was bought";
  // H opens the list; its button calls the guard.
  Input& in = g.ctx->Get<Input>();
  in.TapKey(Key::H);
  g.Frames(3);
  ASSERT_TRUE(w->scroll->activeSelf());
  EXPECT_EQ(ui::TextOf(*g.ctx, "List/Content/GuardRooster/Label"), "Guard Rooster") << "the button names its guard";
  ASSERT_TRUE(ui::Tap(*g.ctx, "List/Content/GuardRooster"));
  g.Frames(3);
  ASSERT_NE(g.me()->MyBodyguard(), nullptr);
  EXPECT_FALSE(w->scroll->activeSelf());
  EXPECT_FALSE(w->callButton->activeSelf());
  EXPECT_TRUE(w->currentBodyguardIcon->activeSelf());
  EXPECT_EQ(ui::TextOf(*g.ctx, "BodyguardsWidget/Current/Name"), "Guard Rooster");
  // The list does not open while a guard is out.
  w->OnClickMe();
  EXPECT_FALSE(w->scroll->activeSelf());
  // H again sends it away.
  in.TapKey(Key::H);
  g.Frames(3);
  EXPECT_EQ(g.me()->MyBodyguard(), nullptr);
  EXPECT_TRUE(w->callButton->activeSelf());
  EXPECT_FALSE(w->currentBodyguardIcon->activeSelf());
}

TEST(Bodyguards, AGuardFightsZombiesAndHuntingCreaturesThatComeNearItsOwnerAndZombiesBiteIt) {
  struct Case {
    const char* what;
    GameMode mode;     // creatures roam the creative modes only
    const char* kind;  // the template that comes
    float from;        // how far from the owner it starts
    bool fought;
  };
  const Case cases[] = {
      {"a zombie closing in", GameMode::ZombieSurvival, "ZombieRooster", 6.0f, true},
      {"a hunting dog", GameMode::Sandbox, "WanderDogAngry", 6.0f, true},
      {"a zombie beyond the guard's reach of the owner", GameMode::ZombieSurvival, "ZombieRooster", 40.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    ASSERT_TRUE(g.PlayOffline(c.mode, "Base01"));
    ContextScope s(*g.ctx);
    if (ZombieManager* m = ZombieManager::instance()) m->CancelInvoke();
    // The map's mines would blow up whoever comes; this is about fists and bites.
    for (GroundMine* mine : g.ctx->FindObjectsOfType<GroundMine>()) g.ctx->DestroyImmediate(&mine->gameObject());
    Bodyguard* b = Call(g);
    ASSERT_NE(b, nullptr);
    g.ctx->StepSeconds(1.0f, 1.0f / 30);
    const vec3 at = g.me()->transform().position() + vec3(c.from, 0.3f, 0);
    GameObject* o = g.net().InstantiateRoomObject(c.kind, at, mathf::kIdentity);
    ASSERT_NE(o, nullptr);
    if (!c.fought) o->GetComponent<InvZombie>()->walkSpeed = 0.0f;  // it stays out there
    Weak<GameObject> foe(o);
    auto foeHp = [&] {
      if (auto* z = o->GetComponent<InvZombie>()) return z->hp;
      return o->GetComponent<SimpleWanderNpcRigidbody>()->currentHp;
    };
    const float hp0 = foeHp(), guardHp0 = b->hp;
    bool sawEnemy = false, guardBitten = false;
    for (int i = 0; i < 8 * 30 && foe && foeHp() > 0.0f; ++i) {
      g.Frames(1);
      sawEnemy |= b->enemy() == o;
      guardBitten |= b->hp < guardHp0;
    }
    EXPECT_EQ(sawEnemy, c.fought);
    if (c.fought) {
      EXPECT_TRUE(!foe || foeHp() < hp0) << "the guard's blows land";
      ASSERT_NE(b->animator, nullptr);
      EXPECT_TRUE(b->animator->IsInState("Action.Attack")) << "it swings its fists";
      if (o->GetComponent<InvZombie>()) { EXPECT_TRUE(guardBitten) << "the zombie bites the guard beside it"; }
    }
    if (!c.fought) { EXPECT_EQ(b->enemy(), nullptr); }
  }
}

TEST_F(OnlineMatch, AGuardFightsWhoeverHurtItsOwnerAndOnlyItsOwnerSetsItsHitPoints) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "bg", true, GameMode::PvP, "Dust"));
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "bg", false, GameMode::PvP, "Dust"));
  StandAt(host, vec3(0, 0, 0));
  StandAt(guest, vec3(0, 0, 20));
  Bodyguard* guard = Call(host);
  ASSERT_NE(guard, nullptr);
  const int32_t id = guard->gameObject().GetComponent<net::NetView>()->viewID;
  auto guestSees = [&] { return CopyOn(guest, id); };
  ASSERT_TRUE(StepUntil([&] { return guestSees() != nullptr; }, 15));
  auto hostCopyOf = [&](Game& who) {
    ContextScope s(*host.ctx);
    net::NetView* v = host.net().FindView(who.me()->ViewId());
    return v ? &v->gameObject() : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return hostCopyOf(guest) != nullptr; }, 15));
  auto hurtHost = [&] {
    ContextScope s(*guest.ctx);
    net::NetView* v = guest.net().FindView(host.me()->ViewId());
    v->gameObject().GetComponent<CharacterMotor>()->ApplyDamage(5.0f, guest.me()->ViewId());
  };

  // From 20 units the attacker is too far to become the enemy.
  ASSERT_TRUE(
      StepUntil([&] { return glm::length(hostCopyOf(guest)->transform().position() - vec3(0, 0, 20)) < 1; }, 15));
  hurtHost();
  ASSERT_TRUE(StepUntil([&] { return host.me()->HP() < 70.0f; }, 15));
  EXPECT_EQ(guard->enemy(), nullptr);

  // From beside the guard it is, and it gets hit.
  StandAt(guest, guard->transform().position() + vec3(1.2f, 0, 0));
  ASSERT_TRUE(StepUntil([&] { return Dist(hostCopyOf(guest)->GetComponent<CharacterMotor>(), guard) < 1.6f; }, 15));
  const float guestHp = guest.me()->HP();
  hurtHost();
  ASSERT_TRUE(StepUntil([&] { return guard->enemy() == hostCopyOf(guest); }, 15));
  ASSERT_TRUE(StepUntil([&] { return guard->isAttacking && guestSees()->isAttacking; }, 15));
  ASSERT_TRUE(StepUntil([&] { return guest.me()->HP() < guestHp; }, 15)) << "the guard's blows land";

  // A forged hit-point call from the guest changes nothing.
  const float hp = guard->hp;
  {
    ContextScope s(*guest.ctx);
    guest.net().FindView(id)->RPC("UpdateHP", net::Target::All, 0.0f);
  }
  Settle(0.5);
  EXPECT_EQ(guard->hp, hp);
  EXPECT_EQ(guestSees()->hp, hp);

  // A real hit from the guest goes through the owner; at 0 it falls and
  // is gone from both peers 3 s later.
  Weak<Bodyguard> onHost(guard), onGuest(guestSees());
  {
    ContextScope s(*guest.ctx);
    guestSees()->Damage(10000.0f, guest.me()->ViewId());
  }
  ASSERT_TRUE(StepUntil([&] { return guard->hp <= 0.0f && guestSees()->hp <= 0.0f; }, 15));
  EXPECT_EQ(guestSees()->animState(), "Die");
  // Two seconds of game time (each step is a 60th) on: still lying there.
  int frames = 0;
  StepUntil([&] { return ++frames >= 120; }, 15);
  EXPECT_TRUE(onHost && onGuest);
  EXPECT_TRUE(StepUntil([&] { return !onHost && !onGuest; }, 15));
}
