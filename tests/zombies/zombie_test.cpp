// Zombie survival: the waves on the shared clock, the weighted spawns and
// their cap, zombies chasing and biting, and hits from any peer reaching the
// zombie's owner, offline and with games on a relay.

#include <gtest/gtest.h>

#include "core/storage.h"
#include "match/arena_script.h"
#include "match/frags_widget.h"
#include "match/match_window.h"
#include "match/result_table.h"
#include "npc/zombie_bot.h"
#include "npc/zombie_final_table.h"
#include "npc/zombie_manager.h"
#include "online_fixture.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/net/net_view.h"
#include "platform/ui/text.h"

using namespace roost;
using namespace roost::test;

namespace {

// Enters the game's own context for the lookup, so it can be called from outside any scope and for
// several games in turn.
ZombieManager* Manager(Game& g) {
  ContextScope s(*g.ctx);
  return ZombieManager::instance();
}

// Searches afresh on each call, so the size follows spawns and removals. Pointers from an earlier
// call must not be used once their zombies are destroyed.
std::vector<InvZombie*> Zombies(Game& g) {
  ContextScope s(*g.ctx);
  return g.ctx->FindObjectsOfType<InvZombie>(false);
}

// Creates the zombie directly as a room object, not through CreateZombie, so the spawn period, the
// weights and the cap play no part. Returns null if nothing was created.
InvZombie* Spawn(Game& g, const vec3& at, const std::string& kind = "ZombieRooster") {
  ContextScope s(*g.ctx);
  GameObject* o = g.net().InstantiateRoomObject(kind, at, mathf::kIdentity);
  return o ? o->GetComponent<InvZombie>() : nullptr;
}

}  // namespace

TEST(ZombieWaves, TheWeightedChoiceAndTheWaveSteps) {
  // The weights add up to 10, so the shares end at 0.3, 0.6, 0.9 and 1. A draw of 0.31 is past the
  // first share and gives index 1; a draw of exactly 0.6 still belongs to index 1, and 1.0 to the
  // last.
  const std::vector<float> w{3, 3, 3, 1};
  struct Pick {
    float r;
    int index;
  };
  for (const Pick& p : {Pick{0.0f, 0}, Pick{0.29f, 0}, Pick{0.31f, 1}, Pick{0.6f, 1}, Pick{0.61f, 2}, Pick{0.89f, 2},
                        Pick{0.91f, 3}, Pick{1.0f, 3}})
    EXPECT_EQ(ZombieManager::ChooseIndex(w, p.r), p.index) << p.r;
  // With no weights, or only zero ones, the answer is still 0, so a caller with an empty list must
  // not use it as an index.
  EXPECT_EQ(ZombieManager::ChooseIndex({}, 0.5f), 0);
  EXPECT_EQ(ZombieManager::ChooseIndex({0, 0}, 0.5f), 0);

  // Twelve waves of the default length, which the steps below show to be 40 s: the first is still
  // on at 39.9 s and over at 40.1 s.
  const std::vector<Wave> waves(12);
  struct Step {
    int current;
    double elapsed;
    int next;
  };
  // -1 means stay. The elapsed time counts from the start of the run: wave 10 ends at 11 x 40 =
  // 440 s. At 500 s wave 1 still moves only to 2, one step per call. At 100 s wave 3 stays, as it
  // ends at 160 s, and the last wave has no successor.
  for (const Step& s : {Step{0, 0.0, -1}, Step{0, 39.9, -1}, Step{0, 40.1, 1}, Step{1, 500.0, 2}, Step{10, 440.1, 11},
                        Step{11, 1e6, -1}, Step{3, 100.0, -1}})
    EXPECT_EQ(ZombieManager::NextWave(waves, s.current, s.elapsed), s.next) << s.current << " at " << s.elapsed;
  EXPECT_EQ(ZombieManager::NextWave({}, 0, 100.0), -1);
}

