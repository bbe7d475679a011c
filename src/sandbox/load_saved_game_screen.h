#pragma once
// The main menu's saved games: one row per saved title that loads it into a
// new room of 10, each with a button that deletes it.

#include <string>
#include <vector>

#include "platform/engine/life.h"
#include "screens/base_screen.h"

namespace roost {

class LoadSavedGameScreen : public BaseScreen {
  ROOST_COMPONENT(LoadSavedGameScreen)
 public:
  GameObject* list = nullptr;
  std::vector<Weak<GameObject>> rows;
  static void Describe(TypeBuilder<LoadSavedGameScreen>& t);
  // Makes the screen under the menu canvas and hands it to the screen manager.
  static LoadSavedGameScreen* Create(Context& ctx);
  void CreateListOfSavedGames();
  void OnShow() override;
  void Load(const std::string& title);
  void Delete(const std::string& title);
  std::vector<std::string> RowTitles() const;
};

}  // namespace roost
