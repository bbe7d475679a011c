// Offline matches with bots, whole games in stepped time: a deathmatch cycle
// from start to result table and on again, team fights without friendly
// damage and with even sides, a boxed-in bot getting out, bots capturing a
// flag, the levels against each other, a bot finding an idle player and one
// walking round a mine.

#include <gtest/gtest.h>

#include "boot/offline_match.h"
#include "bots_fixture.h"
#include "match/battle_royale_pvp_final_table.h"
#include "match/capture_flag_mode_manager.h"
#include "match/final_table.h"
#include "match/player_row.h"
#include "match/players_list_widget.h"
#include "match/result_table.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

constexpr float kStep = 1.0f / 30;

// The player's continue on the killer window, pressed at once.
void RespawnIfDead(Game& g) {
  if (CharacterMotor* me = g.me(); me && !me->IsAlive() && !me->isPaused) me->Respawn();
}

int TeamCount(Game& g, TeamID team) {
  int n = 0;
  for (MatchCharacter* c : g.gc()->AllPlayersNotDublicated()) n += c->myTeam == team ? 1 : 0;
  return n;
}

// Sets a bot down at `at` facing `yaw`, its brain starting afresh.
void PutBot(CharacterMotor* b, const vec3& at, float yaw) { b->PlaceAt(at, mathf::Euler(0, yaw, 0)); }

}  // namespace

TEST(BotsOffline, APvPCycleOnDustWithFiveBotsEndsInTheTableWithThemAndStartsAgain) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Dust", 5));
  ASSERT_TRUE(WaitForBots(g, 5));
  ContextScope s(*g.ctx);
  int botKills = 0, myDeaths = 0, finished = 0;
  Subscription killed(GameController::events().PlayerKilled, [&](MatchCharacter* c) {
    if (IsBotView(g, c->lastKillerId)) ++botKills;
  });
  Subscription died(GameController::events().OurPlayerKilled, [&] { ++myDeaths; });
  Subscription ended(GameController::events().MatchFinidhed, [&] { ++finished; });
  // The player stands still where it spawned.
  for (float t = 0; t < 240.0f && !finished; t += 0.5f) {
    g.ctx->StepSeconds(0.5f, kStep);
    RespawnIfDead(g);
  }
  ASSERT_EQ(finished, 1) << "the 220-second cycle ended";
  EXPECT_GT(botKills, 0);
  EXPECT_GT(myDeaths, 0);
  auto* table = dynamic_cast<FinalTable*>(MatchWindow::instance()->dmFinalTable);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->isShown());
  std::vector<PlayerRow*> rows = PlayerRow::RowsOf(table->rowsContainer);
  ASSERT_EQ(rows.size(), 6u);
  int botRows = 0;
  for (PlayerRow* r : rows)
    if (r->character && r->character->isBot()) {
      ++botRows;
      ASSERT_NE(r->nameLabel, nullptr);
      EXPECT_NE(r->nameLabel->text.find("[bot]"), std::string::npos) << r->nameLabel->text;
    }
  EXPECT_EQ(botRows, 5);
  for (CharacterMotor* b : BotsOf(g)) EXPECT_TRUE(b->isPaused) << "parked with the player";

  // Playing again: the bots come back, counters from zero, and fight on.
  ASSERT_TRUE(ui::Press(*g.ctx, "FinalTable/Table/Box/PlayAgain"));
  g.ctx->StepSeconds(0.2f, kStep);
  for (CharacterMotor* b : BotsOf(g)) {
    EXPECT_FALSE(b->isPaused);
    EXPECT_EQ(b->fragsCount, 0);
  }
  const int before = botKills;
  for (float t = 0; t < 40.0f && botKills == before; t += 0.5f) {
    g.ctx->StepSeconds(0.5f, kStep);
    RespawnIfDead(g);
  }
  EXPECT_GT(botKills, before);
  EXPECT_FALSE(g.gc()->matchFinished);
}