TEST(ZombieWaves, SpawnsFollowThePeriodTheWeightsAndTheCap) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, "Base01"));
  ZombieManager* m = Manager(g);
  ASSERT_NE(m, nullptr);
  ContextScope s(*g.ctx);
  ASSERT_EQ(m->zombiePrefabs.size(), 4u);
  // The player outlasts the bites: its fall would end the run.
  g.me()->playerInfo.hitPoints = 1e6f;
  g.ctx->StepSeconds(0.5f, 0.05f);
  EXPECT_GT(m->zstarttime, 0.0);
  ASSERT_TRUE(m->spawning());
  // The first after 1 s, then one every 6 s.
  g.ctx->StepSeconds(1.0f, 0.05f);
  EXPECT_EQ(Zombies(g).size(), 1u);
  // Brings the clock to at most 13.5 s after the start: spawns near 1, 7 and 13 s make three, and
  // the fourth is not due until about 19 s.
  g.ctx->StepSeconds(12.0f, 0.05f);
  EXPECT_EQ(Zombies(g).size(), 3u);

  // Over many spawns the kinds come 3:3:3:1 (each draw is one spawn; the
  // cap is out of the way while they are counted and cleared).
  m->CancelInvoke();
  std::map<std::string, int> kinds;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    // Clearing before each draw keeps the count far below the cap and makes the one zombie found
    // afterwards the one just drawn.
    for (InvZombie* z : Zombies(g)) g.net().Destroy(&z->gameObject());
    // A frame passes so that the destroyed zombies are gone before the next is made.
    g.Frames(1);
    m->CreateZombie();
    auto made = Zombies(g);
    ASSERT_EQ(made.size(), 1u) << i;
    std::string name = made[0]->gameObject().name;
    // Cuts the name back to its prefab, so "ZombieRooster(Clone)" counts as "ZombieRooster". A
    // name without the suffix is kept whole, because substr then runs to the end.
    kinds[name.substr(0, name.find("(Clone)"))]++;
  }
  const double expect[] = {0.3, 0.3, 0.3, 0.1};
  for (int i = 0; i < 4; ++i) {
    const double share = kinds[m->zombiePrefabs[i]] / double(n);
    // For a share of 0.3 the standard error is sqrt(0.3 x 0.7 / 2000), about 0.01. For the rare
    // kind it is about 0.007, so the same tolerance is looser there.
    EXPECT_NEAR(share, expect[i], 0.035) << m->zombiePrefabs[i];  // about 3.5 standard errors
  }

  // With 20 a spawn still happens; with 21 it is skipped.
  for (InvZombie* z : Zombies(g)) g.net().Destroy(&z->gameObject());
  g.Frames(1);
  for (int i = 0; i < 20; ++i) m->CreateZombie();
  ASSERT_EQ(Zombies(g).size(), 20u);
  // The count is compared before the new zombie is added, so the arena tops out at 21 and not at
  // 20.
  m->CreateZombie();
  EXPECT_EQ(Zombies(g).size(), 21u);
  m->CreateZombie();
  EXPECT_EQ(Zombies(g).size(), 21u);
}

TEST(ZombieWaves, TheWavesAdvanceOnTheClockAndTheCounterShowsThem) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, "Base01"));
  ContextScope s(*g.ctx);
  ZombieManager* m = Manager(g);
  g.me()->playerInfo.hitPoints = 1e6f;  // a fall would end the run
  std::vector<int> heard;
  // Declared after the vector it writes to, so it is destroyed first and the callback cannot
  // outlive its target.
  Subscription sub(ZombieManager::WaveChanged(), [&](int w) { heard.push_back(w); });
  g.ctx->StepSeconds(39.0f, 0.1f);
  EXPECT_EQ(m->currentWave, 0);
  // 41 s in all, just past the first 40 s wave. The 40 s that follow make 81 s and start index 2,
  // which the label shows counted from one, as 3.
  g.ctx->StepSeconds(2.0f, 0.1f);
  EXPECT_EQ(m->currentWave, 1);
  g.ctx->StepSeconds(40.0f, 0.1f);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  FragsWidget* w = MatchWindow::instance()->fragsWidget;
  ASSERT_TRUE(w && w->waveLabel);
  EXPECT_EQ(w->waveLabel->text, "3");
  EXPECT_TRUE(w->zombiePanel->activeSelf());
}

