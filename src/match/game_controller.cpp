/*
 * Runs a match on each client, from choosing a team to returning to the menu. The team choice
 * leads to JoinToTeam, which creates the local character and then reads the room's start time;
 * from then on Update advances the match clock. Arrivals, departures and deaths of characters are
 * reported here, and the controller lists them, credits kills and ends a battle royale when one
 * side is left. The master client announces the start and end of a battle royale by remote call,
 * and team scores travel the same way. Other parts of the game follow along through the events.
 */
#include "match/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/data_model.h"
#include "core/game_mode_util.h"
#include "core/storage.h"
#include "match/arena_script.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "match/team_selection_panel.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameController)

namespace {

// Kept per context and not in the controller, so listeners can subscribe before a controller
// exists and stay subscribed after it goes.
struct MatchStatics {
  GameController::Events events;
  float globalScaleKoeff = 1.0f;
};
MatchStatics& Statics() { return Context::Current().Get<MatchStatics>(); }

// The room's start time as text: shortest round-trip digits, always with a
// decimal point, read back the same way on every client whatever its locale.
std::string StartTimeText(double t) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
  std::string s(buf, ec == std::errc() ? end : buf);
  // 12 is written as "12" and becomes "12.0", while "12.5" stays as it is.
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// Takes the time as a double or as text. Text must be a number up to its last character, so "12.5"
// passes and "12.5s" fails. Even then out may have been written, so use it only when the result is
// true.
bool ParseStartTime(const wire::Value& v, double& out) {
  if (auto* d = v.get<double>()) return out = *d, true;
  const std::string* s = v.get<std::string>();
  if (!s) return false;
  auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
  return ec == std::errc() && end == s->data() + s->size();
}

}  // namespace

void GameController::Describe(TypeBuilder<GameController>& t) {
  t.Method("OnClickPlayAgain", &GameController::OnClickPlayAgain)
      .Method("GoToMainMenu", &GameController::GoToMainMenu)
      .Method("ResetTeamScore", &GameController::ResetTeamScore)
      .Rpc("SyncTeamScoreR", &GameController::SyncTeamScoreR)
      .Rpc("BattleRoyaleFinishedR", &GameController::BattleRoyaleFinishedR)
      .Rpc("StartBattleRoyaleR", &GameController::StartBattleRoyaleR);
}

GameController* GameController::instance() { return Instance<GameController>::Get(); }
GameController* GameController::instance(Context& ctx) { return Instance<GameController>::Get(ctx); }
GameController::Events& GameController::events() { return Statics().events; }
float& GameController::globalScaleKoeff() { return Statics().globalScaleKoeff; }

net::NetView* GameController::myView() const { return gameObject().GetComponent<net::NetView>(); }

bool GameController::isMasterClient() const { return net::NetworkService::For(context()).session().isMasterClient(); }

double GameController::ServerTime() const { return net::NetworkService::For(context()).ServerTime(); }

// ---- lists -------------------------------------------------------------------

std::vector<MatchCharacter*> GameController::AllPlayers() const {
  // Expired entries are skipped. The local character is added at the end even if Players holds it
  // too, so callers that count must drop duplicates.
  std::vector<MatchCharacter*> out;
  for (auto& w : Players)
    if (MatchCharacter* c = w.get()) out.push_back(c);
  if (MatchCharacter* me = OurPlayer.get()) out.push_back(me);
  return out;
}

std::vector<MatchCharacter*> GameController::AllPlayersNotDublicated() const {
  std::vector<MatchCharacter*> out;
  for (MatchCharacter* c : AllPlayers()) {
    // Without a view or an owner a character cannot be matched to a player, so it gets no row.
    if (!c->view() || c->ownerActor() == 0) continue;
    // One row per player; bots share their owner's actor, so each counts by itself.
    const bool bot = c->isBot();
    // Actor 3 with its own character and two bots gives three rows; a second character of actor 3
    // that is no bot adds none.
    bool seen = std::any_of(out.begin(), out.end(), [c, bot](MatchCharacter* k) {
      return k == c || (!bot && !k->isBot() && k->ownerActor() == c->ownerActor());
    });
    if (!seen) out.push_back(c);
  }
  return out;
}

// ---- scene start ---------------------------------------------------------------

