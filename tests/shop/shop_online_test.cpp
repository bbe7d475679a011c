// What a player bought and applied in the shop is what the other players
// see: two games on a loopback relay, from the menu into one room.

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "character/player_clothing_manager.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/team_selection_panel.h"
#include "shop_fixture.h"
#include "support/relay_thread.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

// Plays two menu games against one relay and checks that each sees the other's costume and gun.
// StepUntil drives it all: every pass steps each game by one frame, joins a random team wherever
// the selection panel is open, then tests the condition. Its limit is real time, not game time,
// because the relay runs on its own thread; the 1 ms sleep gives that thread room. The condition
// runs outside any ContextScope, so helpers such as Other open their own.
bool StepUntil(std::vector<ShopGame*> games, const std::function<bool()>& done, double seconds = 20) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (ShopGame* g : games) {
      g->Frames(1);
      ContextScope s(*g->ctx);
      if (TeamSelectionPanel* p = TeamSelectionPanel::instance(); p && p->isOpen()) p->JoinRandomTeam();
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The copy in `on` of the other game's character.
MatchCharacter* Other(ShopGame& on) {
  ContextScope s(*on.ctx);
  GameController* gc = GameController::instance();
  if (!gc) return nullptr;
  // Returns the first character that is not the watcher's own, which is enough in a room of two.
  for (MatchCharacter* c : gc->AllPlayers())
    if (c && !c->isMine()) return c;
  return nullptr;
}

// A missing character, no costume and a costume without a ShopItem all give an empty string, so
// the result can be polled while the peer is still arriving.
std::string Costume(MatchCharacter* c) {
  auto* wear = c ? c->gameObject().GetComponentInChildren<PlayerClothingManager>(true) : nullptr;
  ShopItem* s = wear && wear->lastCostume ? wear->lastCostume->GetComponent<ShopItem>() : nullptr;
  return s ? s->id : std::string();
}

std::string Gun(MatchCharacter* c) {
  auto* guns = c ? c->gameObject().GetComponentInChildren<PlayerWeaponManager>(true) : nullptr;
  return guns && guns->CurrentWeapon ? guns->CurrentWeapon->gunId() : std::string();
}

}  // namespace

TEST(ShopOnline, ABoughtCostumeAndWeaponShowOnTheOtherPeer) {
  RelayThread relay;
  std::string error;
  ASSERT_TRUE(relay.Start(&error)) << error;
  ShopGame ann(MenuGameOptions::Named("Ann")), bob(MenuGameOptions::Named("Bob"));
  ann.Coins(1000);
  ASSERT_TRUE(ann.Open());
  ASSERT_TRUE(ann.Section(ProductMode::Costumes));
  ASSERT_TRUE(ann.Select("Cap"));
  ASSERT_TRUE(ann.Buy());
  ASSERT_TRUE(ann.Section(ProductMode::WeaponsCat1));
  ASSERT_TRUE(ann.Select("AK"));
  ASSERT_TRUE(ann.Buy());
  ASSERT_TRUE(ann.Tap(kShop + "BackBtn"));

  for (ShopGame* g : {&ann, &bob}) {
    g->UseRelay(relay.port());
    ASSERT_TRUE(g->Tap("MenuCanvas/Screens/MainMenu/TeamFightBtn"));
    // Both games are stepped during each wait, so Ann's keeps running in the room while Bob joins.
    ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return g->session().inRoom() && !g->net().loadingLevel(); }));
  }
  ASSERT_EQ(ann.session().roomName(), bob.session().roomName());
  ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return Costume(Other(bob)) == "Cap" && Gun(Other(bob)) == "AK"; }))
      << "Bob sees '" << Costume(Other(bob)) << "' and '" << Gun(Other(bob)) << "'";
  // Bob bought nothing: Ann sees the defaults (once Bob's gun has come).
  ASSERT_TRUE(StepUntil({&ann, &bob}, [&] { return !Gun(Other(ann)).empty(); }));
  // An empty costume would also be reported before Bob's character exists, so this check is only
  // meaningful after the wait for his gun.
  EXPECT_EQ(Costume(Other(ann)), "");
  EXPECT_EQ(Gun(Other(ann)), "Pistol");
  relay.Stop();
}