TEST(ZombieBots, AZombieChasesTheNearestLivingPlayerAndBitesInReach) {
  // Base01 walks zombies with their capsule, Plains on its mesh.
  for (const char* map : {"Base01", "Plains"}) {
    SCOPED_TRACE(map);
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, map));
    ContextScope s(*g.ctx);
    ZombieManager* m = Manager(g);
    m->CancelInvoke();  // no waves of their own: one zombie, placed here
    CharacterMotor* me = g.me();
    const vec3 start = me->transform().position();
    InvZombie* z = Spawn(g, start + vec3(7, 0, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->useNavMesh, std::string(map) == "Plains");
    g.Frames(2);
    EXPECT_EQ(z->targetPlayer(), me);
    const float hp0 = me->HP();
    const float d0 = glm::length(z->transform().position() - me->transform().position());
    g.ctx->StepSeconds(5.0f, 1.0f / 30);
    const float d1 = glm::length(z->transform().position() - me->transform().position());
    // The smaller of the two limits: ending near attackDist would prove nothing if the zombie had
    // started that close, so it must also have come nearer than it was.
    EXPECT_LT(d1, std::min(d0, z->attackDist + 0.3f)) << "it walked up to the player";
    EXPECT_TRUE(z->isAttacking);
    EXPECT_LT(me->HP(), hp0) << "and bit";
  }
}

TEST(ZombieBots, AZombieShowsItsWalkBiteFlinchAndFallOnItsModel) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, "Base01"));
  ContextScope s(*g.ctx);
  Manager(g)->CancelInvoke();
  g.me()->playerInfo.hitPoints = 1e6f;
  InvZombie* z = Spawn(g, g.me()->transform().position() + vec3(8, 0, 0));
  ASSERT_NE(z, nullptr);
  Animator* a = z->animator;
  ASSERT_NE(a, nullptr);
  g.ctx->StepSeconds(0.6f, 1.0f / 30);
  EXPECT_TRUE(a->IsInState("Base.Walk")) << a->CurrentStateName(0);
  // Gives up after 200 frames, so a zombie that never attacks fails the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 200 && !z->isAttacking; ++i) g.Frames(1);
  ASSERT_TRUE(z->isAttacking);
  g.Frames(6);
  EXPECT_TRUE(a->IsInState("Action.Attack")) << a->CurrentStateName(1);
  // A small hit that leaves it alive, so the flinch is seen and not the fall. The names are read
  // by layer: 0 for Base, 1 for Action, 2 for Flinch.
  z->Damage(5.0f, g.me()->ViewId());
  g.Frames(2);
  EXPECT_TRUE(a->IsInState("Flinch.Hurt")) << a->CurrentStateName(2);
  z->Damage(1000.0f, g.me()->ViewId());
  g.ctx->StepSeconds(1.0f, 1.0f / 30);
  EXPECT_TRUE(a->IsInState("Base.Die")) << a->CurrentStateName(0);
  // Attack and fall play on different layers, so entering Die on the first does not by itself end
  // a swing on the second.
  EXPECT_TRUE(a->IsInState("Action.None")) << "no swinging on the ground";
}

TEST(ZombieBots, ADeadZombieIsRemovedAfterItsFall) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, "Base01"));
  ContextScope s(*g.ctx);
  Manager(g)->CancelInvoke();
  InvZombie* z = Spawn(g, g.me()->transform().position() + vec3(12, 0, 0));
  // A weak reference turns false once the zombie is destroyed; after that the raw pointer must not
  // be touched.
  Weak<InvZombie> alive(z);
  g.Frames(2);
  z->Damage(1000.0f, g.me()->ViewId());
  g.Frames(2);
  EXPECT_TRUE(z->isDead());
  // A hit on a body must not bring it back: the hit points stay at or below zero.
  z->Damage(10.0f, g.me()->ViewId());
  EXPECT_LE(z->hp, 0.0f);
  // Together with the step after it, this places the removal between about 2 and 3 s after death,
  // leaving the fall time to play.
  g.ctx->StepSeconds(2.0f);
  EXPECT_TRUE(alive);
  g.ctx->StepSeconds(1.0f);
  EXPECT_FALSE(alive);
}