void GameController::Awake() {
  Instance<GameController>::Set(this);
  isMobile = false;
  if (!gameConfigData().savedGame.items.empty()) StartSequence(RestoreSavedGame());
  // A new master sends out its own copy of the team scores, so the clients go on from the same
  // numbers.
  masterChangedSub_ = net::NetworkService::For(context()).masterChanged.Add([this](int32_t) {
    if (isMasterClient()) SyncTeamScore();
  });
}

void GameController::OnEnable() {
  // Enabling the object again must not clear the scores or reopen the team choice.
  if (startedOnce_) return;
  startedOnce_ = true;
  StartSequence(StartUp());
}

Sequence GameController::StartUp() {
  teamScores = {};
  playerConfigData().SelectedSkinIndex = StorageController::SelectedPlayer();
  co_await NextFrame{};
  OpenTeamChoice();
}

void GameController::OpenTeamChoice() {
  if (TeamSelectionPanel* panel = TeamSelectionPanel::instance()) {
    panel->Show();
    return;
  }
  // A scene without the team-choice panel picks a team at once: the smaller
  // side (team A on a tie) where the mode has teams, none otherwise.
  switch (RulesOf(CurrentGameMode()).teamChoice) {
    case TeamChoiceStep::NoAction: return;
    case TeamChoiceStep::JoinNone:
    case TeamChoiceStep::WaitingPanel: ChooseTeam(TeamID::None); return;
    case TeamChoiceStep::ChoicePanel:
    case TeamChoiceStep::WaitingAndChoicePanel: {
      // Characters that have not announced themselves yet still carry their
      // team in their creation payload.
      int a = 0, b = 0;
      for (MatchCharacter* c : context().FindObjectsOfType<MatchCharacter>()) {
        TeamID t = c->myTeam;
        // Slot 1 holds the team, as CreateOurPlayer writes it; where it is present it overrides
        // myTeam.
        if (net::NetView* v = c->view(); v && v->instantiationData().size() > 1)
          if (auto* n = v->instantiationData()[1].get<int32_t>()) t = static_cast<TeamID>(*n);
        if (t == TeamID::TeamA) ++a;
        if (t == TeamID::TeamB) ++b;
      }
      // Two in A and three in B give team A; three and two give team B.
      ChooseTeam(a <= b ? TeamID::TeamA : TeamID::TeamB);
      return;
    }
  }
}

void GameController::ChooseTeam(TeamID team) {
  // A listener takes the choice over: nothing here calls JoinToTeam then, so the character is
  // created only once the listener's side does.
  if (events().TeamChosen.count() > 0) {
    events().TeamChosen.Raise(team);
    return;
  }
  if (GameController* gc = instance()) gc->JoinToTeam(team);
}

void GameController::JoinToTeam(TeamID team) {
  // Set before anything is created, because the spawn point and the creation payload both read it.
  chosenTeam = team;
  OnCompletlyConnected();
}

void GameController::OnCompletlyConnected() {
  // CreatePlayer can wait for many frames, and a second call in that time must not start a second
  // creation.
  if (creating_) return;
  creating_ = true;
  StartSequence(CreatePlayer());
}

// Waits for the server time to reach 1 second, creates the character unless there is one, and
// starts reading the start time a frame later. creating_ is released even when the creation
// failed, so another join can try again.
Sequence GameController::CreatePlayer() {
  while (ServerTime() < 1.0) co_await NextFrame{};
  if (!OurPlayer) CreateOurPlayer();
  creating_ = false;
  co_await NextFrame{};
  StartSequence(ReadStartTime());
}

Transform* GameController::FirstSpawnPoint() const {
  ArenaScript* arena = ArenaScript::instance();
  if (!arena) return nullptr;
  switch (RulesOf(CurrentGameMode()).firstSpawn) {
    case FirstSpawn::TeamPoint: return arena->GetTeamRespawnPoint(chosenTeam);
    case FirstSpawn::BattleRoyaleLobby: return arena->GetBattleRoyalePvPLobbyPoint();
    case FirstSpawn::BattleRoyaleTeamLobby: return arena->GetBattleRoyaleTeamsLobbyPoint(chosenTeam);
    case FirstSpawn::ArenaPoint: break;
  }
  return arena->GetRandomRespawnPoint();
}

