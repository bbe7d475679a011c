/*
 * Builds the touch controls for placing items and turns presses into calls on the local player's
 * PlayerInventaryManager. Create lays out the buttons and wires the one-shot ones, Start connects
 * the throw button, and Update polls the buttons that act for as long as they are pressed. Update
 * also asks the manager whether something is held and passes the answer to OnItemSelected, so
 * visibility follows the manager's state and not the clicks. No item state is kept here, just the
 * drag in progress and the last visibility applied.
 */
#include "sandbox/inventory_input_controller.h"

#include "camera_input/long_tap_button.h"
#include "core/game_config.h"
#include "hud/game_window.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "sandbox/player_inventary_manager.h"
#include "sandbox/sandbox_ui.h"

namespace roost {

ROOST_COMPONENT_IMPL(InventoryInputController)

using namespace sandbox_ui;

void InventoryInputController::Describe(TypeBuilder<InventoryInputController>& t) {
  t.Field("selectItemBtn", &InventoryInputController::selectItemBtn)
      .Field("deselectItemBtn", &InventoryInputController::deselectItemBtn)
      .Field("removeItemBtn", &InventoryInputController::removeItemBtn)
      .Field("plusBtn", &InventoryInputController::plusBtn)
      .Field("minusBtn", &InventoryInputController::minusBtn)
      .Field("rotationPanel", &InventoryInputController::rotationPanel)
      .Field("throwBtn", &InventoryInputController::throwBtn)
      .Field("plusMinusButtonsPanel", &InventoryInputController::plusMinusButtonsPanel)
      .Method("SelectBtnClick", &InventoryInputController::SelectBtnClick)
      .Method("DeselectBtnClick", &InventoryInputController::DeselectBtnClick)
      .Method("RemoveSelectedItemBtnClick", &InventoryInputController::RemoveSelectedItemBtnClick);
}

InventoryInputController* InventoryInputController::Create(Context& ctx, GameObject& parent) {
  // A row along the top middle of the screen, clear of the thumbs' buttons.
  GameObject* root = Element(ctx, "InventoryControls", &parent, vec2(0.5f, 1), vec2(1460, 130), vec2(-120, -24));
  auto* c = root->AddComponent<InventoryInputController>();
  // The callbacks hold a weak handle, so a click that arrives after this component is gone does
  // nothing instead of calling through a dead pointer.
  Weak<InventoryInputController> self(c);
  auto act = [self](void (InventoryInputController::*m)()) {
    return [self, m] {
      if (InventoryInputController* x = self.get()) (x->*m)();
    };
  };
  const Color blue(0.2f, 0.45f, 0.75f, 0.9f), red(0.75f, 0.2f, 0.2f, 0.9f), grey(0.25f, 0.3f, 0.38f, 0.9f);
  const vec2 left(0, 0.5f);
  c->plusMinusButtonsPanel = Element(ctx, "PlusMinus", root, left, vec2(240, 130), vec2(0, 0));
  // Minus, plus and the rotation panel get empty click handlers because Update reads their
  // isPointerDown each frame; a handler here would add a second effect on top of the held one.
  c->minusBtn = MakeButton(
      ctx, "MinusBtn", c->plusMinusButtonsPanel, left, vec2(110, 130), vec2(0, 0), "-", grey, [] {}, 56);
  c->plusBtn = MakeButton(
      ctx, "PlusBtn", c->plusMinusButtonsPanel, vec2(1, 0.5f), vec2(110, 130), vec2(0, 0), "+", grey, [] {}, 56);
  c->rotationPanel = MakeButton(
      ctx, "RotationPanel", root, left, vec2(420, 130), vec2(260, 0), "drag to turn", Color(0, 0, 0, 0.3f), [] {}, 34);
  GameObject* thr = Element(ctx, "ThrowBtn", root, left, vec2(240, 130), vec2(700, 0));
  thr->AddComponent<Image>()->color = Color(0.85f, 0.55f, 0.15f, 0.9f);
  Label(Element(ctx, "Text", thr, vec2(0.5f), vec2(240, 130)), "THROW", 40);
  c->throwBtn = thr->AddComponent<LongTapButton>();
  c->throwBtn->PeriodTime = 1.0f;
  c->removeItemBtn = MakeButton(ctx, "RemoveItemBtn", root, left, vec2(240, 130), vec2(960, 0), "REMOVE", red,
                                act(&InventoryInputController::RemoveSelectedItemBtnClick), 40);
  // GRAB and DROP share the same spot at x 1220. OnItemSelected shows GRAB when nothing is held
  // and DROP when something is, so they don't overlap on screen.
  c->selectItemBtn = MakeButton(ctx, "SelectItemBtn", root, left, vec2(240, 130), vec2(1220, 0), "GRAB", blue,
                                act(&InventoryInputController::SelectBtnClick), 44);
  c->deselectItemBtn = MakeButton(ctx, "DeselectItemBtn", root, left, vec2(240, 130), vec2(1220, 0), "DROP", blue,
                                  act(&InventoryInputController::DeselectBtnClick), 44);
  // shown_ starts at -1, which no real state equals, so this first call goes past the early return
  // and sets the visibility of the new buttons.
  c->OnItemSelected(false);
  return c;
}

// Looked up afresh on each call and not cached, so a change of local player needs no relinking.
// The result may be null; the callers check it.
PlayerInventaryManager* InventoryInputController::inventoryManager() const {
  return PlayerInventaryManager::Local(context());
}

void InventoryInputController::Start() {
  if (!throwBtn) return;
  Weak<InventoryInputController> self(this);
  // Releasing early throws with the charge reached, k, while a full hold throws at strength 1.
  // Both paths end in OnThrowBtn.
  throwBtn->OnLongTapUpIncomplete.Add([self](float k) {
    if (InventoryInputController* c = self.get()) c->OnThrowBtn(k);
  });
  throwBtn->OnLongTapComplete.Add([self] {
    if (InventoryInputController* c = self.get()) c->OnThrowBtn(1.0f);
  });
}

void InventoryInputController::SelectBtnClick() {
  if (PlayerInventaryManager* m = inventoryManager()) m->SelectItemInFront();
}

void InventoryInputController::DeselectBtnClick() {
  if (PlayerInventaryManager* m = inventoryManager()) m->DeselectCurrentItem();
}

void InventoryInputController::RemoveSelectedItemBtnClick() {
  if (PlayerInventaryManager* m = inventoryManager()) m->RemoveSelectedItem();
}

void InventoryInputController::OnThrowBtn(float strengthK) {
  if (PlayerInventaryManager* m = inventoryManager()) m->ThrowItem(strengthK);
}

vec2 InventoryInputController::PointerPosition() const {
  const Input& in = context().Get<Input>();
  // A fingerID of 1 is what RotationAreaDown stores for the mouse, so the touch list is skipped. A
  // finger that is no longer in the list also ends up at the mouse position.
  if (fingerID != 1)
    for (int i = 0; i < in.touchCount(); ++i)
      if (in.GetTouch(i).fingerId == fingerID) return in.GetTouch(i).position;
  return in.mousePosition();
}

// Begins a drag. Current and previous positions are set to the same point, so the first delta is
// measured from where the press landed and the held item doesn't jump.
void InventoryInputController::RotationAreaDown() {
  const Input& in = context().Get<Input>();
  // The first touch is followed if it is a real one; a touch made from the mouse counts as the
  // mouse.
  fingerID = in.touchCount() > 0 && !in.GetTouch(0).fromMouse ? in.GetTouch(0).fingerId : 1;
  curTouchPos = prevTouchPos = PointerPosition();
  rotating_ = true;
}

void InventoryInputController::RotationAreaUp() {
  fingerID = -1;
  prevTouchPos = curTouchPos;
  rotating_ = false;
}

void InventoryInputController::OnItemSelected(bool selected) {
  // A keyboard and mouse place with keys; the buttons are for touch screens,
  // shown when the game window shows its own touch buttons.
  GameWindow* w = GameWindow::instance();
  const bool touch = !w || w->touchControlsShown();
  // Packs both conditions into one number to compare with the last one applied: holding with touch
  // controls gives 1 + 2 = 3, idle with touch 2, holding without touch 1, idle without touch 0.
  // Update calls this every frame, and the comparison keeps SetActive from being repeated when
  // nothing changed.
  const int want = (selected ? 1 : 0) + (touch ? 2 : 0);
  if (shown_ == want) return;
  shown_ = want;
  auto show = [touch](Component* c, bool on) {
    if (c) c->gameObject().SetActive(touch && on);
  };
  // The placement setting is read past the early return, so a change to that setting alone shows
  // up at the next change of held or touch state.
  show(selectItemBtn, !selected && GameConfigData::instance().IsItemPlacementAllowed());
  show(deselectItemBtn, selected);
  show(removeItemBtn, selected);
  show(throwBtn, selected);
  show(rotationPanel, selected);
  if (plusMinusButtonsPanel) plusMinusButtonsPanel->SetActive(touch && selected);
}

// Visibility comes first, then distance, then rotation. Below the early return m is known to be
// non-null, since holding is true only with a manager.
void InventoryInputController::Update() {
  PlayerInventaryManager* m = inventoryManager();
  const bool holding = m && m->held();
  OnItemSelected(holding);
  if (!holding) {
    // The item can go while a finger is still down; ending the drag here keeps a stale position
    // from turning the next item picked up.
    if (rotating_) RotationAreaUp();
    return;
  }
  // Runs on each frame the button is down, so holding it keeps moving the item. With both pressed,
  // both calls are made.
  if (plusBtn && plusBtn->isPointerDown()) m->UpdateDistance(1);
  if (minusBtn && minusBtn->isPointerDown()) m->UpdateDistance(-1);
  const bool down = rotationPanel && rotationPanel->isPointerDown();
  if (down && !rotating_) RotationAreaDown();
  if (!down && rotating_) RotationAreaUp();
  if (rotating_) {
    // The delta covers one frame: a pointer going from x 400 to 412 gives 12, and the next frame
    // measures from 412.
    prevTouchPos = curTouchPos;
    curTouchPos = PointerPosition();
    rotationMouseDelta = curTouchPos - prevTouchPos;
    // A purely vertical drag sends nothing, but once x has changed the whole vector is passed on.
    if (rotationMouseDelta.x != 0.0f) m->SetRotationDelta(rotationMouseDelta);
  }
}

}  // namespace roost