TEST(ZombieSurvival, ARunEndsWhenEveryoneIsDownOrTheWavesAreOverOnAPanelWithTheScoreAndStartsAgain) {
  struct Case {
    const char* what;
    bool survive;  // wait the waves out, or fall
    int bestBefore;
    int wave, best, coins, exp;
  };
  // Both runs score 3 kills. In the first that beats a best of 0, so 3 is stored; in the second
  // the best of 10 stands. The wave is counted from one, and the run that reaches wave 2 earns 2
  // coins instead of 1 for the same experience.
  const Case cases[] = {
      {"everyone down in the first wave", false, 0, 1, 3, 1, 6},
      {"every wave survived, under the best so far", true, 10, 2, 10, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::ZombieSurvival, "Base01"));
    ContextScope s(*g.ctx);
    StorageController::SetSurvivalScore(c.bestBefore);
    ZombieManager* m = Manager(g);
    std::vector<Wave> waves(2);
    // Two waves of 5 s make a 10 s run: the 9.5 s step below ends just short of it, and 1 s more
    // takes it over.
    for (Wave& w : waves) w.duration = 5.0f;
    m->waves = waves;
    m->CancelInvoke();
    const vec3 me = g.me()->transform().position();
    for (int i = 0; i < 3; ++i) {
      InvZombie* z = Spawn(g, me + vec3(10.0f + 2.0f * i, 0, 0));
      ASSERT_NE(z, nullptr);
      g.Frames(1);
      z->Damage(1000.0f, g.me()->ViewId());
    }
    g.Frames(2);
    EXPECT_EQ(m->kills, 3);
    if (c.survive) g.ctx->StepSeconds(9.5f, 0.05f);
    EXPECT_FALSE(m->runOver());
    // Never hurt, so it must not count towards the score of 3, and it gives the clearing of the
    // arena something to remove.
    Spawn(g, me + vec3(-12, 0, 0));  // one left standing
    if (c.survive)
      g.ctx->StepSeconds(1.0f, 0.05f);
    else
      g.me()->ApplyDamage(10000.0f, 0);
    g.Frames(3);

    ASSERT_TRUE(m->runOver());
    auto* t = dynamic_cast<ZombieSurvivalFinalTable*>(MatchWindow::instance()->zombieFinalTable);
    ASSERT_TRUE(t && t->isShown());
    EXPECT_EQ(t->survivedLabel->activeSelf(), c.survive);
    EXPECT_EQ(t->fallenLabel->activeSelf(), !c.survive);
    EXPECT_EQ(t->waveLabel->text, std::to_string(c.wave));
    EXPECT_EQ(t->scoreLabel->text, "3");
    EXPECT_EQ(t->bestScoreLabel->text, std::to_string(c.best));
    // Only the first case ends with a best of 3, its own score, so only there is the run a new
    // best.
    EXPECT_EQ(t->newBestLabel->activeSelf(), c.best == 3);
    EXPECT_EQ(StorageController::SurvivalScore(), c.best);
    EXPECT_EQ(t->grantedCoins(), c.coins);
    EXPECT_EQ(t->grantedExp(), c.exp);
    EXPECT_FALSE(m->spawning());
    g.ctx->StepSeconds(1.0f, 0.05f);
    EXPECT_TRUE(Zombies(g).empty()) << "the arena is cleared for the next run";
    g.ctx->StepSeconds(4.0f, 0.05f);
    EXPECT_TRUE(m->runOver()) << "nothing ends twice or restarts early";

    // The next run: wave 1 again, no kills, zombies coming, and the panel
    // goes when the player carries on.
    std::vector<int> heard;
    // Subscribed after the run has ended, so the list holds only what the restart announces: a
    // single 0.
    Subscription sub(ZombieManager::WaveChanged(), [&](int w) { heard.push_back(w); });
    // 1 s and 4 s have already passed since the end, so this brings the total to kRestartDelay + 1
    // s, just beyond the restart.
    g.ctx->StepSeconds(ZombieManager::kRestartDelay - 4.0f, 0.05f);
    EXPECT_FALSE(m->runOver());
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_EQ(m->kills, 0);
    EXPECT_TRUE(m->spawning());
    t->OnClickPlayAgain();
    g.Frames(2);
    EXPECT_FALSE(t->isShown());
  }
}

// ---- online ---------------------------------------------------------------------------------