void GameController::CreateOurPlayer() {
  net::NetworkService& net = net::NetworkService::For(context());
  // Characters left from an earlier visit to this room.
  for (auto& w : Players)
    if (MatchCharacter* c = w.get(); c && c->isMine()) net.Destroy(&c->gameObject());

  Transform* spawn = FirstSpawnPoint();
  // Without an arena or a spawn point the character starts at the origin, unrotated.
  const vec3 pos = spawn ? spawn->position() : vec3(0.0f);
  const quat rot = spawn ? spawn->rotation() : mathf::kIdentity;
  // Readers go by position, so the order must stay: slot 0 is the name and slot 1 the team that
  // OpenTeamChoice counts.
  wire::Array payload{wire::Value(StorageController::PlayerName()),     wire::Value(static_cast<int32_t>(chosenTeam)),
                      wire::Value(StorageController::SelectedHat()),    wire::Value(StorageController::SelectedEyes()),
                      wire::Value(StorageController::SelectedSmile()),  wire::Value(StorageController::SelectedShoes()),
                      wire::Value(StorageController::SelectedCostume())};
  std::string templateName = StorageController::SelectedPlayer();
  GameObject* g = net.Instantiate(templateName, pos, rot, std::move(payload));
  if (!g) {
    context().log().Error("Cannot create the local character from '" + templateName + "'");
    return;
  }
  MatchCharacter* me = g->GetComponent<MatchCharacter>();
  if (!me) {
    context().log().Error("Template '" + templateName + "' is no character");
    // The object was created through the network service, so it has to be taken back there and not
    // just ignored.
    net.Destroy(g);
    return;
  }
  // Set before the event is raised, so that handlers already find the character through ourPlayer.
  OurPlayer = me;
  g->name = kOurPlayerName;
  events().OurPlayerCreated.Raise(me);
}

Sequence GameController::ReadStartTime() {
  net::NetworkService& net = net::NetworkService::For(context());
  while (net.ServerTime() < 0.0001) co_await NextFrame{};
  if (net.session().isMasterClient())
    net.session().SetRoomProperties({{"starttime", wire::Value(StartTimeText(net.ServerTime()))}});
  const wire::Table& props = net.session().roomProperties();
  // The master has just written this property, and the others read what a master wrote, so the
  // clocks count from a shared start.
  auto it = props.find("starttime");
  double start = 0.0;
  // On failure isJoinedRoom_ stays false, and CheckMatchEndTime keeps returning before it touches
  // the clock.
  if (it == props.end() || !ParseStartTime(it->second, start)) {
    context().log().Warning("The room has no start time: the match clock does not run");
    co_return;
  }
  gameStartTime_ = start;
  isJoinedRoom_ = true;
}

// ---- the clock -----------------------------------------------------------------

void GameController::Update() { CheckMatchEndTime(); }

// Zombie survival and both battle royale modes do not use this clock; a battle royale ends through
// BattleRoyaleAliveCheck instead. In a creative mode the remaining time is still updated, but an
// end reported by the clock is ignored.
void GameController::CheckMatchEndTime() {
  const GameMode mode = CurrentGameMode();
  if (mode == GameMode::ZombieSurvival || mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams)
    return;
  if (!isJoinedRoom_) return;
  const bool ended = clock_.Advance(ServerTime(), gameStartTime_, gameConfigData().levelDuration);
  TimeUntilTheEndOfLevel = clock_.timeUntilTheEndOfLevel;
  if (ended && !GameModeUtil::IsCreativeMode(mode)) FinishMatchCycle();
}

void GameController::FinishMatchCycle() {
  // matchFinished is still false while the handlers run, so they cannot use it to tell that the
  // match is over.
  events().MatchFinidhed.Raise();
  matchFinished = true;
  StartSequence(AfterMatch());
  if (MatchWindow* w = MatchWindow::instance()) w->OnMatchFinished();
  if (MatchCharacter* me = OurPlayer.get()) me->EnterPauseMode();
}

Sequence GameController::AfterMatch() {
  // The final team scores stay in place for 0.82 seconds before the reset.
  co_await WaitSeconds{0.82f};
  // The master alone clears the scores; the others receive the zeros through SyncTeamScoreR.
  if (CurrentGameMode() == GameMode::TeamFight && isMasterClient()) {
    teamScores = {};
    SyncTeamScore();
  }
  if (MatchCharacter* me = OurPlayer.get()) me->ResetOnPlayAgain();
}

void GameController::OnClickPlayAgain() {
  // BattleRoyaleAliveCheck does nothing while this is set, so it must be cleared for another
  // battle to be able to end.
  matchFinished = false;
  if (MatchWindow* w = MatchWindow::instance()) w->OnContinurGame();
  if (MatchCharacter* me = OurPlayer.get()) {
    me->OutFromPauseMode();
    me->ResetOnPlayAgain();
  }
  events().ContinueMatch.Raise();
}