TEST(BotsOffline, TeamFightBotsNeverHurtTeamMatesAndKeepTheSidesEven) {
  for (int bots : {5, 6}) {
    SCOPED_TRACE(bots);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::TeamFight, "Base01", bots));
    ASSERT_TRUE(WaitForBots(g, static_cast<size_t>(bots)));
    ContextScope s(*g.ctx);
    int hits = 0, friendly = 0;
    std::vector<Subscription> subs;
    auto watch = [&](CharacterMotor* c) {
      subs.emplace_back(c->DamagedBySomeone, [&, c](int32_t from) {
        ++hits;
        if (net::NetView* v = g.net().FindView(from))
          if (auto* a = v->gameObject().GetComponent<MatchCharacter>(); a && a->myTeam == c->myTeam) ++friendly;
      });
    };
    for (CharacterMotor* b : BotsOf(g)) watch(b);
    watch(g.me());
    for (float t = 0; t < 60.0f; t += 1.0f) {
      g.ctx->StepSeconds(1.0f, kStep);
      RespawnIfDead(g);
      EXPECT_LE(std::abs(TeamCount(g, TeamID::TeamA) - TeamCount(g, TeamID::TeamB)), 1) << "at " << t;
    }
    EXPECT_GT(hits, 10) << "they fought";
    EXPECT_EQ(friendly, 0);
    // The window shows the player's own hit points, never a bot's.
    EXPECT_EQ(g.window.hitPoints, g.me()->HP());
    EXPECT_FALSE(g.window.getInButton);
    EXPECT_EQ(TeamCount(g, TeamID::TeamA) + TeamCount(g, TeamID::TeamB), bots + 1);
  }
}

TEST(BotsOffline, ABoxedInBotGetsOutWithinThreeSeconds) {
  // Walls it can jump over, and walls it cannot.
  for (float wallHeight : {1.2f, 6.0f}) {
    SCOPED_TRACE(wallHeight);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Dust", 1));
    ASSERT_TRUE(WaitForBots(g, 1));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();  // nobody to fight: the bot roams
    CharacterMotor* bot = BotsOf(g).front();
    const vec3 at = bot->transform().position();
    for (int side = 0; side < 4; ++side) {
      GameObject* wall = g.ctx->CreateObject("Wall");
      const float a = side * 1.5707963f;
      wall->transform().SetPosition(at + vec3(std::sin(a) * 1.1f, wallHeight * 0.5f, std::cos(a) * 1.1f));
      wall->transform().SetRotation(mathf::Euler(0, glm::degrees(a), 0));
      wall->transform().SetLocalScale(vec3(2.6f, wallHeight, 0.2f));
      wall->AddComponent<BoxCollider>();
    }
    g.ctx->StepSeconds(0.1f, kStep);
    float out = -1.0f;
    for (float t = 0; t < 3.0f && out < 0.0f; t += kStep) {
      g.ctx->Step(kStep);
      const vec3 d = bot->transform().position() - at;
      if (std::hypot(d.x, d.z) > 1.6f) out = t;
    }
    EXPECT_GE(out, 0.0f) << "still inside after 3 s";
  }
}

TEST(BotsOffline, BotsCaptureAFlagWithinACycle) {
  // Two against one, three against three and four against four (the player
  // parked on one side): runners round the middle, a defender by each flag
  // in the fuller rooms, escorts for the carrier; the map's mines where they lie.
  for (int bots : {3, 6, 8}) {
    SCOPED_TRACE(bots);
    Game g;
    g.ctx->random().Seed(1);
    ASSERT_TRUE(PlayWithBots(g, GameMode::CaptureFlag, "Dust", bots));
    ASSERT_TRUE(WaitForBots(g, static_cast<size_t>(bots)));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();  // the player keeps out of it
    CaptureFlagModeManager* cf = CaptureFlagModeManager::instance();
    ASSERT_NE(cf, nullptr);
    float at = -1.0f;
    for (float t = 0; t < 210.0f && at < 0.0f; t += 1.0f) {
      g.ctx->StepSeconds(1.0f, kStep);
      if (cf->teamAScore + cf->teamBScore > 0) at = t;
    }
    EXPECT_GE(at, 0.0f) << "no capture in the cycle";
  }
}

