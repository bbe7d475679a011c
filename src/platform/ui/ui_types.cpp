/*
 * One call adds the interface components, from RectTransform to EventTrigger, to the registry that
 * Types() returns. Each class goes in with its own Add line, so a new interface component needs
 * both its include and a line in this list. Selectable has no include under its own name here; its
 * definition arrives through one of the other headers. The function keeps no state and returns
 * nothing.
 */
#include "platform/ui/ui_types.h"

#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_label_3d.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/vertical_layout_group.h"

namespace roost {

void RegisterUiTypes() {
  TypeRegistry& r = Types();
  r.Add<RectTransform>();
  r.Add<Canvas>();
  r.Add<CanvasScaler>();
  r.Add<CanvasGroup>();
  r.Add<Image>();
  r.Add<Text>();
  r.Add<TextLabel3D>();
  r.Add<RectMask>();
  r.Add<Selectable>();
  r.Add<Button>();
  r.Add<Toggle>();
  r.Add<ToggleGroup>();
  r.Add<Slider>();
  r.Add<InputField>();
  r.Add<ScrollRect>();
  r.Add<LayoutElement>();
  r.Add<ContentSizeFitter>();
  r.Add<HorizontalLayoutGroup>();
  r.Add<VerticalLayoutGroup>();
  r.Add<GridLayoutGroup>();
  r.Add<EventTrigger>();
}

}  // namespace roost