// ---- characters ------------------------------------------------------------------

void GameController::OnPlayerConnected(MatchCharacter* otherPlayer) {
  if (!otherPlayer) return;
  // Both sides of a meeting say so: the players already here and the one
  // who just came in.
  if (!otherPlayer->isMine()) context().log().Info("Met " + otherPlayer->playerInfo.name + " in the match");
  // The character is not in Players yet, so a handler that counts characters has to add it, as
  // FragsWidget does through AliveCount.
  events().PlayerJoined.Raise(otherPlayer);
  // Every announcing character is listed, the local one too (so AllPlayers
  // holds it twice; the counts that matter use the de-duplicated list).
  Players.emplace_back(otherPlayer);
  if (MatchCharacter* me = OurPlayer.get()) me->SendStateToNewcomers();
  // The bots this peer plays tell the newcomer their state as its own character does.
  for (const Weak<MatchCharacter>& w : Players)
    if (MatchCharacter* bot = w.get(); bot && bot != otherPlayer && bot->isBot() && bot->isMine())
      bot->SendStateToNewcomers();
  // The newcomer has no scores yet, so the master repeats the current totals.
  if (isMasterClient()) SyncTeamScore();
}

void GameController::OnOtherPlayerDisconnected(MatchCharacter* character) {
  events().PlayerDisconnected.Raise(character);
  // Entries whose character is already gone are dropped in the same pass.
  std::erase_if(Players, [character](const Weak<MatchCharacter>& w) { return !w || w.get() == character; });
  // The last rival leaving the room ends a battle royale as a death would.
  if (GameModeUtil::IsBattleRoyale(CurrentGameMode()) && character && !character->isMine() &&
      net::NetworkService::For(context()).session().inRoom())
    BattleRoyaleAliveCheck(character);
}

// The dead character's hit points must be 0 by now, or the alive check still counts it. Each
// client credits only its own character and its own bots, so a death seen by several clients is
// not rewarded several times.
void GameController::OnPlayerKilled(MatchCharacter* player) {
  if (!player) return;
  events().PlayerKilled.Raise(player);
  BattleRoyaleAliveCheck();
  MatchCharacter* me = OurPlayer.get();
  if (me) CreditDeath(*me, *player, true);
  // Bots are counted by the peer that owns them, as each player counts itself.
  for (const Weak<MatchCharacter>& w : Players)
    if (MatchCharacter* bot = w.get(); bot && bot != me && bot->isBot() && bot->isMine())
      CreditDeath(*bot, *player, false);
}

// The checks run in order and at most one applies. A character that killed itself matches as the
// victim first, so it gets a death and no kill reward; a killer who also counts as an assistant
// gets only the kill. With mine at view 7, a victim at view 9 whose lastKillerId is 7 brings
// KillScoreReward. The events are raised only for the local character, so a bot's kill is not
// announced as the player's.
void GameController::CreditDeath(MatchCharacter& mine, MatchCharacter& player, bool local) {
  if (player.ViewId() == mine.ViewId()) {
    if (local) events().OurPlayerKilled.Raise();
    mine.HandleMyDeath();
    return;
  }
  if (player.lastKillerId == mine.ViewId()) {
    if (local) {
      context().log().Info("PlayerMakeKill");
      events().PlayerMakeKill.Raise();
    }
    mine.AddScore(KillScoreReward);
    mine.HandleMakeKill();
  } else if (player.IsThisIdKillerAssist(mine.ViewId())) {
    if (local) {
      context().log().Info("OnPlayerMakeKillAssist");
      events().PlayerMakeKillAssist.Raise();
    }
    mine.AddScore(KillAssistScoreReward);
    mine.HandleMakeKillAssist();
  }
}