TEST(BotsLevels, HardBotsBeatEasyBotsInMostSeededDuels) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Plains", 0));
  ContextScope s(*g.ctx);
  BotManager* m = BotManager::instance();
  ASSERT_NE(m, nullptr);
  g.me()->EnterPauseMode();
  int hardWins = 0, decided = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    g.ctx->random().Seed(seed);
    // Who is made first, and so listed first, goes by turns too.
    const bool hardFirst = seed % 4 < 2;
    CharacterMotor* first = m->CreateBot(TeamID::None, hardFirst ? BotLevel::Hard : BotLevel::Easy);
    CharacterMotor* second = m->CreateBot(TeamID::None, hardFirst ? BotLevel::Easy : BotLevel::Hard);
    CharacterMotor* hard = hardFirst ? first : second;
    CharacterMotor* easy = hardFirst ? second : first;
    ASSERT_TRUE(hard && easy);
    g.ctx->StepSeconds(0.5f, kStep);
    // Face to face 18 m apart, each turned a little away; who faces which way is by turns.
    const bool swap = seed % 2 == 0;
    PutBot(swap ? easy : hard, vec3(-9, 0.2f, 0), 60.0f);
    PutBot(swap ? hard : easy, vec3(9, 0.2f, 0), -60.0f);
    for (float t = 0; t < 30.0f && hard->IsAlive() && easy->IsAlive(); t += kStep) g.ctx->Step(kStep);
    if (hard->IsAlive() != easy->IsAlive()) {
      ++decided;
      hardWins += hard->IsAlive() ? 1 : 0;
    }
    m->RemoveBot(hard);
    m->RemoveBot(easy);
    g.ctx->StepFrames(2);
  }
  EXPECT_GE(decided, 10);
  EXPECT_GE(hardWins * 10, decided * 7) << hardWins << " of " << decided;
}

TEST(BotsLevels, ANormalBotFindsAndShootsAnIdlePlayerWithinTenSeconds) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Plains", 0));
  ContextScope s(*g.ctx);
  BotManager* m = BotManager::instance();
  CharacterMotor* me = g.me();
  me->PlaceAt(vec3(0, 0.2f, 0), mathf::kIdentity);
  g.ctx->StepFrames(2);
  CharacterMotor* bot = m->CreateBot(TeamID::None, BotLevel::Normal);
  ASSERT_NE(bot, nullptr);
  g.ctx->StepFrames(3);
  // Across the map and facing away.
  PutBot(bot, vec3(24, 0.2f, 8), 90.0f);
  float hurt = -1.0f;
  for (float t = 0; t < 10.0f && hurt < 0.0f; t += kStep) {
    g.ctx->Step(kStep);
    if (me->HP() < me->playerInfo.max_hp) hurt = t;
  }
  EXPECT_GE(hurt, 0.0f) << "not shot within 10 s";
}

TEST(BotsOffline, ABotLowOnHitPointsOrShotsGoesForTheHeartOrTheAmmunition) {
  struct Case {
    const char* pickup;
    bool lowHp;
  };
  for (const Case& c : {Case{"LifeHeartPickup", true}, Case{"AmmoBox", false}}) {
    SCOPED_TRACE(c.pickup);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Plains", 0));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();  // nobody to fight
    CharacterMotor* bot = BotManager::instance()->CreateBot(TeamID::None, BotLevel::Normal);
    ASSERT_NE(bot, nullptr);
    g.ctx->StepSeconds(0.5f, kStep);
    PutBot(bot, vec3(0, 0.2f, 0), 0.0f);
    if (c.lowHp) bot->playerInfo.hitPoints = 20.0f;
    auto* weapons = bot->gameObject().GetComponentInChildren<PlayerWeaponManager>(true);
    ASSERT_TRUE(weapons && weapons->CurrentWeapon);
    if (!c.lowHp) weapons->CurrentWeapon->ammo = 1;
    Weak<GameObject> pickup = g.ctx->Instantiate(c.pickup, vec3(9, 0.5f, 6));
    ASSERT_TRUE(pickup);
    for (float t = 0; t < 8.0f && pickup; t += kStep) g.ctx->Step(kStep);
    EXPECT_FALSE(pickup) << "still lying there after 8 s";
    if (c.lowHp) { EXPECT_GT(bot->HP(), 20.0f); }
  }
}

TEST(BotsOffline, ABotGoingForAHeartAcrossAMineWalksRoundItAndStillGetsThere) {
  // The mine right on the bot's line, and a little to one side of it.
  for (float aside : {0.0f, 0.8f}) {
    SCOPED_TRACE(aside);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Dust", 0));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();  // nobody to fight
    std::vector<GroundMine*> mines = g.ctx->FindObjectsOfType<GroundMine>();
    ASSERT_FALSE(mines.empty()) << "Dust has mines";
    CharacterMotor* bot = BotManager::instance()->CreateBot(TeamID::None, BotLevel::Normal);
    ASSERT_NE(bot, nullptr);
    g.ctx->StepSeconds(0.5f, kStep);
    // The heart straight ahead of the bot and the mine halfway, where the
    // map has it (the brain has had time to see it).
    const vec3 mineAt = mines[0]->transform().position();
    const vec3 from = mineAt + vec3(-5, 0.2f, aside);
    Weak<GameObject> mine(&mines[0]->gameObject());
    PutBot(bot, from, 90.0f);
    bot->playerInfo.hitPoints = 20.0f;
    Weak<GameObject> heart = g.ctx->Instantiate("LifeHeartPickup", from + vec3(10, 0.3f, 0));
    ASSERT_TRUE(heart);
    float closest = INFINITY;
    for (float t = 0; t < 10.0f && heart && mine; t += kStep) {
      g.ctx->Step(kStep);
      const vec3 d = bot->transform().position() - mineAt;
      closest = std::min(closest, std::hypot(d.x, d.z));
    }
    EXPECT_TRUE(mine) << "the bot set the mine off";
    EXPECT_FALSE(heart) << "still lying there after 10 s";
    EXPECT_GT(bot->HP(), 20.0f);
    EXPECT_GT(closest, 1.2f) << "passed too near";
  }
}

