// Creatures in a room of two against a real relay: the master runs them,
// the other peer shows them, and they carry on when the master leaves.

#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/anim/animator.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

using namespace roost;
using namespace roost::test;

namespace {

const vec3 kField{600.0f, 0.0f, 600.0f};

SimpleWanderNpcRigidbody* CopyOn(Game& on, int32_t viewId) {
  net::NetView* v = on.net().FindView(viewId);
  return v ? v->gameObject().GetComponent<SimpleWanderNpcRigidbody>() : nullptr;
}

class CreaturesOnline : public OnlineMatch {
 protected:
  // Both in a sandbox room; a floor far from the map on every peer.
  void Enter(Game& a, Game& b) {
    ASSERT_TRUE(EnterMatch(a, "farm", true, GameMode::Sandbox, "Dust"));
    ASSERT_TRUE(EnterMatch(b, "farm", false, GameMode::Sandbox, "Dust"));
    for (Game* g : {&a, &b}) {
      ContextScope s(*g->ctx);
      GameObject* floor = g->ctx->CreateObject("Floor");
      floor->transform().SetPosition(kField + vec3(0, -0.5f, 0));
      floor->AddComponent<BoxCollider>()->size = vec3(60, 1, 60);
    }
  }
  int32_t SpawnOn(Game& master, const char* tmpl, const vec3& at) {
    ContextScope s(*master.ctx);
    GameObject* o = master.net().InstantiateRoomObject(tmpl, at, mathf::kIdentity);
    if (!o) return 0;
    auto* n = o->GetComponent<SimpleWanderNpcRigidbody>();
    n->idlePauseChance = 0.0f;
    n->limitWanderToSpawn = true;
    n->wanderRadius = 12.0f;
    return o->GetComponent<net::NetView>()->viewID;
  }
};

}  // namespace

TEST_F(CreaturesOnline, TheOwnerRunsThemTheOtherSeesThemAndANewMasterTakesOver) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter(a, b);
  const int32_t id = SpawnOn(a, "WanderPig", kField + vec3(0, 0, 0));
  ASSERT_NE(id, 0);
  ASSERT_TRUE(StepUntil([&] { return CopyOn(b, id) != nullptr; }));
  SimpleWanderNpcRigidbody* own = CopyOn(a, id);
  SimpleWanderNpcRigidbody* seen = CopyOn(b, id);
  {
    ContextScope s(*b.ctx);
    EXPECT_TRUE(own->RunsHere());
    EXPECT_FALSE(seen->RunsHere());
    EXPECT_TRUE(seen->gameObject().GetComponent<Rigidbody>()->isKinematic) << "the copy does not fall on its own";
  }
  // It wanders on the owner, and the copy follows a little behind.
  // (Frames here run faster than the relay's real time, so the copy's lag
  // is measured once the owner stands still.)
  float walked = 0.0f, seenWalked = 0.0f, seenJump = 0.0f;
  vec3 last = own->transform().position(), seenLast = seen->transform().position();
  StepUntil(
      [&] {
        const vec3 p = own->transform().position(), q = seen->transform().position();
        walked += glm::length(p - last);
        seenWalked += glm::length(q - seenLast);
        seenJump = std::max(seenJump, glm::length(q - seenLast));
        last = p;
        seenLast = q;
        return false;
      },
      2.0);
  EXPECT_GT(walked, 3.0f);
  EXPECT_GT(seenWalked, 0.5f * walked) << "the copy moves too";
  // Frames here outrun the relay, so states come in bursts: the copy may
  // catch up a little at a time, but never teleports.
  EXPECT_LT(seenJump, 2.0f) << "no jumps";
  {
    ContextScope s(*a.ctx);
    own->moveSpeed = 0.0f;
  }
  ASSERT_TRUE(StepUntil([&] { return glm::length(seen->transform().position() - own->transform().position()) < 0.1f; }))
      << "and ends where the owner's stands";
  {
    ContextScope s(*a.ctx);
    own->moveSpeed = 3.0f;
  }
  EXPECT_EQ(seen->steering.pathSearches, 0) << "the copy decides nothing";
  EXPECT_TRUE(seen->animator->IsInState("Run") || seen->animator->IsInState("Idle"));

  // The owner leaves: the room's new master runs the creature from where its copy stands.
  {
    ContextScope s(*a.ctx);
    a.net().session().LeaveRoom();
  }
  ASSERT_TRUE(StepUntil([&] {
    ContextScope s(*b.ctx);
    return b.net().session().isMasterClient() && CopyOn(b, id) && CopyOn(b, id)->RunsHere();
  }));
  seen = CopyOn(b, id);
  const vec3 handedOver = seen->transform().position();
  Settle(3.0);
  {
    ContextScope s(*b.ctx);
    EXPECT_GT(glm::length(seen->transform().position() - handedOver), 2.0f) << "it keeps moving";
    EXPECT_FALSE(seen->gameObject().GetComponent<Rigidbody>()->isKinematic);
  }
}

TEST_F(CreaturesOnline, ADeathIsShownOnEveryPeerAndRemovesTheCreatureEverywhere) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter(a, b);
  const int32_t id = SpawnOn(a, "WanderGoat", kField + vec3(5, 0, 5));
  ASSERT_TRUE(StepUntil([&] { return CopyOn(b, id) != nullptr; }));
  Settle(0.5);
  SimpleWanderNpcRigidbody* own = CopyOn(a, id);
  {
    ContextScope s(*a.ctx);
    own->Damage(own->maxHp + 5, a.me()->ViewId());
  }
  ASSERT_TRUE(StepUntil([&] { return CopyOn(b, id)->isDead; }));
  Settle(0.3);
  {
    ContextScope s(*b.ctx);
    EXPECT_TRUE(CopyOn(b, id)->animator->IsInState("Die"));
    EXPECT_EQ(CopyOn(b, id)->currentHp, 0.0f);
  }
  ASSERT_TRUE(StepUntil([&] { return !CopyOn(a, id) && !CopyOn(b, id); }, 6.0));
}
