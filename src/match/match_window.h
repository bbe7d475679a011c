#pragma once
// The part of the game window the match's panels meet: the main interface
// they hide and show, the team choice, the counters, the result table of
// each mode and the respawn fade. It sits on the match canvas of every map;
// the match controller tells it when a match ends and goes on.

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class FragsWidget;
class RespawnFadePanel;
class ResultTable;
class TeamSelectionPanel;

class MatchWindow : public Component {
  ROOST_COMPONENT(MatchWindow)

 public:
  GameObject* mainUI = nullptr;
  TeamSelectionPanel* teamSelectionPanel = nullptr;
  FragsWidget* fragsWidget = nullptr;
  ResultTable* dmFinalTable = nullptr;
  ResultTable* teamFightFinalTable = nullptr;
  ResultTable* captureFlagFinalTable = nullptr;
  ResultTable* battleRoyalePvPFinalTable = nullptr;
  // Shown when a zombie-survival run ends.
  ResultTable* zombieFinalTable = nullptr;
  RespawnFadePanel* respawnPanel = nullptr;
  static void Describe(TypeBuilder<MatchWindow>& t);

  static MatchWindow* instance();

  void ShowMainUI(bool show);
  void ShowTeamJoiningPanel();
  void HideTeamJoiningPanel();
  // The result table of the current mode opens over a hidden main interface.
  void OnMatchFinished();
  // Back to play: the main interface again, the table gone.
  void OnContinurGame();
  void UpdateFragsCount();
  // Starts the respawn fade (whatever the argument).
  void ShowRespawnWhiteScreen(bool show);
  // The table of a mode, or null (modes without one).
  ResultTable* TableOf(GameMode mode) const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace roost