TEST(BotsOffline, TheCommandLinesOfflineMatchHasTheBotsAndLevelAskedFor) {
  // What --offline --bots N --bot-level L start.
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    Game g;
    {
      ContextScope s(*g.ctx);
      ASSERT_TRUE(StartOfflineMatch(*g.ctx, GameMode::PvP, MapID::Dust, {3, level}));
    }
    g.ctx->StepFrames(10);
    g.ChooseTeamNow();
    ASSERT_TRUE(WaitForBots(g, 3));
    g.ctx->StepSeconds(3.0f, kStep);
    ContextScope s(*g.ctx);
    ASSERT_EQ(BotsOf(g).size(), 3u);
    for (CharacterMotor* b : BotsOf(g)) {
      BotBrain* brain = b->gameObject().GetComponent<BotBrain>();
      ASSERT_NE(brain, nullptr);
      EXPECT_EQ(static_cast<int>(brain->level), level);
    }
  }
}

TEST(BotsOffline, ABotThrowsAGrenadeAtAGroupButNotAtOneEnemyAlone) {
  for (int group : {1, 2}) {
    SCOPED_TRACE(group);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Plains", 0));
    ContextScope s(*g.ctx);
    g.me()->EnterPauseMode();
    BotManager* m = BotManager::instance();
    CharacterMotor* thrower = m->CreateBot(TeamID::None, BotLevel::Normal);
    std::vector<CharacterMotor*> targets;
    for (int i = 0; i < group; ++i) targets.push_back(m->CreateBot(TeamID::None, BotLevel::Normal));
    g.ctx->StepSeconds(0.5f, kStep);
    // The targets stand still, side by side, 14 m off.
    for (size_t i = 0; i < targets.size(); ++i) {
      targets[i]->gameObject().GetComponent<BotBrain>()->SetEnabled(false);
      PutBot(targets[i], vec3(14, 0.2f, 1.5f * static_cast<float>(i)), -90.0f);
    }
    PutBot(thrower, vec3(0, 0.2f, 0), 90.0f);
    auto* weapons = thrower->gameObject().GetComponentInChildren<PlayerWeaponManager>(true);
    const int grenades = weapons->GrenadeCount(BulletType::Grenade);
    ASSERT_GT(grenades, 0);
    for (float t = 0; t < 6.0f && weapons->GrenadeCount(BulletType::Grenade) == grenades; t += kStep)
      g.ctx->Step(kStep);
    EXPECT_EQ(weapons->GrenadeCount(BulletType::Grenade) < grenades, group > 1);
  }
}

