/*
 * Works out a control's state from its flags on demand and writes the matching colour into the
 * target graphic's tint. Pointer events change the flags and tint at once. LateUpdate tints again,
 * so a change that comes without a pointer event, such as a new selection or a canvas group
 * switched off, shows as well.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Selectable)

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Method("Select", &Selectable::Select);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

SelectionState Selectable::state() const {
  // The first match wins, so a control that is both selected and held reads Pressed, and a
  // selected one under the pointer reads Selected, not Highlighted.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (IsInteractable()) context().Get<UiSystem>().SetSelected(&gameObject());
}

void Selectable::ApplyTint() {
  if (!targetGraphic) return;
  switch (state()) {
    case SelectionState::Normal: targetGraphic->tint = normalColor; break;
    case SelectionState::Highlighted: targetGraphic->tint = highlightedColor; break;
    case SelectionState::Pressed: targetGraphic->tint = pressedColor; break;
    case SelectionState::Selected: targetGraphic->tint = selectedColor; break;
    case SelectionState::Disabled: targetGraphic->tint = disabledColor; break;
  }
}

void Selectable::OnDisable() {
  pointerDown_ = pointerInside_ = false;
  // Written directly instead of through state(), so the graphic is left in its normal colour
  // whatever the remaining flags say.
  if (targetGraphic) targetGraphic->tint = normalColor;
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  Select();
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Taken even when the control is not interactable: if it was switched off during a press, the
  // flag must still clear.
  pointerDown_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyTint();
}

}  // namespace roost
