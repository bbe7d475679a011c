// The overlays of two players in one room on a real relay: the shooter sees
// its damage number and the victim's label, the victim sees the arrow
// toward the shooter and its own bar drop.

#include <chrono>

#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "hud/damage_fx_widget.h"
#include "hud/hip_points_widget.h"
#include "hud/hud_manager.h"
#include "hud/player_ui_hud.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace roost::test {
namespace {

// Far from the map's own geometry, with a floor in every game.
const vec3 kGround{600.0f, 0.0f, 600.0f};

CharacterMotor* CopyOn(Game& on, CharacterMotor* c) {
  net::NetView* v = on.net().FindView(c->ViewId());
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}

// Standing over `feet` (the capsule settles a little above the floor).
bool Over(CharacterMotor* c, const vec3& feet) {
  const vec3 p = c->transform().position();
  return std::fabs(p.x - feet.x) < 0.2f && std::fabs(p.z - feet.z) < 0.2f;
}

std::string Where(CharacterMotor* c) {
  const vec3 p = c->transform().position();
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

class HudOnline : public OnlineMatch {
 protected:
  void Enter(Game& a, Game& b) {
    ASSERT_TRUE(EnterMatch(a, "room", true, GameMode::PvP, "Dust"));
    ASSERT_TRUE(EnterMatch(b, "room", false, GameMode::PvP, "Dust"));
    ASSERT_TRUE(StepUntil([&] {
      return CopyOn(a, b.me()) && CopyOn(a, b.me())->started && CopyOn(b, a.me()) && CopyOn(b, a.me())->started;
    }));
    for (Game* g : {&a, &b}) {
      ContextScope s(*g->ctx);
      GameObject* floor = g->ctx->CreateObject("Floor");
      floor->transform().SetPosition(kGround + vec3(0, -0.5f, 0));
      floor->AddComponent<BoxCollider>()->size = vec3(400, 1, 400);
    }
  }
  // The owner stands its character at `feet` facing `yaw`.
  static void Stand(Game& g, const vec3& feet, float yaw) {
    ContextScope s(*g.ctx);
    CharacterMotor* me = g.me();
    me->PlaceAt(feet, mathf::Euler(0, yaw, 0));
    me->vertVelocity = 0.0f;
    me->TargetAndLookPoint = feet + me->transform().forward() * 100.0f;
  }
  // Stands `owner` at `feet` until `observer`'s copy is there too. A
  // character at rest streams nothing new, so the stand is repeated now and
  // then with a hair of turn in case the one state that moved it was lost.
  // Now and then means on the wall clock: the copy shows the pose of 0.2 s
  // ago on the shared clock from its last four states, and stands every few
  // frames of a fast stepped clock would put all four inside that 0.2 s,
  // where the copy waits for an older one that is gone.
  bool Move(Game& owner, const vec3& feet, float yaw, Game& observer) {
    int stands = 0;
    auto last = std::chrono::steady_clock::time_point{};
    return StepUntil([&] {
      const auto now = std::chrono::steady_clock::now();
      if (now - last > std::chrono::milliseconds(150)) {
        last = now;
        Stand(owner, feet, yaw + (stands++ % 2 ? 0.01f : 0.0f));
      }
      return Over(CopyOn(observer, owner.me()), feet);
    });
  }
  static HUDManager* Hud(Game& g) { return Instance<HUDManager>::Get(*g.ctx); }
};

TEST_F(HudOnline, TheVictimSeesTheArrowAndItsBarDropTheShooterSeesTheNumberAndTheLabel) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter(a, b);
  // Bravo faces north with Alpha ten metres to its right (east).
  Stand(b, kGround, 0.0f);
  Stand(a, kGround + vec3(10, 0, 0), -90.0f);
  CharacterMotor* bravo = b.me();
  ASSERT_TRUE(StepUntil([&] {
    return Over(CopyOn(b, a.me()), kGround + vec3(10, 0, 0)) && Over(CopyOn(a, bravo), kGround);
  })) << Where(CopyOn(b, a.me()))
      << Where(CopyOn(a, bravo));

  // Alpha's bullet lands on its copy of Bravo, as a projectile would: the
  // body part takes the damage and the number shows at the hit.
  {
    ContextScope s(*a.ctx);
    CharacterMotor* target = CopyOn(a, bravo);
    const vec3 hit = target->transform().position() + vec3(0, 0.9f, 0);
    target->transform().Find("HitBody")->gameObject().GetComponent<BodyPartDmgReceiver>()->Damage(25.0f,
                                                                                                  a.me()->ViewId());
    Hud(a)->ShowTextDamage(25.0f, hit);
  }
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() == 45.0f && CopyOn(a, bravo)->HP() == 45.0f; }));

  // The shooter's number, and none on the victim's screen.
  ASSERT_NE(Hud(a)->LastDamageText(), nullptr);
  EXPECT_EQ(Hud(a)->LastDamageText()->text, "25");
  EXPECT_EQ(Hud(b)->liveDamageTexts(), 0);

  // The victim: one arrow, pointing right, at the shooter; its bar at 45 of 70.
  {
    ContextScope s(*b.ctx);
    auto* fx = b.ctx->FindObjectOfType<DamageFXWidget>();
    ASSERT_EQ(fx->FXList.size(), 1u);
    EXPECT_NEAR(fx->ScreenAngleOf(fx->FXList[0]), -90.0f, 3.0f);
    HipPointsWidget* bar = Instance<HipPointsWidget>::Get(*b.ctx);
    EXPECT_NEAR(bar->line->rectTransform()->sizeDelta.x, bar->darkBack->sizeDelta.x * 45.0f / 70.0f, 0.01f);
    EXPECT_EQ(bar->valueLabel->text, "45");
    // The shooter gets no arrow and keeps a full bar.
    EXPECT_TRUE(a.ctx->FindObjectOfType<DamageFXWidget>()->FXList.empty());
    EXPECT_EQ(Instance<HipPointsWidget>::Get(*a.ctx)->valueLabel->text, "70");
  }

  // Alpha's aim rests on Bravo: Bravo's label shows its name and health;
  // Alpha has no label of its own.
  auto aimAtBravo = [&] {
    ContextScope s(*a.ctx);
    CopyOn(a, bravo)->lastAtGunPointTime = static_cast<float>(a.ctx->time().time);
  };
  PlayerUIHUD* label = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    aimAtBravo();
    label = Hud(a)->LabelOf(bravo->ViewId());
    return label && label->gameObject().activeSelf();
  }));
  EXPECT_EQ(Hud(a)->LabelOf(a.me()->ViewId()), nullptr);
  EXPECT_EQ(label->playerName->text, "Bravo");
  const float lineWidth = label->hpLine->rectTransform()->sizeDelta.x;
  EXPECT_NEAR(label->hpLine->rectTransform()->anchoredPosition.x, (45.0f / 70.0f - 1.0f) * lineWidth, 0.01f);
  // Over Bravo's head: in the middle of Alpha's screen and above it.
  const vec2 at = label->rectTransform()->anchoredPosition * Hud(a)->canvas->scaleFactor();
  EXPECT_NEAR(at.x, a.ctx->screen().width * 0.5f, 40.0f);
  EXPECT_GT(at.y, a.ctx->screen().height * 0.5f);

  // The aim leaves: the label goes.
  ASSERT_TRUE(Move(b, kGround + vec3(190, 0, 0), 0.0f, a));
  ASSERT_TRUE(StepUntil([&] { return !label->gameObject().activeSelf(); }));

  // Killed: hidden even while aimed at.
  ASSERT_TRUE(Move(b, kGround, 0.0f, a));
  ASSERT_TRUE(StepUntil([&] {
    aimAtBravo();
    return label->gameObject().activeSelf();
  }));
  {
    ContextScope s(*a.ctx);
    CopyOn(a, bravo)->ApplyDamage(100.0f, a.me()->ViewId());
  }
  ASSERT_TRUE(StepUntil([&] {
    aimAtBravo();
    return CopyOn(a, bravo)->HP() == 0.0f;
  }));
  aimAtBravo();
  a.ctx->Step(1.0f / 60);
  EXPECT_FALSE(label->gameObject().activeSelf());
}

