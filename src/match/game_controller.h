#pragma once
// Runs one match in a map scene: creates the local character once a team is
// chosen, keeps the list of characters, turns deaths into kills, assists and
// score, keeps the team scores, runs the 220-second cycle clock from the
// room's start time, decides the battle-royale winner, restores a saved
// sandbox game, plays again and goes back to the menu. It is a replicated
// scene object (its view is authored in every map).

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/identifiers.h"
#include "match/match_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class MatchCharacter;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

struct TeamsScores {
  int32_t TeamAScore = 0;
  int32_t TeamBScore = 0;
};

class GameController : public Component {
  ROOST_COMPONENT(GameController)

 public:
  static constexpr int KillScoreReward = 10;
  static constexpr int KillAssistScoreReward = 3;
  static constexpr const char* kOurPlayerName = "------OUR_PLAYER------";
  static void Describe(TypeBuilder<GameController>& t);

  static GameController* instance();
  static GameController* instance(Context& ctx);
  static GameConfigData& gameConfigData() { return GameConfigData::instance(); }
  static PlayerConfigData& playerConfigData() { return PlayerConfigData::instance(); }
  static float& globalScaleKoeff();

  // Events of the match (per game, raised on this client only).
  struct Events {
    Event<MatchCharacter*> PlayerJoined;
    Event<MatchCharacter*> PlayerDisconnected;
    Event<MatchCharacter*> OurPlayerCreated;
    Event<MatchCharacter*> PlayerKilled;
    Event<> OurPlayerKilled;
    Event<> PlayerMakeKill;
    Event<> PlayerMakeKillAssist;
    Event<> ContinueMatch;
    Event<const std::string&> BattleRoyaleFinished;
    Event<> MatchFinidhed;
    // Leaving for the main menu, before the local character goes.
    Event<> GoingToMainMenu;
    // The match scene ends (the service link leaves the room).
    Event<> GameSceneLeft;
    // The team step has chosen: the service link records the team and
    // then starts the character (MultiplayerController.JoinToTeam).
    Event<TeamID> TeamChosen;
  };
  static Events& events();

  // State.
  std::vector<Weak<MatchCharacter>> Players;
  Weak<MatchCharacter> OurPlayer;
  TeamsScores teamScores;
  double TimeUntilTheEndOfLevel = 0.0;
  CameraMode cameraMode = CameraMode::TPS;
  TeamID chosenTeam = TeamID::None;
  bool matchFinished = false;  // a result table is up
  bool isMobile = false;

  MatchCharacter* ourPlayer() const { return OurPlayer.get(); }
  std::vector<MatchCharacter*> AllPlayers() const;
  std::vector<MatchCharacter*> AllPlayersNotDublicated() const;
  double gameStartTime() const { return gameStartTime_; }
  bool isJoinedRoom() const { return isJoinedRoom_; }
  int matchIndex() const { return clock_.matchIndex; }

  // The team step's choice: through the service link when there is one
  // (it records the team), else straight to JoinToTeam.
  static void ChooseTeam(TeamID team);
  // Called by the service link once a team is chosen.
  void JoinToTeam(TeamID team);
  void OnCompletlyConnected();
  void OnPlayerConnected(MatchCharacter* otherPlayer);
  void OnOtherPlayerDisconnected(MatchCharacter* character);
  void OnPlayerKilled(MatchCharacter* player);
  void AddTeamScore(int score, TeamID team);
  void ResetTeamScore();
  void SyncTeamScore();
  void OnClickPlayAgain();
  void GoToMainMenu();
  void StartBattleRoyaleGame();
  // The menu scene (the start scene until the menus exist).
  static void LoadMainMenuScene(Context& ctx);

  int GetTeamScore(TeamID team) const;
  bool IsTeamMate(TeamID team) const;
  Color GetTeamColor(TeamID team) const;
  Color GetTemRelColor(TeamID team) const;

  // Remote calls.
  void SyncTeamScoreR(int32_t teamAScore, int32_t teamBscore);
  void BattleRoyaleFinishedR(std::string winnerName, const net::CallInfo& info);
  void StartBattleRoyaleR(const net::CallInfo& info);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Sequence StartUp();
  Sequence CreatePlayer();
  Sequence ReadStartTime();
  Sequence AfterMatch();
  Sequence RestoreSavedGame();
  Sequence GoToMainMenuCrt();
  void OpenTeamChoice();
  void CreateOurPlayer();
  void CheckMatchEndTime();
  void FinishMatchCycle();
  // Ends a battle royale when one player (or one team) is left standing;
  // `leaving` is a character going out of the room, no longer counted.
  void BattleRoyaleAliveCheck(const MatchCharacter* leaving = nullptr);
  void CreditDeath(MatchCharacter& mine, MatchCharacter& player, bool local);
  Transform* FirstSpawnPoint() const;
  net::NetView* myView() const;
  bool isMasterClient() const;
  double ServerTime() const;

  CycleClock clock_;
  double gameStartTime_ = 0.0;
  bool isJoinedRoom_ = false;
  bool startedOnce_ = false;
  bool creating_ = false;
  int masterChangedSub_ = 0;
};

}  // namespace roost