// Ends the battle once it is decided. The master alone judges this, and matchFinished keeps later
// deaths from announcing a second end. The leaving character is kept out of the count because its
// hit points may still be above 0.
void GameController::BattleRoyaleAliveCheck(const MatchCharacter* leaving) {
  const GameMode mode = CurrentGameMode();
  if (!GameModeUtil::IsBattleRoyale(mode) || !isMasterClient() || matchFinished) return;
  // Leaving the lobby before the battle has begun leaves no winner behind.
  if (BattleRoyaleLobbyWaitingPanel* lobby = BattleRoyaleLobbyWaitingPanel::instance();
      leaving && lobby && lobby->isWaiting)
    return;
  // Each character once: the raw list holds the local one twice, and a
  // battle the master survives would then never end.
  std::vector<MatchCharacter*> alive;
  for (MatchCharacter* c : AllPlayers())
    if (c != leaving && c->HP() > 0 && std::find(alive.begin(), alive.end(), c) == alive.end()) alive.push_back(c);
  std::string winner;
  if (mode == GameMode::BattleRoyaleTeams) {
    // A battle of teams ends when one side is left standing (or none);
    // its survivors are the winners the table names.
    bool a = false, b = false;
    for (MatchCharacter* c : alive) {
      a = a || c->myTeam == TeamID::TeamA;
      b = b || c->myTeam == TeamID::TeamB;
    }
    if (a && b) return;
    // Survivors P1 and P2 of one team give "P1, P2". With no survivors the name stays empty, and
    // the end is announced all the same.
    for (MatchCharacter* c : alive) {
      if (c->myTeam == TeamID::None) continue;
      if (!winner.empty()) winner += ", ";
      winner += c->playerInfo.name;
    }
  } else {
    // Two or more alive means no result yet; one gives the winner's name, and none leaves it
    // empty.
    if (alive.size() > 1) return;
    if (alive.size() == 1) winner = alive[0]->playerInfo.name;
  }
  if (net::NetView* v = myView()) v->RPC("BattleRoyaleFinishedR", net::Target::All, winner);
}

// BattleRoyaleAliveCheck sends this from the master only, so a call from another client is logged
// and dropped. Unlike after a match ended by the clock, the local character is reset at once,
// without the wait in AfterMatch.
void GameController::BattleRoyaleFinishedR(std::string winnerName, const net::CallInfo& info) {
  if (!info.fromMaster()) {
    context().log().Warning("BattleRoyaleFinishedR from a player who is not master client: ignored");
    return;
  }
  events().MatchFinidhed.Raise();
  matchFinished = true;
  if (MatchWindow* w = MatchWindow::instance()) w->OnMatchFinished();
  if (MatchCharacter* me = OurPlayer.get()) {
    me->EnterPauseMode();
    me->ResetOnPlayAgain();
  }
  events().BattleRoyaleFinished.Raise(winnerName);
}

void GameController::StartBattleRoyaleGame() {
  if (!isMasterClient()) return;
  if (net::NetView* v = myView()) v->RPC("StartBattleRoyaleR", net::Target::All);
}

void GameController::StartBattleRoyaleR(const net::CallInfo& info) {
  if (!info.fromMaster()) {
    context().log().Warning("StartBattleRoyaleR from a player who is not master client: ignored");
    return;
  }
  MatchCharacter* me = OurPlayer.get();
  ArenaScript* arena = ArenaScript::instance();
  if (!me || !arena) return;
  Transform* p = CurrentGameMode() == GameMode::BattleRoyaleTeams ? arena->GetTeamRespawnPoint(me->myTeam)
                                                                  : arena->GetRandomRespawnPoint();
  // The drop into the arena is the start of the battle, not a fall that
  // kills (40 units would take more than a full life).
  if (p) {
    // Set before the move, so that it already holds when the fall begins. A point at height 2 puts
    // the character at height 42.
    me->softLanding = true;
    me->PlaceAt(p->position() + vec3(0, 40, 0), me->transform().rotation());
  }
  if (BattleRoyaleLobbyWaitingPanel* lobby = BattleRoyaleLobbyWaitingPanel::instance()) lobby->OnBattleStarted();
}

// ---- team scores -------------------------------------------------------------------

void GameController::AddTeamScore(int score, TeamID team) {
  if (CurrentGameMode() != GameMode::TeamFight) return;
  // TeamID::None matches neither line: the totals stay as they were but are still sent.
  if (team == TeamID::TeamA) teamScores.TeamAScore += score;
  if (team == TeamID::TeamB) teamScores.TeamBScore += score;
  SyncTeamScore();
}

void GameController::ResetTeamScore() {
  if (!isMasterClient()) return;
  teamScores = {};
  SyncTeamScore();
}

