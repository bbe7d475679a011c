#pragma once
// One player's row in a list of the match (team choice, the live deathmatch
// list, the players list, the result tables): whichever of the labels the
// row's template has (name, kills, assists, deaths, score, display number,
// role), an optional crown marker and icon, and a background that lights up
// for the own row.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Image;
class MatchCharacter;
class Text;

class PlayerRow : public Component {
  ROOST_COMPONENT(PlayerRow)

 public:
  Text* nameLabel = nullptr;
  Text* killsLabel = nullptr;
  Text* assistsLabel = nullptr;
  Text* deathsLabel = nullptr;
  Text* scoreLabel = nullptr;
  Text* idLabel = nullptr;
  Text* roleLabel = nullptr;
  GameObject* crownMarker = nullptr;
  Image* icon = nullptr;
  Image* background = nullptr;
  Color highlightColor{1.0f, 0.8f, 0.25f, 0.95f};
  static void Describe(TypeBuilder<PlayerRow>& t);

  Weak<MatchCharacter> character;

  // A row from `templateName` at the end of `container`, or null.
  static PlayerRow* Create(Context& ctx, const std::string& templateName, GameObject* container);
  // The rows of a container in their order (rows on their way out skipped).
  static std::vector<PlayerRow*> RowsOf(const GameObject* container);
  // Takes every row out of the container at once (they go at the frame end).
  static void ClearRows(GameObject* container);

  // The character's name and counters into the labels the row has.
  void Fill(MatchCharacter& c);
  void SetScore(int score);
  // The own row: the highlight colour and bold texts.
  void SetHighlighted(bool on);
  bool highlighted() const { return highlighted_; }

 private:
  bool highlighted_ = false;
  bool normalSaved_ = false;
  Color normalColor_{1.0f};
};

}  // namespace roost
