#pragma once
// The main menu with its shop, driven as a player drives it: SHOP, a section
// button, an entry of the list, BUY or APPLY.

#include <string>

#include "core/data_model.h"
#include "core/prefs.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "shop/shop_controller.h"
#include "shop/shop_screen.h"
#include "support/menu_game.h"

namespace roost::test {

inline const std::string kShop = "MenuCanvas/Screens/ShopScreen/";

struct ShopGame : MenuGame {
  explicit ShopGame(const MenuGameOptions& o = {}) : MenuGame(o) { Coins(0); }

  ShopController* shop() {
    ContextScope s(*ctx);
    return ShopController::instance();
  }
  void Coins(int n) {
    ContextScope s(*ctx);
    LocalStore::SetCurrencyBalance(n);
  }
  int Coins() {
    ContextScope s(*ctx);
    return LocalStore::currencyBalance();
  }
  int Exp() {
    ContextScope s(*ctx);
    return DataModel::PlayerExp();
  }
  int Bought(const std::string& id) {
    ContextScope s(*ctx);
    return Prefs().GetInt(id + "_");
  }
  void ReachLevel(int level) {
    ContextScope s(*ctx);
    for (int i = 0; i < 100000 && DataModel::PlayerLevelIndex() < level; ++i) DataModel::AddExp(5);
  }
  bool Open() { return Tap("MenuCanvas/Screens/MainMenu/ShopBtn") && Shown(kShop); }
  bool Section(ProductMode m) {
    const bool ok = Tap(kShop + "Sections/Section" + std::to_string(static_cast<int>(m)));
    Frames(2);
    return ok;
  }
  // The list entry of the item, pressed (entries past the list's end are
  // pressed too: the wheel would bring them in).
  bool Select(const std::string& id) {
    bool ok = false;
    {
      ContextScope s(*ctx);
      ok = ui::Press(*ctx, kShop + "List/Content/Item_" + id);
    }
    Frames(2);
    return ok;
  }
  bool Listed(const std::string& id) { return Find(kShop + "List/Content/Item_" + id) != nullptr; }
  bool Buy() {
    const bool ok = Tap(kShop + "BuyBtn");
    Frames(1);
    return ok;
  }
  bool Apply() {
    const bool ok = Tap(kShop + "ApplyBtn");
    Frames(1);
    return ok;
  }
};

}  // namespace roost::test
