#pragma once
// The base of the controls: whether it takes input (its own flag and the
// canvas groups above it) and a colour tint of its target graphic for its
// state (normal, highlighted under the pointer, pressed, selected, disabled).

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/ui/pointer_events.h"

namespace roost {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  ROOST_COMPONENT(Selectable)

 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // defaults to the graphic on this object
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  static void Describe(TypeBuilder<Selectable>& t);

  // Interactable, enabled, active, and no canvas group above says otherwise.
  bool IsInteractable() const;
  SelectionState state() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  // Makes this the selected control.
  void Select();

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }

 protected:
  void ApplyTint();

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
};

}  // namespace roost
