#pragma once
// Shows one item per clothing slot out of the items present in the model:
// every item is an object under its slot's container carrying a ShopItem
// whose id is its catalogue id; wearing one hides the slot's previous item.
// Costumes come from the catalogue's costume templates, made on first use.

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace roost {

class ShopItem;

class PlayerClothingManager : public Component {
  ROOST_COMPONENT(PlayerClothingManager)
 public:
  static void Describe(TypeBuilder<PlayerClothingManager>& t);

  // Authored containers.
  GameObject* hatsContainer = nullptr;
  GameObject* shoesContainer = nullptr;
  GameObject* gunsContainer = nullptr;
  GameObject* beaksContainer = nullptr;
  GameObject* eyesContainer = nullptr;
  GameObject* costumesContainer = nullptr;
  GameObject* HeadContainer = nullptr;

  // Worn now (null: nothing in that slot).
  GameObject* lastHat = nullptr;
  GameObject* lastShoes = nullptr;
  GameObject* lastEyes = nullptr;
  GameObject* lastBeak = nullptr;
  GameObject* lastCostume = nullptr;

  void WearHat(const std::string& id);
  void WearShoes(const std::string& id);
  void WearEyes(const std::string& id);
  void WearSmile(const std::string& id);
  void WearCostume(const std::string& id);
  void HideHead();
  void ShowHead();
  // The owner's own body in first person: everything but what the wing holds
  // (weapons, a grenade) is left undrawn, or the camera would sit inside it.
  void ShowOwnBody(bool show);
  // Hides or shows the body and clothing roots (the kill effect, respawn).
  void HideAll(bool hide);
  void SetUpBody(bool, int) {}

  std::vector<ShopItem*> AllHats() const { return ItemsOf(hatsContainer); }
  std::vector<ShopItem*> AllShoes() const { return ItemsOf(shoesContainer); }
  std::vector<ShopItem*> AllBeaks() const { return ItemsOf(beaksContainer); }
  std::vector<ShopItem*> AllEyes() const { return ItemsOf(eyesContainer); }
  std::vector<ShopItem*> AllCostumes();
  std::vector<ShopItem*> AllGuns() const { return ItemsOf(gunsContainer); }

  void Awake() override;

 private:
  static std::vector<ShopItem*> ItemsOf(GameObject* container);
  static void Wear(GameObject* container, const std::string& id, GameObject*& last);
  void LoadCostumes();
};

}  // namespace roost
