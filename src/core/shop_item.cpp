/*
 * Answers what the shop asks of an entry: its readable name, whether it is bought, whether it is
 * locked, and showing or hiding it. The bought flag lives in the preference store under the id, so
 * entries with the same id share it, and the lock is worked out from that flag and the player's
 * level.
 */
#include "core/shop_item.h"

#include "core/data_model.h"
#include "core/prefs.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(ShopItem)
ROOST_COMPONENT_IMPL(BootsShopItem)

std::string ShopItem::Title() const {
  std::string name = gameObject().name;
  // Cuts from the marker to the end. A name made of nothing else becomes empty and falls back to
  // the id.
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
  if (name.empty()) name = id;
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // Only a capital right after a small ASCII letter gets a space, so "RPGLauncher" stays whole.
    if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
    out += c;
  }
  return out;
}

void ShopItem::Describe(TypeBuilder<ShopItem>& t) {
  t.Field("icon", &ShopItem::icon)
      .Field("id", &ShopItem::id)
      .Field("price", &ShopItem::price)
      .Field("isFreeGood", &ShopItem::isFreeGood)
      .Field("hiddenInShop", &ShopItem::hiddenInShop)
      .Field("openingLevel", &ShopItem::openingLevel)
      .Field("experience", &ShopItem::experience)
      .Field("scaleForShop", &ShopItem::scaleForShop);
}

bool ShopItem::IsBought() const { return isFreeGood || Prefs().GetInt(id + "_") == 1; }

void ShopItem::SetIsBought(bool bought) {
  Prefs().SetInt(id + "_", bought ? 1 : 0);
  Prefs().Flush();
}

// With openingLevel 3, level index 2 is locked and 3 is open.
bool ShopItem::IsLocked() const { return !IsBought() && DataModel::PlayerLevelIndex() < openingLevel; }

void ShopItem::Show(bool on) { gameObject().SetActive(on); }

}  // namespace roost

namespace roost {

void BootsShopItem::Describe(TypeBuilder<BootsShopItem>& t) {
  t.Inherit<ShopItem>().Field("rightShoe", &BootsShopItem::rightShoe);
}

void BootsShopItem::Show(bool on) {
  ShopItem::Show(on);
  if (rightShoe) rightShoe->SetActive(on);
}

}  // namespace roost