TEST_F(OnlineMatch, ZombieHitsReachTheOwnerWavesAreSharedAndTheNextMasterCarriesOn) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "zs", true, GameMode::ZombieSurvival, "Base01"));
  host.me()->playerInfo.hitPoints = 1e6f;  // the run goes on while the host stands
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "zs", false, GameMode::ZombieSurvival, "Base01"));
  // Short waves for the test, the same on both.
  for (Game* g : {&host, &guest}) {
    // Index 2 is reached after two waves of 1.5 s, about 3 s, and then lasts long enough that no
    // further wave change disturbs the checks.
    std::vector<Wave> waves(3);
    for (Wave& w : waves) w.duration = 1.5f;
    waves.back().duration = 600.0f;  // the run lasts the test out
    Manager(*g)->waves = waves;
  }
  std::vector<int> heard[2];
  Subscription subs[2];
  for (int i = 0; i < 2; ++i) {
    Game& g = i ? guest : host;
    ContextScope s(*g.ctx);
    // Made inside each game's scope, so it listens to that game's event. The index is captured by
    // value because the loop variable is gone when the callback runs.
    subs[i] = Subscription(ZombieManager::WaveChanged(), [&heard, i](int w) { heard[i].push_back(w); });
  }
  ASSERT_TRUE(StepUntil([&] { return Manager(host)->currentWave == 2 && Manager(guest)->currentWave == 2; }, 10));
  EXPECT_EQ(heard[0], heard[1]);
  EXPECT_NEAR(Manager(guest)->zstarttime, Manager(host)->zstarttime, 1e-6);

  // A zombie of the host's; the guest hits its copy.
  InvZombie* mine = Spawn(host, vec3(0, 0.2f, 30));
  ASSERT_NE(mine, nullptr);
  // The view id is the same on both peers, which is how the guest finds its copy of this zombie.
  const int32_t id = mine->gameObject().GetComponent<net::NetView>()->viewID;
  // Looked up again on each call, since the copy appears only after the spawn has reached the
  // guest; null until then.
  auto copy = [&]() -> InvZombie* {
    ContextScope s(*guest.ctx);
    net::NetView* v = guest.net().FindView(id);
    return v ? v->gameObject().GetComponent<InvZombie>() : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return copy() != nullptr; }));
  const float hp0 = mine->hp;
  {
    ContextScope s(*guest.ctx);
    copy()->Damage(10.0f, guest.me()->ViewId());
  }
  ASSERT_TRUE(StepUntil([&] { return mine->hp == hp0 - 10.0f && copy()->hp == hp0 - 10.0f; }));
  // The wait above ends as soon as both sides show one hit, so this leaves time for a second
  // subtraction to show up.
  Settle(0.3);
  EXPECT_EQ(mine->hp, hp0 - 10.0f) << "once";

  // Forged: hit points and waves from the guest change nothing.
  {
    ContextScope s(*guest.ctx);
    net::NetView* v = guest.net().FindView(id);
    // Sent by a peer that neither owns the zombie nor is the master, so the values on both sides
    // have to stay as they were.
    v->RPC("UpdateHP", net::Target::All, 1.0f);
    Manager(guest)->gameObject().GetComponent<net::NetView>()->RPC("WaveChangedR", net::Target::All, int32_t{0});
  }
  Settle(0.5);
  EXPECT_EQ(mine->hp, hp0 - 10.0f);
  EXPECT_EQ(copy()->hp, hp0 - 10.0f);
  EXPECT_EQ(Manager(host)->currentWave, 2);
  EXPECT_EQ(Manager(guest)->currentWave, 2);

  // The host leaves: the guest, master now, spawns on.
  EXPECT_FALSE(Manager(guest)->spawning());
  // Released while the host's game still exists, because the next line destroys it. The host
  // reference and its zombie pointer must not be used after that.
  subs[0].Reset();
  games_.erase(games_.begin());
  ASSERT_TRUE(StepUntil([&] { return Manager(guest)->spawning(); }, 10));
  // Compared with a count taken now and not with zero, as zombies from the host's time may still
  // be standing.
  const size_t before = Zombies(guest).size();
  ASSERT_TRUE(StepUntil([&] { return Zombies(guest).size() > before; }, 10));
}

