#pragma once
// The in-match catalogue: a row of category tabs and a grid of item buttons
// from which a sandbox player creates objects. The game window's inventory
// button (or I on a keyboard) shows and hides it.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Button;
class InventoryObject;
struct InventoryCategory;

class InventaryWidget : public Component {
  ROOST_COMPONENT(InventaryWidget)
 public:
  static constexpr float kPetBlockSeconds = 3.0f;
  static constexpr float kBlockSeconds = 0.9f;

  GameObject* window = nullptr;
  GameObject* categoriesTabsContainer = nullptr;
  GameObject* itemsContainer = nullptr;
  GameObject* loadingLockPanel = nullptr;
  std::vector<Weak<GameObject>> items;

  static void Describe(TypeBuilder<InventaryWidget>& t);
  static InventaryWidget* instance();
  // Makes the panel on its own canvas and links it to the game window.
  static InventaryWidget* Create(Context& ctx);

  void Show();
  void CloseWidget();
  bool isOpen() const;
  void HideLoadingLock();
  bool locked() const;
  void CreateCategories();
  void CreateItems(const InventoryCategory& category);
  // Shown item titles, in order (the tests read them).
  std::vector<std::string> ItemTitles() const;
  void OnItemClick(InventoryObject* item);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// The main menu's saved games: a row per saved title that loads it into a
// new room, with a button that deletes it.
class LoadSavedGameScreen;

// The pause window's save box: a name field and a save button.
class SaveGamePanel : public Component {
  ROOST_COMPONENT(SaveGamePanel)
 public:
  class InputField* input = nullptr;
  class Text* status = nullptr;
  static void Describe(TypeBuilder<SaveGamePanel>& t);
  // The name typed, " game_" and the time as hh:mm:ss on the 12-hour clock.
  static std::string TitleFor(const std::string& typed, int hour24, int minute, int second);
  // Puts the save box on the game window's pause panel.
  static SaveGamePanel* Create(Context& ctx, GameObject& pausePanel);
  void OnSaveBtnClick();
};

}  // namespace roost
