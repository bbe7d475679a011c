/*
 * Runs off the clock in Update: Balance is called about once per balancePeriod and makes at most
 * one change, while the reset and resume after a cycle are deadlines kept as times, with -1 for
 * none. A bot is found either through the game controller's Players or through pending_, where
 * CreateBot puts it until it has started, so counting and naming read both. Balance changes the
 * room only on the master client, whereas parking, resetting and dropping in act on the bots this
 * peer owns. InstallBots hooks all this into a context and has to run before the scenes and
 * characters it should serve.
 */
#include "bots/bot_manager.h"

#include <algorithm>

#include "bots/bot_brain.h"
#include "character/character_motor.h"
#include "core/bot_room_keys.h"
#include "core/game_mode_util.h"
#include "core/storage.h"
#include "match/arena_script.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"

namespace roost {

ROOST_COMPONENT_IMPL(BotManager)

namespace {

constexpr const char* kBotTemplates[] = {"Rooster", "BlackRooster"};

// PvP and BattleRoyalePvP give false: their bots are created with TeamID::None and Balance skips
// the evening of sides.
bool TeamsOf(GameMode m) {
  return m == GameMode::TeamFight || m == GameMode::CaptureFlag || m == GameMode::BattleRoyaleTeams;
}

// A bot just created may still have myTeam at None, so its side is read from slot 1 of the
// instantiation data, where CreateBot writes it. Without this it would count for neither team and
// the next balance could fill the wrong side.
TeamID PayloadTeam(const MatchCharacter& c) {
  if (c.myTeam != TeamID::None) return c.myTeam;
  if (net::NetView* v = c.view(); v && v->instantiationData().size() > 1)
    if (auto* n = v->instantiationData()[1].get<int32_t>()) return static_cast<TeamID>(*n);
  return TeamID::None;
}

}  // namespace

BotManager* BotManager::instance() { return Instance<BotManager>::Get(); }
BotManager* BotManager::instance(Context& ctx) { return Instance<BotManager>::Get(ctx); }

bool BotManager::ModeHasBots(GameMode mode) {
  switch (mode) {
    case GameMode::PvP:
    case GameMode::TeamFight:
    case GameMode::CaptureFlag:
    case GameMode::BattleRoyalePvP:
    case GameMode::BattleRoyaleTeams: return true;
    default: return false;
  }
}

// A property that is absent or of another type leaves the default in place, so a room that says
// nothing has no bots. Numbers are clamped: a level of 7 becomes 2 (Hard), and a count of -3
// becomes 0, which means fill the room. The properties are read on each call, so a change takes
// effect at the next balance.
BotRoomSettings BotManager::ReadSettings() const {
  BotRoomSettings s;
  const wire::Table& props = net::NetworkService::For(context()).session().roomProperties();
  if (auto it = props.find(botkeys::kEnabled); it != props.end())
    if (const bool* b = it->second.get<bool>()) s.enabled = *b;
  if (auto it = props.find(botkeys::kLevel); it != props.end())
    if (const int32_t* l = it->second.get<int32_t>()) s.level = static_cast<BotLevel>(std::clamp(*l, 0, 2));
  if (auto it = props.find(botkeys::kCount); it != props.end())
    if (const int32_t* n = it->second.get<int32_t>()) s.count = std::clamp(*n, 0, 63);
  return s;
}

void BotManager::Awake() { Instance<BotManager>::Set(this); }

void BotManager::Start() {
  net::NetworkService& net = net::NetworkService::For(context());
  // A person coming in may take a bot's place at once.
  enteredSub_ = net.playerEntered.Add([this](int32_t) { nextBalance_ = 0.0f; });
  leftSub_ = net.playerLeft.Add([this](int32_t) { nextBalance_ = 0.0f; });
  GameController::Events& ev = GameController::events();
  finished_ = Subscription(ev.MatchFinidhed, [this] { OnCycleFinished(); });
  continued_ = Subscription(ev.ContinueMatch, [this] { Resume(); });
  royaleFinished_ = Subscription(ev.BattleRoyaleFinished, [this](const std::string&) { OnCycleFinished(); });
}

void BotManager::OnDestroy() {
  net::NetworkService& net = net::NetworkService::For(context());
  // Both handlers capture this, so they must go before the manager does. An id of 0 means Start
  // never subscribed.
  if (enteredSub_) net.playerEntered.Remove(enteredSub_);
  if (leftSub_) net.playerLeft.Remove(leftSub_);
  Instance<BotManager>::Clear(this);
}

bool BotManager::isMaster() const { return net::NetworkService::For(context()).session().isMasterClient(); }

// Takes Players first and then the pending bots not found there. A bot can be in both for a while,
// hence the duplicate checks; counting it twice would make Balance remove one too many. Expired
// weak references drop out as null. Balance relies on the order, taking the newest from the back.
std::vector<CharacterMotor*> BotManager::Bots() const {
  std::vector<CharacterMotor*> out;
  GameController* gc = GameController::instance();
  if (gc)
    for (const Weak<MatchCharacter>& w : gc->Players)
      if (auto* c = dynamic_cast<CharacterMotor*>(w.get());
          c && c->isBot() && std::find(out.begin(), out.end(), c) == out.end())
        out.push_back(c);
  for (const Weak<CharacterMotor>& w : pending_)
    if (CharacterMotor* c = w.get(); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

bool BotManager::ReadyForBots() const {
  GameController* gc = GameController::instance();
  // Bots join once the room's clock runs and the own player is in, so the
  // team step has seen the people first.
  return gc && gc->isJoinedRoom() && gc->ourPlayer() && !gc->matchFinished && ModeHasBots(CurrentGameMode());
}

// With a room size of 8 and 3 people, 5 places are free: a count of 0 gives 5, a count of 2 gives
// 2 and a count of 10 gives 5. People beyond the size give 0 rather than a negative number, and so
// does a room size of 0.
int BotManager::WantedBots() const {
  const BotRoomSettings s = ReadSettings();
  if (!s.enabled) return 0;
  net::NetSession& session = net::NetworkService::For(context()).session();
  const int people = static_cast<int>(session.players().size());
  const int size = session.roomMaxPlayers();
  int free = size > 0 ? std::max(0, size - people) : 0;
  if (s.count > 0) {
    // The offline room is a room of one: its bots are the count asked for.
    if (session.offlineMode()) return s.count;
    return std::min(s.count, free);
  }
  return free;
}

// People and bots count alike. The own player and the pending bots are added separately in case
// Players does not hold them yet, and seen keeps a character found twice from counting twice. A
// character without a team adds to neither side.
void BotManager::CountTeams(int& a, int& b) const {
  a = b = 0;
  GameController* gc = GameController::instance();
  if (!gc) return;
  std::vector<MatchCharacter*> seen;
  auto add = [&](MatchCharacter* c) {
    if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) return;
    seen.push_back(c);
    const TeamID t = PayloadTeam(*c);
    if (t == TeamID::TeamA) ++a;
    if (t == TeamID::TeamB) ++b;
  };
  for (const Weak<MatchCharacter>& w : gc->Players) add(w.get());
  add(gc->ourPlayer());
  for (const Weak<CharacterMotor>& w : pending_) add(w.get());
}

std::string BotManager::FreeName() const {
  const std::vector<CharacterMotor*> bots = Bots();
  GameController* gc = GameController::instance();
  auto taken = [&](const std::string& n) {
    if (gc)
      for (MatchCharacter* c : gc->AllPlayers())
        if (c->playerInfo.name == n) return true;
    // Slot 0 of the payload holds the name CreateBot chose, so a name is taken from the moment its
    // bot exists, whether or not playerInfo carries it yet.
    for (CharacterMotor* b : bots) {
      net::NetView* v = b->view();
      if (v && !v->instantiationData().empty())
        if (const std::string* s = v->instantiationData()[0].get<std::string>(); s && *s == n) return true;
    }
    return false;
  };
  // A name from the default lists, one no one in the match has yet.
  for (int tries = 0; tries < 16; ++tries) {
    std::string n = StorageController::GetRandoName();
    if (!taken(n)) return n;
  }
  // After 16 taken draws a number is added that grows with each try, 2, 3, 4 and so on. The loop
  // has no limit of its own but ends, since only finitely many names are taken.
  for (int i = 2;; ++i) {
    std::string n = StorageController::GetRandoName() + " " + std::to_string(i);
    if (!taken(n)) return n;
  }
}

CharacterMotor* BotManager::CreateBot(TeamID team) { return CreateBot(team, ReadSettings().level); }

// Returns null when no template exists, or when the created object is missing or has no
// CharacterMotor. Without an arena or a spawn point the bot is placed at the origin with no
// rotation.
CharacterMotor* BotManager::CreateBot(TeamID team, BotLevel level) {
  net::NetworkService& net = net::NetworkService::For(context());
  ArenaScript* arena = ArenaScript::instance();
  const GameMode mode = CurrentGameMode();
  Transform* spawn = nullptr;
  if (arena) {
    switch (RulesOf(mode).firstSpawn) {
      case FirstSpawn::TeamPoint: spawn = arena->GetTeamRespawnPoint(team); break;
      case FirstSpawn::BattleRoyaleLobby: spawn = arena->GetBattleRoyalePvPLobbyPoint(); break;
      case FirstSpawn::BattleRoyaleTeamLobby: spawn = arena->GetBattleRoyaleTeamsLobbyPoint(team); break;
      case FirstSpawn::ArenaPoint: spawn = arena->GetRandomRespawnPoint(); break;
    }
  }
  std::string templateName;
  const int pick = context().random().Range(0, 2);
  // Starts at a random template and falls back to the other: a pick of 1 tries index 1, then (1 +
  // 1) % 2 = 0.
  for (int i = 0; i < 2 && templateName.empty(); ++i)
    if (context().templates().Exists(kBotTemplates[(pick + i) % 2])) templateName = kBotTemplates[(pick + i) % 2];
  if (templateName.empty()) {
    context().log().Warning("No character template for bots");
    return nullptr;
  }
  // The order of the slots is a contract: FreeName reads the name from slot 0, PayloadTeam reads
  // the team from slot 1, and the level must stay at index 8, the value of
  // BotBrain::kLevelPayloadIndex. A slot added or dropped in the middle shifts those after it.
  wire::Array payload{wire::Value(FreeName()),
                      wire::Value(static_cast<int32_t>(team)),
                      wire::Value(std::string()),
                      wire::Value(std::string()),
                      wire::Value(std::string()),
                      wire::Value(std::string()),
                      wire::Value(std::string()),
                      wire::Value(true),
                      wire::Value(static_cast<int32_t>(level))};
  const vec3 pos = spawn ? spawn->position() : vec3(0.0f);
  const quat rot = spawn ? spawn->rotation() : mathf::kIdentity;
  GameObject* g = net.InstantiateRoomObject(templateName, pos, rot, std::move(payload));
  auto* c = g ? g->GetComponent<CharacterMotor>() : nullptr;
  if (!c) return nullptr;
  // Remembered at once so that the next Balance counts this bot even if Players does not list it
  // yet; otherwise it would create another in its place.
  pending_.emplace_back(c);
  return c;
}

void BotManager::RemoveBot(CharacterMotor* bot) {
  if (!bot) return;
  // The entry goes before the object is destroyed, so Bots and CountTeams no longer find the bot
  // through pending_. Expired entries are swept out in the same pass.
  std::erase_if(pending_, [bot](const Weak<CharacterMotor>& w) { return !w || w.get() == bot; });
  net::NetworkService::For(context()).Destroy(&bot->gameObject());
}

// Surplus bots go first, then uneven sides are corrected, then missing bots are added. Each step
// ends the call, so the next one works from fresh counts.
void BotManager::Balance() {
  // Once started, a bot leaves pending_ and is counted through Players alone.
  std::erase_if(pending_, [](const Weak<CharacterMotor>& w) { return !w || w->started; });
  // A room without bots leaves alone any a test or tool made by hand.
  if (!isMaster() || !ReadyForBots() || !ReadSettings().enabled) return;
  std::vector<CharacterMotor*> bots = Bots();
  const int wanted = WantedBots();
  const bool teams = TeamsOf(CurrentGameMode());
  int a = 0, b = 0;
  CountTeams(a, b);
  auto botOf = [&](TeamID team) -> CharacterMotor* {
    // The newest bot of that side (any side without teams).
    for (auto it = bots.rbegin(); it != bots.rend(); ++it)
      if (!teams || PayloadTeam(**it) == team) return *it;
    return nullptr;
  };
  const int have = static_cast<int>(bots.size());
  if (have > wanted) {
    // The larger side gives up the bot, TeamA on a tie. Without teams botOf ignores the side and
    // returns the newest bot.
    RemoveBot(botOf(a >= b ? TeamID::TeamA : TeamID::TeamB));
    return;
  }
  // A difference of 1 is accepted, since an odd total cannot be split evenly and bots would
  // otherwise be swapped without end. With 4 against 2, a TeamA bot goes (3 against 2), and the
  // next call finds one bot too few and adds it to TeamB (3 against 3).
  if (teams && std::abs(a - b) >= 2) {
    // Uneven sides: a bot of the larger one goes; the next look adds one to the smaller.
    if (CharacterMotor* bot = botOf(a > b ? TeamID::TeamA : TeamID::TeamB)) {
      RemoveBot(bot);
      return;
    }
  }
  if (have < wanted) CreateBot(teams ? (a <= b ? TeamID::TeamA : TeamID::TeamB) : TeamID::None);
}

void BotManager::Update() {
  const float now = static_cast<float>(context().time().time);
  if (now >= nextBalance_) {
    nextBalance_ = now + balancePeriod;
    Balance();
  }
  // The deadline is cleared before the work, so the reset happens once per finished cycle.
  if (resetAt_ >= 0.0f && now >= resetAt_) {
    resetAt_ = -1.0f;
    for (CharacterMotor* bot : Bots())
      if (bot->isMine()) bot->ResetOnPlayAgain();
  }
  if (resumeAt_ >= 0.0f && now >= resumeAt_) Resume();
  // The battle of a battle royale begins: bots drop in as the players do.
  if (BattleRoyaleLobbyWaitingPanel* lobby = BattleRoyaleLobbyWaitingPanel::instance()) {
    // battleWaiting_ holds the panel's state from the previous frame, so the drop happens once, on
    // the change from waiting to not waiting, and not on every frame of the battle.
    if (battleWaiting_ && !lobby->isWaiting) {
      ArenaScript* arena = ArenaScript::instance();
      for (CharacterMotor* bot : Bots()) {
        if (!bot->isMine() || !arena) continue;
        Transform* p = CurrentGameMode() == GameMode::BattleRoyaleTeams ? arena->GetTeamRespawnPoint(bot->myTeam)
                                                                        : arena->GetRandomRespawnPoint();
        if (!p) continue;
        // Set before the move, because PlaceAt puts the bot 40 units above its point and it falls
        // from there.
        bot->softLanding = true;
        bot->PlaceAt(p->position() + vec3(0, 40, 0), bot->transform().rotation());
      }
    }
    battleWaiting_ = lobby->isWaiting;
  }
}

// May be called repeatedly: a bot already paused is not paused again, and one that is not paused
// is neither reset nor respawned. The brain lets go of its controls in both directions, so nothing
// held before the change carries over.
void BotManager::ParkBots(bool paused) {
  for (CharacterMotor* bot : Bots()) {
    if (!bot->isMine()) continue;
    if (BotBrain* brain = bot->gameObject().GetComponent<BotBrain>()) brain->ResetControls();
    if (paused) {
      if (!bot->isPaused) bot->EnterPauseMode();
    } else if (bot->isPaused) {
      bot->OutFromPauseMode();
      bot->ResetOnPlayAgain();
      if (!bot->IsAlive()) bot->Respawn();
    }
  }
}

void BotManager::OnCycleFinished() {
  ParkBots(true);
  const float now = static_cast<float>(context().time().time);
  resetAt_ = now + 0.82f;  // as the match does for the own player
  // A fallback for when no ContinueMatch arrives. With the default resumeAfter of 10 seconds it
  // falls well after the reset above.
  resumeAt_ = now + resumeAfter;
}

void BotManager::Resume() {
  // Clearing the deadline keeps the clock from resuming a second time when ContinueMatch came
  // first.
  resumeAt_ = -1.0f;
  ParkBots(false);
}

// ---- joining the game ---------------------------------------------------------------------------

namespace {
struct BotHooks {
  bool installed = false;
};
}  // namespace

void InstallBots(Context& ctx) {
  BotHooks& hooks = ctx.Get<BotHooks>();
  // The flag lives in the context, so each context gets its handlers once and a repeated call adds
  // nothing.
  if (hooks.installed) return;
  hooks.installed = true;
  net::NetworkService::For(ctx).instantiated.Add([](GameObject* g) {
    auto* c = g ? g->GetComponent<MatchCharacter>() : nullptr;
    // A character that already has a brain keeps it; a second one would drive the same controls.
    if (c && c->isBot() && !g->GetComponent<BotBrain>()) g->AddComponent<BotBrain>();
  });
  ctx.sceneLoaded.Add([&ctx](const std::string&) {
    ContextScope scope(ctx);
    // The check for an existing manager keeps a further scene load from adding a second one, which
    // would balance the same room twice.
    if (!GameController::instance() || !BotManager::ModeHasBots(CurrentGameMode()) || BotManager::instance()) return;
    GameObject* g = ctx.CreateObject("Bots");
    g->AddComponent<BotManager>();
  });
}

}  // namespace roost