TEST_F(HudOnline, ALabelHoldsForAMomentAfterOneLookAndNeverMirrorsFromBehindTheCamera) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter(a, b);
  // Far apart: nothing marks Bravo but the test's one look.
  Stand(a, kGround, 0.0f);
  Stand(b, kGround + vec3(0, 0, 180), 180.0f);
  PlayerUIHUD* label = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    label = Hud(a)->LabelOf(b.me()->ViewId());
    return label && Over(CopyOn(a, b.me()), kGround + vec3(0, 0, 180));
  })) << Where(CopyOn(a, b.me()))
      << Where(b.me());
  Settle(0.2);
  ASSERT_FALSE(label->gameObject().activeSelf());
  {
    ContextScope s(*a.ctx);
    CopyOn(a, b.me())->lastAtGunPointTime = static_cast<float>(a.ctx->time().time);
  }
  a.ctx->StepSeconds(0.1f);
  EXPECT_TRUE(label->gameObject().activeSelf());
  const vec2 ahead = label->rectTransform()->anchoredPosition;
  EXPECT_GT(ahead.x, 0.0f);
  a.ctx->StepSeconds(0.05f);
  EXPECT_FALSE(label->gameObject().activeSelf());

  // Behind Alpha's camera the label is sent off screen.
  ASSERT_TRUE(Move(b, kGround + vec3(0, 0, -150), 0.0f, a)) << Where(CopyOn(a, b.me()));
  {
    ContextScope s(*a.ctx);
    CopyOn(a, b.me())->lastAtGunPointTime = static_cast<float>(a.ctx->time().time);
  }
  a.ctx->Step(1.0f / 60);
  EXPECT_EQ(label->rectTransform()->anchoredPosition, vec2(-9900.0f, -9900.0f));

  // Bravo leaves the room: its label goes with it.
  const int32_t bravoId = b.me()->ViewId();
  games_.pop_back();
  EXPECT_TRUE(StepUntil([&] { return Hud(a)->LabelOf(bravoId) == nullptr; }, 10));
}

}  // namespace
}  // namespace roost::test
