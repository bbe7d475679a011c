#pragma once
// The on-screen controls of placing: pick up, drop, remove, a hold-to-charge
// throw, nearer and farther (held), and a drag area that turns what is held.
// They stand on the inventory's canvas, beside the game window's buttons,
// linked to the local player's placement manager.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class Button;
class LongTapButton;
class PlayerInventaryManager;

class InventoryInputController : public Component {
  ROOST_COMPONENT(InventoryInputController)
 public:
  Button *selectItemBtn = nullptr, *deselectItemBtn = nullptr, *removeItemBtn = nullptr, *plusBtn = nullptr,
         *minusBtn = nullptr, *rotationPanel = nullptr;
  LongTapButton* throwBtn = nullptr;
  GameObject* plusMinusButtonsPanel = nullptr;
  int fingerID = -1;
  vec2 prevTouchPos{0.0f}, curTouchPos{0.0f};
  vec2 rotationMouseDelta{0.0f};

  static void Describe(TypeBuilder<InventoryInputController>& t);
  // Makes the controls under `parent` (a canvas laid out against 3000 x 1440).
  static InventoryInputController* Create(Context& ctx, GameObject& parent);

  PlayerInventaryManager* inventoryManager() const;
  void SelectBtnClick();
  void DeselectBtnClick();
  void RemoveSelectedItemBtnClick();
  void OnThrowBtn(float strengthK);
  void RotationAreaDown();
  void RotationAreaUp();
  // Shows the controls that fit: pick up when idle, the rest while holding.
  void OnItemSelected(bool selected);

  void Start() override;
  void Update() override;

 private:
  vec2 PointerPosition() const;
  bool rotating_ = false;
  int shown_ = -1;
};

}  // namespace roost
