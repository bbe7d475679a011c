/*
 * Runs separate games in one sandbox match and checks that what one player does with an object
 * shows, or is refused, in the other game. An object exists once per game under one view id, so a
 * pointer made in one game has to be translated through CopyOn before the other game's state can
 * be read. Calls made on behalf of a player run inside a ContextScope on that player's game.
 * Effects cross the network later: expected changes are awaited with StepUntil, while refusals are
 * checked after a fixed Settle, since there is no change to wait for.
 */
#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "platform/ui/text.h"
#include "sandbox_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Finds the counterpart of an object in game g by its view id. Null comes back for a null object
// and also while g has no such view, so waits can poll it until the object arrives. The object
// passed in needs a NetView, because its id is read without a check.
InventoryObject* CopyOn(Game& g, InventoryObject* o) {
  net::NetView* v = o ? g.net().FindView(o->gameObject().GetComponent<net::NetView>()->viewID) : nullptr;
  return v ? v->gameObject().GetComponent<InventoryObject>() : nullptr;
}

int32_t ViewOf(Component* c) { return c->gameObject().GetComponent<net::NetView>()->viewID; }

class SandboxOnline : public OnlineMatch {
 protected:
  // The first game in the list enters with the flag the others get as false, so the order of the
  // list matters. The wait afterwards ends when every game can find the character of every player,
  // its own included; the tests rely on this when they look up one player's view in the other
  // game.
  void Enter(std::vector<Game*> games) {
    for (size_t i = 0; i < games.size(); ++i)
      ASSERT_TRUE(EnterMatch(*games[i], "build", i == 0, GameMode::Sandbox, "Plains"));
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : games)
        for (Game* o : games)
          if (!g->net().FindView(o->me()->ViewId())) return false;
      return true;
    }));
  }
  static PlayerInventaryManager* Manager(Game& g) { return PlayerInventaryManager::Local(*g.ctx); }
  // Creating leaves the object in the player's hand. With drop false it stays held, which the
  // holding tests need; with drop true it is free at once.
  InventoryObject* Make(Game& g, const char* name, bool drop) {
    ContextScope s(*g.ctx);
    if (!Manager(g)->CreateItem(Template(*g.ctx, name))) return nullptr;
    InventoryObject* o = Manager(g)->lastCreated.get();
    if (drop) Manager(g)->DeselectCurrentItem();
    return o;
  }
};

TEST_F(SandboxOnline, PlacedObjectsAppearEverywhereAndOnlyFreeOnesChangeHands) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  InventoryObject* crate = Make(a, "Crate", false);
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(StepUntil([&] { return CopyOn(b, crate) && CopyOn(b, crate)->isSelected(); }))
      << "the object and its hold reach the other player";
  // The copy is looked up once and kept, as the same object in Bravo's game is used through every
  // later step.
  InventoryObject* seen = CopyOn(b, crate);
  EXPECT_EQ(seen->holderViewId(), a.me()->ViewId());
  {
    // Bravo's manager refuses to take a held object; a raw request is refused by the owner.
    ContextScope s(*b.ctx);
    // Two separate guards are exercised here: the local manager answers false at once, while the
    // direct ownership request travels to Alpha and has to be turned down there.
    EXPECT_FALSE(Manager(b)->SelectItem(seen, seen->transform().position()));
    seen->gameObject().GetComponent<net::NetView>()->RequestOwnership();
  }
  Settle(0.5);
  EXPECT_TRUE(crate->gameObject().GetComponent<net::NetView>()->isMine()) << "a held object stays with its holder";
  {
    ContextScope s(*a.ctx);
    Manager(a)->DeselectCurrentItem();
  }
  ASSERT_TRUE(StepUntil([&] { return !CopyOn(b, crate)->isSelected(); }));
  {
    ContextScope s(*b.ctx);
    EXPECT_TRUE(Manager(b)->SelectItem(seen, seen->transform().position()));
  }
  // Ownership arrives after SelectItem has already returned true, so it is awaited here and the
  // new holder's id is then awaited in Alpha's game.
  ASSERT_TRUE(StepUntil([&] { return seen->gameObject().GetComponent<net::NetView>()->isMine(); }))
      << "a free object is handed to the player who picks it up";
  EXPECT_TRUE(StepUntil([&] { return CopyOn(a, seen)->holderViewId() == b.me()->ViewId(); }));
}

