#pragma once
// The shop entry every purchasable template carries: its shop id, price and
// whether it is bought (the preference "<id>_", 1 = bought).

#include <string>

#include "platform/engine/component.h"

namespace roost {

class ShopItem : public Component {
  ROOST_COMPONENT(ShopItem)

 public:
  std::string icon;
  std::string id;
  int price = 0;
  bool isFreeGood = false;
  bool hiddenInShop = false;
  int openingLevel = 0;
  int experience = 0;
  float scaleForShop = 1.0f;

  static void Describe(TypeBuilder<ShopItem>& t);

  bool IsBought() const;
  // Stores the bought flag and writes the store to disk at once.
  void SetIsBought(bool bought);
  bool IsLocked() const;
  // The name a player reads: its object's name (else the id) with the
  // words apart, "GuardDog" as "Guard Dog".
  std::string Title() const;
  // Shows or hides what the item is made of (its own object).
  virtual void Show(bool on);
};

// Shoes whose right one sits on the other leg, outside the slot's object.
class BootsShopItem : public ShopItem {
  ROOST_COMPONENT(BootsShopItem)

 public:
  GameObject* rightShoe = nullptr;

  static void Describe(TypeBuilder<BootsShopItem>& t);
  void Show(bool on) override;
};

}  // namespace roost
