#pragma once
// The team choice every match scene opens with. By mode: no team at once
// (deathmatch, sandbox), the battle-royale waiting panel and no team, or the
// panel: both teams' players, a select button or a full marker per team, and
// a countdown that joins the smaller team when it runs out. Joining starts
// the creation of the local character.

#include <string>

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class MatchCharacter;
class Text;

class TeamSelectionPanel : public Component {
  ROOST_COMPONENT(TeamSelectionPanel)

 public:
  GameObject* panel = nullptr;  // what opens and closes
  GameObject* teamAList = nullptr;
  GameObject* teamBList = nullptr;
  std::string rowTemplate = "TeamJoiningPlayerRow";
  GameObject* teamASelectButton = nullptr;
  GameObject* teamBSelectButton = nullptr;
  GameObject* teamAFullMarker = nullptr;
  GameObject* teamBFullMarker = nullptr;
  Text* countdownLabel = nullptr;
  GameObject* loadingMarker = nullptr;
  GameObject* battleRoyaleWaitingPanel = nullptr;
  float timeCounter = 12.0f;
  int teamA_count = 0;
  int teamB_count = 0;
  static void Describe(TypeBuilder<TeamSelectionPanel>& t);

  static TeamSelectionPanel* instance();

  // The team-choice step of the mode; the match controller calls it one
  // frame after the scene starts.
  void Show();
  void JoinToTeam(TeamID team);
  void JoinToTeam_A() { JoinToTeam(TeamID::TeamA); }
  void JoinToTeam_B() { JoinToTeam(TeamID::TeamB); }
  // What the countdown does when it runs out: the team with fewer players;
  // on a tie the players without a team alternate in the room's order.
  void JoinRandomTeam();
  // A character's team, from its creation payload until it announces itself.
  static TeamID TeamOf(const MatchCharacter& c);
  bool isOpen() const;
  bool joined() const { return joined_; }
  // The per-team maximum: half the room, rounded down.
  int MaxPerTeam() const;
  // Whole seconds as two digits while time is left, then "Joining random...".
  static std::string CountdownText(float secondsLeft);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Open();
  Sequence FillLists();
  bool joined_ = false;
};

}  // namespace roost