TEST_F(SandboxOnline, ForgedRemovalsBreaksAndLongSignTextsChangeNothingBeyondTheRules) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  InventoryObject* barrel = Make(a, "Barrel", true);
  InventoryObject* sign = Make(a, "Sign", true);
  ASSERT_TRUE(barrel && sign);
  ASSERT_TRUE(StepUntil([&] { return CopyOn(b, barrel) && CopyOn(b, sign); }));
  const int32_t alphaView = a.me()->ViewId();
  {
    ContextScope s(*b.ctx);
    net::NetView* alphaSeen = b.net().FindView(alphaView);
    net::NetView* bravoView = b.me()->view();
    // Removing Alpha's character: through Alpha's manager (not Bravo's to
    // call) and through Bravo's own (not a placeable object).
    alphaSeen->RPC("RemoveObject", net::Target::All, alphaView);
    bravoView->RPC("RemoveObject", net::Target::All, alphaView);
    // Removing a free object while the scene is far from its limit.
    bravoView->RPC("RemoveObject", net::Target::All, ViewOf(barrel));
    // Claiming the barrel is out of hit points, or breaks at a shot.
    net::NetView* barrelSeen = CopyOn(b, barrel)->gameObject().GetComponent<net::NetView>();
    barrelSeen->RPC("DestroySelfR", net::Target::All);
    barrelSeen->RPC("StartBreakRPC", net::Target::All);
    // A sign text far past its limit, with markup.
    CopyOn(b, sign)->gameObject().GetComponent<net::NetView>()->RPC(
        "SetUseTextRPC", net::Target::All, std::string("<size=400>") + std::string(500, 'W') + "</size>");
  }
  // None of the calls above should have a visible effect except the shortened sign text, so the
  // test gives them a full second to arrive before looking.
  Settle(1.0);
  Weak<InventoryObject> barrelHere(barrel);
  ASSERT_TRUE(barrelHere.get()) << "the barrel is still there";
  EXPECT_FALSE(barrel->isBreaking);
  EXPECT_FLOAT_EQ(barrel->hp, 50.0f);
  EXPECT_TRUE(a.me() && !a.me()->gameObject().destroyed()) << "the character is still there";
  for (Game* g : {&a, &b}) {
    ContextScope s(*g->ctx);
    Text* label = (g == &a ? sign : CopyOn(b, sign))->UseTextLabel();
    ASSERT_NE(label, nullptr);
    // The brackets are removed before the cut: the eight characters of size=400 count towards the
    // 24, and the rest is filled with W.
    EXPECT_EQ(label->text, "size=400WWWWWWWWWWWWWWWW") << "cut to 24 and without markup on every peer";
  }
  // A real hit from Bravo reaches the owner, who alone removes it once its points are gone.
  const int32_t barrelView = ViewOf(barrel);
  // Three hits of 20 against 50 points give 30, 10 and then below zero, so the third one removes
  // the barrel. They are dealt to Bravo's copy, yet the wait below needs it gone from both games.
  for (int i = 0; i < 3; ++i) {
    ContextScope s(*b.ctx);
    CopyOn(b, barrel)->Damage(20, b.me()->ViewId());
  }
  EXPECT_TRUE(StepUntil([&] { return !barrelHere.get() && !b.net().FindView(barrelView); }));
}

TEST_F(SandboxOnline, ALateJoinerSeesWhatIsHeld) {
  Game& a = NewGame("Alpha");
  Enter({&a});
  InventoryObject* ball = Make(a, "Ball", false);
  ASSERT_NE(ball, nullptr);
  // The hold is in place before Bravo exists, so Bravo has to learn of it on joining.
  Settle(0.3);
  Game& b = NewGame("Bravo");
  // Bravo enters directly, as Enter would send Alpha into the match a second time.
  ASSERT_TRUE(EnterMatch(b, "build", false, GameMode::Sandbox, "Plains"));
  ASSERT_TRUE(StepUntil([&] {
    InventoryObject* seen = CopyOn(b, ball);
    return seen && seen->isSelected() && seen->holderViewId() == a.me()->ViewId();
  }));
  ContextScope s(*b.ctx);
  net::NetView* alphaSeen = b.net().FindView(a.me()->ViewId());
  // This is the manager on Alpha's character as it stands in Bravo's game, so what it holds must
  // be Bravo's copy of the ball and not Alpha's object.
  auto* m = alphaSeen->gameObject().GetComponent<PlayerInventaryManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->held(), CopyOn(b, ball));
  EXPECT_TRUE(m->connectionLine->gameObject().activeSelf()) << "the line is drawn";
}

}  // namespace