TEST(BotsOffline, BattleRoyalesWithBotsEndInTheResultTableAndGoBackToTheMenu) {
  // Alone against five, and three against three: the bots wait in the lobby,
  // drop into the arena with the player, and fight until one player, or one
  // team, is left standing.
  for (GameMode mode : {GameMode::BattleRoyalePvP, GameMode::BattleRoyaleTeams}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Game g;
    ASSERT_TRUE(PlayWithBots(g, mode, "Dust", 5));
    ASSERT_TRUE(WaitForBots(g, 5));
    ContextScope s(*g.ctx);
    int finished = 0, deaths = 0, falls = 0;
    std::string winner = "-";
    // Who stands after each death; the last death before the end leaves the winners.
    std::vector<std::pair<std::string, TeamID>> standing;
    Subscription killed(GameController::events().PlayerKilled, [&](MatchCharacter* c) {
      if (finished) return;
      ++deaths;
      falls += c->lastKillerId == -1 ? 1 : 0;
      standing.clear();
      for (MatchCharacter* c : g.gc()->AllPlayersNotDublicated())
        if (c->IsAlive()) standing.emplace_back(c->playerInfo.name, c->myTeam);
    });
    Subscription ended(GameController::events().BattleRoyaleFinished, [&](const std::string& w) {
      ++finished;
      winner = w;
    });
    for (float t = 0; t < 240.0f && !finished; t += 0.5f) g.ctx->StepSeconds(0.5f, kStep);
    ASSERT_EQ(finished, 1) << "the battle never ended";
    EXPECT_GE(deaths, 3);
    EXPECT_EQ(falls, 0) << "the drop into the arena hurt";
    auto* table = dynamic_cast<BattleRoyalePvPFinalTable*>(MatchWindow::instance()->battleRoyalePvPFinalTable);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isShown());
    ASSERT_NE(table->winnerLabel, nullptr);
    EXPECT_EQ(table->winnerLabel->text, winner.empty() ? BattleRoyalePvPFinalTable::kNobody : winner);
    if (mode == GameMode::BattleRoyalePvP) {
      ASSERT_LE(standing.size(), 1u);
      EXPECT_EQ(winner, standing.empty() ? std::string() : standing[0].first);
    } else {
      // The survivors of one side, every one named.
      for (const auto& [name, team] : standing) {
        EXPECT_EQ(team, standing[0].second);
        EXPECT_NE(winner.find(name), std::string::npos) << winner;
      }
    }
    for (CharacterMotor* b : BotsOf(g)) EXPECT_TRUE(b->isPaused) << "the bots stop with the battle";
    g.ctx->StepSeconds(3.0f, kStep);
    EXPECT_EQ(GameController::instance(), nullptr) << "back in the menu";
  }
}

TEST(BotsOffline, AnOpenPlayersListFollowsBotsComingScoringAndLeaving) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Dust", 2));
  ContextScope s(*g.ctx);
  // Opened before the bots come in (they come one a second).
  ASSERT_TRUE(ui::Press(*g.ctx, "MatchHud/PlayersButton"));
  PlayersListWidget* list = g.ctx->FindObjectOfType<PlayersListWidget>();
  ASSERT_TRUE(list && list->isShown());
  auto rows = [&] { return PlayerRow::RowsOf(list->allContainer); };
  const size_t before = rows().size();
  ASSERT_TRUE(WaitForBots(g, 2));
  g.ctx->StepSeconds(0.5f, kStep);
  EXPECT_EQ(rows().size(), 3u) << "was " << before;
  // A bot's kill shows in its row.
  CharacterMotor* bot = BotsOf(g).front();
  bot->HandleMakeKill();
  g.ctx->StepSeconds(0.5f, kStep);
  PlayerRow* top = rows().front();
  EXPECT_EQ(top->character.get(), bot) << "sorted by kills";
  ASSERT_NE(top->killsLabel, nullptr);
  EXPECT_EQ(top->killsLabel->text, std::to_string(bot->fragsCount));
  // A bot leaving takes its row away (and no other comes in its place).
  BotManager::instance()->balancePeriod = 1e6f;
  g.ctx->StepSeconds(1.1f, kStep);
  BotManager::instance()->RemoveBot(bot);
  g.ctx->StepSeconds(0.5f, kStep);
  EXPECT_EQ(rows().size(), 2u);
}

TEST(BotsOffline, ATeamsHalfOfThePlayersListShowsABotsNameOnOneLine) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::TeamFight, "Base01", 3));
  ASSERT_TRUE(WaitForBots(g, 3));
  ContextScope s(*g.ctx);
  // The longest of the English names, numbered as a second bot of the name.
  for (CharacterMotor* b : BotsOf(g)) b->playerInfo.name = "General KoKoKo 2";
  ASSERT_TRUE(ui::Press(*g.ctx, "MatchHud/PlayersButton"));
  g.ctx->StepSeconds(0.5f, kStep);
  PlayersListWidget* list = g.ctx->FindObjectOfType<PlayersListWidget>();
  ASSERT_TRUE(list && list->isShown());
  int named = 0;
  for (GameObject* side : {list->teamAContainer, list->teamBContainer})
    for (PlayerRow* r : PlayerRow::RowsOf(side)) {
      if (!r->character || !r->character->isBot()) continue;
      ++named;
      const vec2 size = r->nameLabel->gameObject().GetComponent<RectTransform>()->rectSize();
      ASSERT_GT(size.x, 0.0f);
      EXPECT_EQ(r->nameLabel->Layout(size).lines, 1) << r->nameLabel->text << " in " << size.x;
    }
  EXPECT_EQ(named, 3);
}