// Sends totals and not differences, so a receiver ends at 5 and 3 whatever it held before, and a
// repeated call does no harm.
void GameController::SyncTeamScore() {
  if (net::NetView* v = myView())
    v->RPC("SyncTeamScoreR", net::Target::All, teamScores.TeamAScore, teamScores.TeamBScore);
}

void GameController::SyncTeamScoreR(int32_t teamAScore, int32_t teamBscore) {
  teamScores.TeamAScore = teamAScore;
  teamScores.TeamBScore = teamBscore;
  // FragsWidget does not poll the scores in a team fight, so the display has to be told about new
  // ones.
  if (MatchWindow* w = MatchWindow::instance()) w->UpdateFragsCount();
}

int GameController::GetTeamScore(TeamID team) const {
  if (team == TeamID::TeamA) return teamScores.TeamAScore;
  if (team == TeamID::TeamB) return teamScores.TeamBScore;
  // -1 sets a missing team apart from a team with 0 points.
  return -1;
}

bool GameController::IsTeamMate(TeamID team) const {
  MatchCharacter* me = OurPlayer.get();
  // TeamID::None is ruled out first, so two players without a team do not count as mates.
  return me && team != TeamID::None && team == me->myTeam;
}

Color GameController::GetTeamColor(TeamID team) const {
  if (GameModeUtil::IsCreativeMode(CurrentGameMode())) return Color(1, 1, 1, 1);
  DataModel* dm = DataModel::instance();
  if (!dm) return Color(1, 1, 1, 1);
  // The colours are relative: with chosenTeam at TeamB, TeamB gets teamA_Color and TeamA gets
  // teamB_Color. chosenTeam is set before the character exists, so this can tell the own side
  // earlier than GetTemRelColor.
  return team != TeamID::None && team == chosenTeam ? dm->teamA_Color : dm->teamB_Color;
}

Color GameController::GetTemRelColor(TeamID team) const {
  DataModel* dm = DataModel::instance();
  if (!dm) return Color(1, 1, 1, 1);
  // Goes by the local character's team; until that character exists, every team gets teamB_Color.
  return IsTeamMate(team) ? dm->teamA_Color : dm->teamB_Color;
}

// ---- saved games and leaving -------------------------------------------------------

Sequence GameController::RestoreSavedGame() {
  // A copy, because the sequence waits over several frames and the shared list can be cleared
  // meanwhile, as GoToMainMenu does.
  std::vector<SavedObjectData> items = gameConfigData().savedGame.items;
  if (items.empty()) co_return;
  net::NetworkService& net = net::NetworkService::For(context());
  while (!net.session().inRoom()) co_await NextFrame{};
  co_await NextFrame{};
  // One client creates the objects for the whole room; if each client did, they would appear once
  // per client.
  if (net.session().isMasterClient()) {
    for (const SavedObjectData& item : items) {
      if (item.templateName.empty()) continue;
      net.Instantiate(item.templateName, item.position, mathf::Euler(item.eulerAngles));
    }
  }
  // Cleared on the other clients too, so that the next controller's Awake does not start the
  // restore again.
  gameConfigData().savedGame.items.clear();
}

void GameController::GoToMainMenu() {
  context().log().Info("------GoToMainMenu---------");
  gameConfigData().savedGame.items.clear();
  events().GoingToMainMenu.Raise();
  StartSequence(GoToMainMenuCrt());
}

// The order matters: the character is destroyed while the session still stands, the disconnect
// follows a frame later, and the menu scene loads a frame after that.
Sequence GameController::GoToMainMenuCrt() {
  net::NetworkService& net = net::NetworkService::For(context());
  if (MatchCharacter* me = OurPlayer.get()) net.Destroy(&me->gameObject());
  co_await NextFrame{};
  if (net.session().connectedOrConnecting()) net.session().Disconnect();
  co_await NextFrame{};
  LoadMainMenuScene(context());
}

void GameController::LoadMainMenuScene(Context& ctx) {
  ctx.scenes().LoadScene(ctx.scenes().Exists("MainMenu") ? "MainMenu" : "Start");
}

void GameController::OnDestroy() {
  // The handler captures this controller, so it must not stay behind in the network service.
  if (masterChangedSub_) net::NetworkService::For(context()).masterChanged.Remove(masterChangedSub_);
  Instance<GameController>::Clear(this);
  chosenTeam = TeamID::None;
  // Raised last, after the instance has been cleared, so handlers should not expect to reach this
  // controller through instance().
  events().GameSceneLeft.Raise();
}

}  // namespace roost
