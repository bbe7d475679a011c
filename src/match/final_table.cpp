/*
 * Builds the end-of-match table from the controller's player list: it sorts by kills, makes a row
 * for each player and rewards the local one alone. The reward depends on everyone's kills, so
 * these are gathered before the rows are made.
 */
#include "match/final_table.h"

#include <algorithm>

#include "core/storage.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_rules.h"
#include "match/player_row.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(FinalTable)

void FinalTable::Describe(TypeBuilder<FinalTable>& t) {
  t.Inherit<ResultTable>().Field("rowsContainer", &FinalTable::rowsContainer);
}

void FinalTable::Show() {
  Open();
  GameController* gc = GameController::instance();
  if (!gc) return;
  // The announced characters, each once.
  std::vector<MatchCharacter*> players;
  for (auto& w : gc->Players)
    if (MatchCharacter* c = w.get()) players.push_back(c);
  std::stable_sort(players.begin(), players.end(),
                   [](MatchCharacter* a, MatchCharacter* b) { return a->fragsCount > b->fragsCount; });
  std::vector<int> kills;
  for (MatchCharacter* c : players) kills.push_back(c->fragsCount);

  PlayerRow::ClearRows(rowsContainer);
  for (size_t i = 0; i < players.size(); ++i) {
    MatchCharacter* c = players[i];
    PlayerRow* row = PlayerRow::Create(context(), rowTemplate, rowsContainer);
    if (row) row->Fill(*c);
    // The rest of the loop body is for the local player. A row that could not be created costs the
    // highlight, but not the reward or the win.
    if (!c->isLocalPlayer()) continue;
    if (row) row->SetHighlighted(true);
    const int r = KillShareReward(c->fragsCount, kills);
    Grant(r, r);
    // On equal kills the stable sort keeps the list order, so with 4 and 4 only the player listed
    // first counts a win.
    if (i == 0) StorageController::IncreaseWinsCount();
  }
  StartSequence(AdStep(0.1f));
}

}  // namespace roost
