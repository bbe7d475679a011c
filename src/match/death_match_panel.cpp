/*
 * Keeps a live list of players in step with joins, leaves and score changes. The handlers edit
 * entries_ and finish in Sort, unless a join adds nothing; Sort drops dead entries, orders the
 * rest by score and moves the row objects to match. Characters and rows are held weakly, so either
 * may vanish between events.
 */
#include "match/death_match_panel.h"

#include <algorithm>

#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/player_row.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(DeathMatchPanel)

void DeathMatchPanel::Describe(TypeBuilder<DeathMatchPanel>& t) {
  t.Field("rowsContainer", &DeathMatchPanel::rowsContainer).Field("rowTemplate", &DeathMatchPanel::rowTemplate);
}

void DeathMatchPanel::Awake() {
  GameController::Events& ev = GameController::events();
  joinedSub_ = ev.PlayerJoined.Add([this](MatchCharacter* c) { OnJoined(c); });
  leftSub_ = ev.PlayerDisconnected.Add([this](MatchCharacter* c) { OnLeft(c); });
  scoreSub_ = MatchCharacter::ScoreChanged().Add([this](MatchCharacter* c) { OnScoreChanged(c); });
}

void DeathMatchPanel::OnDestroy() {
  GameController::Events& ev = GameController::events();
  ev.PlayerJoined.Remove(joinedSub_);
  ev.PlayerDisconnected.Remove(leftSub_);
  MatchCharacter::ScoreChanged().Remove(scoreSub_);
}

void DeathMatchPanel::OnJoined(MatchCharacter* c) {
  if (!c) return;
  // A repeated join for the same character must not give it a second row.
  for (const Entry& e : entries_)
    if (e.character.get() == c) return;
  PlayerRow* row = PlayerRow::Create(context(), rowTemplate, rowsContainer);
  if (!row) return;
  row->Fill(*c);
  row->SetHighlighted(c->isLocalPlayer());
  entries_.push_back({Weak<MatchCharacter>(c), Weak<PlayerRow>(row)});
  Sort();
}

void DeathMatchPanel::OnScoreChanged(MatchCharacter* c) {
  for (Entry& e : entries_)
    if (e.character.get() == c)
      if (PlayerRow* row = e.row.get()) row->SetScore(c->playerInfo.score);
  Sort();
}

void DeathMatchPanel::OnLeft(MatchCharacter* c) {
  for (Entry& e : entries_) {
    if (e.character && e.character.get() != c) continue;  // (a character on its way out may read null)
    if (PlayerRow* row = e.row.get()) {
      row->gameObject().SetActive(false);
      context().Destroy(&row->gameObject());
    }
    // An empty row handle marks the entry for the erase after the loop, so erasing does not
    // disturb the iteration.
    e.row.Reset();
  }
  std::erase_if(entries_, [c](const Entry& e) { return !e.row || !e.character || e.character.get() == c; });
  Sort();
}

void DeathMatchPanel::Sort() {
  // The comparison and the loop below read through both handles unchecked, so entries with a dead
  // one have to go first.
  std::erase_if(entries_, [](const Entry& e) { return !e.row || !e.character; });
  // The sort is stable, so rows with equal scores do not trade places on each update: A 3, B 5, C
  // 3 becomes B, A, C.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.character->playerInfo.score > b.character->playerInfo.score;
  });
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].row->transform().SetSiblingIndex(static_cast<int>(i));
}

}  // namespace roost
