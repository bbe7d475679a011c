#pragma once
// The shop's menu screen: the section buttons, the item list, the balance,
// buy and apply, the weapon figures and the not-enough-coins panel over the
// menu's yard, where the preview stands. Showing it moves the camera to the
// shop's pose and runs the shop controller's show; hiding it leaves the
// shop. Escape goes back, the mouse wheel scrolls the list.

#include "screens/base_screen.h"

namespace roost {

class Context;
class ShopController;

class ShopScreen : public BaseScreen {
  ROOST_COMPONENT(ShopScreen)

 public:
  static void Describe(TypeBuilder<ShopScreen>& t);

  GameObject* CameraPosForThisScreen = nullptr;
  GameObject* playerPosForThisScreen = nullptr;
  ShopController* controller = nullptr;

  // Builds the screen, the controller and the stands into the menu scene
  // (nothing when the scene has no screen manager or already has a shop).
  static ShopScreen* Create(Context& ctx);

  void OnShow() override;
  void OnHide() override;
  void OnFreeCoinsBtn();

  void Start() override;
};

}  // namespace roost