TEST_F(OnlineMatch, TheMasterEndsARunForEveryPeerAndAGuestCannot) {
  Game& host = NewGame("Host");
  ASSERT_TRUE(EnterMatch(host, "zs", true, GameMode::ZombieSurvival, "Base01"));
  host.me()->playerInfo.hitPoints = 1e6f;
  Game& guest = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(guest, "zs", false, GameMode::ZombieSurvival, "Base01"));
  guest.me()->playerInfo.hitPoints = 1e6f;
  // The match window is looked up in the given game's own context. A table that does not exist yet
  // counts as not shown, so the waits can poll this early.
  auto shown = [](Game& g) {
    ContextScope s(*g.ctx);
    ResultTable* t = MatchWindow::instance()->zombieFinalTable;
    return t && t->isShown();
  };
  // A guest's word ends nothing.
  {
    // The call claims a survived run with made-up figures. Neither peer may take it, not even the
    // guest on its own side.
    ContextScope s(*guest.ctx);
    Manager(guest)->gameObject().GetComponent<net::NetView>()->RPC("SurvivalOverR", net::Target::All, int32_t{3},
                                                                   int32_t{99}, true);
  }
  Settle(0.5);
  for (Game* g : {&host, &guest}) {
    EXPECT_FALSE(Manager(*g)->runOver());
    EXPECT_FALSE(shown(*g));
  }

  // The waves run out on the master: the run ends on both, with its figures.
  for (Game* g : {&host, &guest}) {
    std::vector<Wave> waves(2);
    for (Wave& w : waves) w.duration = 1.0f;
    Manager(*g)->waves = waves;
  }
  ASSERT_TRUE(StepUntil([&] { return shown(host) && shown(guest); }, 15));
  for (Game* g : {&host, &guest}) {
    EXPECT_TRUE(Manager(*g)->lastRun().survived);
    EXPECT_EQ(Manager(*g)->lastRun().wave, 2);
    // Replaced while the run is over, so the next one starts with twelve 40 s waves and cannot end
    // during the joins below.
    Manager(*g)->waves = std::vector<Wave>(12);  // the next run lasts the test out
  }
  // A player joining between the runs sees the same end, earns nothing from
  // it, and carries on into the next run with the others.
  Game& late = NewGame("Late");
  ASSERT_TRUE(EnterMatch(late, "zs", false, GameMode::ZombieSurvival, "Base01"));
  // The checks on the late player mean something only between two runs; if joining took too long,
  // the test stops here with the reason.
  ASSERT_TRUE(Manager(host)->runOver()) << "the test joins within the restart delay";
  ASSERT_TRUE(StepUntil([&] { return shown(late); }, 5));
  {
    ContextScope s(*late.ctx);
    const ZombieManager::RunResult& run = Manager(late)->lastRun();
    EXPECT_TRUE(run.survived);
    EXPECT_EQ(run.wave, 2);
    // The late player saw none of the kills, so its figure has to come from the others and match
    // the host's.
    EXPECT_EQ(run.kills, Manager(host)->lastRun().kills);
    auto* t = dynamic_cast<ZombieSurvivalFinalTable*>(MatchWindow::instance()->zombieFinalTable);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->survivedLabel->activeSelf());
    EXPECT_EQ(t->waveLabel->text, "2");
    EXPECT_EQ(t->grantedCoins(), 0);
    EXPECT_EQ(t->grantedExp(), 0);
    EXPECT_TRUE(late.me()->isPaused) << "it waits for the next run like the others";
  }
  // The next run starts for all.
  std::vector<int> heard;
  // Lives outside the block below so that it keeps listening after the scope is left, and is
  // declared after the vector so that it goes first.
  Subscription sub;
  {
    ContextScope s(*guest.ctx);
    sub = Subscription(ZombieManager::WaveChanged(), [&](int w) { heard.push_back(w); });
  }
  const double before = Manager(host)->zstarttime;
  ASSERT_TRUE(StepUntil(
      [&] { return !Manager(host)->runOver() && !Manager(guest)->runOver() && !Manager(late)->runOver(); }, 20));
  // Only the first entry is checked: the new run must open with wave 0, whatever follows it.
  EXPECT_EQ(heard.front(), 0);
  EXPECT_NE(Manager(host)->zstarttime, before) << "the next run has its own start";
  // Joining during the new run shows no end panel from the old one.
  Game& later = NewGame("Later");
  ASSERT_TRUE(EnterMatch(later, "zs", false, GameMode::ZombieSurvival, "Base01"));
  // The same start time on both sides shows that the newcomer has received the state of the new
  // run, so the check for a leftover panel does not come too early.
  ASSERT_TRUE(StepUntil([&] { return Manager(later)->zstarttime == Manager(host)->zstarttime; }, 5));
  Settle(0.3);
  EXPECT_FALSE(Manager(later)->runOver());
  EXPECT_FALSE(shown(later));
}
