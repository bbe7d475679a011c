#pragma once
// What every result table of a match has: the table itself, a lock panel
// that holds off taps while it opens, the reward labels, play-again and menu
// buttons, and the advertisement step once it is open. Each mode's table
// fills it its own way when the match ends.

#include <string>

#include "platform/engine/component.h"

namespace roost {

class Text;

class ResultTable : public Component {
  ROOST_COMPONENT(ResultTable)

 public:
  GameObject* table = nullptr;
  GameObject* lockPanel = nullptr;
  Text* totalExpLabel = nullptr;
  Text* totalCoinsLabel = nullptr;
  std::string rowTemplate = "TeamPlayerRowFinal";
  static void Describe(TypeBuilder<ResultTable>& t);

  // Opens and fills the table, granting the rewards of the match.
  virtual void Show();
  void Hide();
  bool isShown() const;
  virtual void OnClickPlayAgain();
  virtual void OnClickMenu();
  // The rewards granted when the table last opened.
  int grantedExp() const { return grantedExp_; }
  int grantedCoins() const { return grantedCoins_; }

  void Awake() override;

 protected:
  void Open();
  // Experience and coins to the player, written in the total labels.
  void Grant(int exp, int coins);
  // After `delay` the lock panel goes and an advertisement may show.
  Sequence AdStep(float delay);

 private:
  int grantedExp_ = 0;
  int grantedCoins_ = 0;
};

}  // namespace roost
