/*
 * Makes, finds, fills and removes the rows of a player list. Create places a template copy under a
 * container, Fill copies a character's values into it, and RowsOf reads the rows back from the
 * container's children, so no separate list of rows is kept. ClearRows builds on RowsOf, which
 * lets a caller clear and refill a container in the same frame.
 */
#include "match/player_row.h"

#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerRow)

void PlayerRow::Describe(TypeBuilder<PlayerRow>& t) {
  t.Field("nameLabel", &PlayerRow::nameLabel)
      .Field("killsLabel", &PlayerRow::killsLabel)
      .Field("assistsLabel", &PlayerRow::assistsLabel)
      .Field("deathsLabel", &PlayerRow::deathsLabel)
      .Field("scoreLabel", &PlayerRow::scoreLabel)
      .Field("idLabel", &PlayerRow::idLabel)
      .Field("roleLabel", &PlayerRow::roleLabel)
      .Field("crownMarker", &PlayerRow::crownMarker)
      .Field("icon", &PlayerRow::icon)
      .Field("background", &PlayerRow::background)
      .Field("highlightColor", &PlayerRow::highlightColor);
}

PlayerRow* PlayerRow::Create(Context& ctx, const std::string& templateName, GameObject* container) {
  if (!container) return nullptr;
  GameObject* g = ctx.Instantiate(templateName, vec3(0.0f), mathf::kIdentity, &container->transform());
  if (!g) return nullptr;
  PlayerRow* row = g->GetComponent<PlayerRow>();
  if (!row) {
    ctx.log().Error("Template '" + templateName + "' is no player row");
    // The copy is already in the container, so a template without the component is removed again
    // and the caller gets null.
    ctx.Destroy(g);
  }
  return row;
}

std::vector<PlayerRow*> PlayerRow::RowsOf(const GameObject* container) {
  std::vector<PlayerRow*> out;
  if (!container) return out;
  for (Transform* t : container->transform().children()) {
    GameObject& g = t->gameObject();
    // Cleared rows stay among the children until they are destroyed, and without this check they
    // would be counted beside their replacements.
    if (g.pendingDestroy() || !g.activeSelf()) continue;
    if (PlayerRow* r = g.GetComponent<PlayerRow>()) out.push_back(r);
  }
  return out;
}

void PlayerRow::ClearRows(GameObject* container) {
  // RowsOf returns its own vector, so hiding and destroying do not disturb the loop. Children that
  // are not rows stay.
  for (PlayerRow* r : RowsOf(container)) {
    // Hidden now so this frame's layout already goes without it.
    r->gameObject().SetActive(false);
    r->context().Destroy(&r->gameObject());
  }
}

namespace {
void Put(Text* label, const std::string& s) {
  if (label) label->text = s;
}
}  // namespace

void PlayerRow::Fill(MatchCharacter& c) {
  character = &c;
  Put(nameLabel, c.isBot() ? c.playerInfo.name + " [bot]" : c.playerInfo.name);
  Put(killsLabel, std::to_string(c.fragsCount));
  Put(assistsLabel, std::to_string(c.playerInfo.killAssistsCount));
  Put(deathsLabel, std::to_string(c.playerInfo.deathCount));
  Put(scoreLabel, std::to_string(c.playerInfo.score));
  // Without an icon of its own the character leaves the row's current sprite in place.
  if (icon && !c.playerInfo.playerIcon.empty()) icon->sprite = c.playerInfo.playerIcon;
}

void PlayerRow::SetScore(int score) { Put(scoreLabel, std::to_string(score)); }

void PlayerRow::SetHighlighted(bool on) {
  // The normal colour is taken once, before the first change. Taken again on a lit row, it would
  // be the highlight colour, and the row could never go back.
  if (background && !normalSaved_) {
    normalColor_ = background->color;
    normalSaved_ = true;
  }
  highlighted_ = on;
  if (background) background->color = on ? highlightColor : normalColor_;
  for (Text* t : {nameLabel, killsLabel, assistsLabel, deathsLabel, scoreLabel, idLabel, roleLabel})
    if (t) t->bold = on;
}

}  // namespace roost
