/*
 * Turns the mouse and fingers into interface events, one Pointer record each, kept between frames.
 * Hover tracks the chain of objects under the pointer, Press picks the objects that may get the
 * click and the drag, Move starts and feeds the drag, and Release ends both and clears them.
 * Press, drag, scroll and drop events climb the parents to the nearest object with an enabled
 * handler, so a label inside a button still presses the button.
 */
#include "platform/ui/pointer_input.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace roost {

namespace {

constexpr double kDoubleClickSeconds = 0.3;

// Runs from the object itself up to its root, so the front is the deepest. Null gives an empty
// chain, which makes Hover exit everything.
std::vector<GameObject*> Chain(GameObject* g) {
  std::vector<GameObject*> out;
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) out.push_back(&t->gameObject());
  return out;
}

}  // namespace

void PointerInput::Process() {
  Input& in = ui_.input();
  vec2 screen(static_cast<float>(ui_.context().screen().width), static_cast<float>(ui_.context().screen().height));
  ScreenKeyboard& kb = ui_.keyboard();

  // The mouse: hover always, presses from the left button; a pointer the
  // game has captured for looking around presses nothing.
  if (in.mousePresent() && !ui_.context().screen().cursorLocked) {
    Pointer& p = mouse_;
    p.data.pointerId = PointerEventData::kMousePointerId;
    p.data.delta = in.mousePosition() - p.data.position;
    p.data.position = in.mousePosition();
    if (in.GetMouseButtonDown(0)) {
      // An open keyboard takes the tap whole: no press starts, so the moves and the release that
      // follow reach no object.
      if (kb.HandleTap(p.data.position, screen)) {
      } else {
        Hover(p, ui_.Raycast(p.data.position));
        Press(p);
      }
    }
    if (p.pressed)
      Move(p);
    else if (!kb.visible())
      Hover(p, ui_.Raycast(p.data.position));
    if (p.pressed && !in.GetMouseButton(0)) Release(p);
    vec2 scroll = in.mouseScrollDelta();
    if (scroll != vec2(0.0f) && !kb.visible()) {
      p.data.scrollDelta = scroll;
      GameObject* over = ui_.Raycast(p.data.position);
      ExecuteOn<IScrollHandler>(FindEventHandler<IScrollHandler>(over), [&](IScrollHandler& h) { h.OnScroll(p.data); });
    }
  }

  // Fingers (the mouse's stand-in finger is the mouse above).
  for (const Touch& t : in.touches()) {
    if (t.fromMouse) continue;
    Pointer& p = touches_[t.fingerId];
    p.data.pointerId = t.fingerId;
    p.data.delta = t.deltaPosition;
    p.data.position = t.position;
    if (t.phase == TouchPhase::Began) {
      if (!kb.HandleTap(t.position, screen)) {
        Hover(p, ui_.Raycast(t.position));
        Press(p);
      }
    } else if (p.pressed) {
      Move(p);
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      if (p.pressed) Release(p);
      Hover(p, nullptr);
    }
  }
  // A finger can be gone without an Ended or Canceled phase having been handled; releasing it here
  // leaves no object pressed or dragging.
  for (auto it = touches_.begin(); it != touches_.end();) {
    if (!in.FindTouch(it->first)) {
      if (it->second.pressed) Release(it->second);
      Hover(it->second, nullptr);
      it = touches_.erase(it);
    } else {
      ++it;
    }
  }
}

void PointerInput::Hover(Pointer& p, GameObject* over) {
  std::vector<GameObject*> now = Chain(over);
  // Exit the ones no longer under the pointer (deepest first), then enter
  // the new ones (outermost first).
  std::vector<Weak<GameObject>> kept;
  for (Weak<GameObject>& w : p.hovered) {
    GameObject* g = w.get();
    if (!g) continue;
    if (std::find(now.begin(), now.end(), g) == now.end())
      ExecuteOn<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    else
      kept.push_back(w);
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    GameObject* g = *it;
    bool known = std::any_of(kept.begin(), kept.end(), [&](const Weak<GameObject>& w) { return w.get() == g; });
    if (!known) {
      kept.emplace_back(g);
      ExecuteOn<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    }
  }
  p.hovered = std::move(kept);
  // Set last, so exit and enter handlers still see the previous pointerEnter.
  p.data.pointerEnter = over;
}

void PointerInput::Press(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* over = ui_.Raycast(d.position);
  d.currentRaycast = over;
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.dragging = false;
  // Keeps the Move that follows a mouse press in the same frame from raising OnDrag.
  d.delta = vec2(0.0f);
  p.pressed = true;

  // Pressing anything but the selected control deselects it.
  GameObject* selectable = FindEventHandler<ISelectHandler>(over);
  if (ui_.selected() && selectable != ui_.selected()) ui_.SetSelected(nullptr);

  GameObject* handler = FindEventHandler<IPointerDownHandler>(over);
  ExecuteOn<IPointerDownHandler>(handler, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An object that handles clicks but not down events must still be remembered as the press, or
  // Release could not click it.
  if (!handler) handler = FindEventHandler<IPointerClickHandler>(over);
  double now = ui_.context().time().unscaledTime;
  // Presses on one object at 10.0, 10.2 and 10.4 seconds count 1, 2 and 3, as each gap is under
  // 0.3; another at 10.8 starts again at 1.
  if (handler && handler == p.lastPress.get() && now - d.clickTime < kDoubleClickSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  p.lastPress = handler;
  d.pointerPress = handler;
  d.rawPointerPress = over;
  // Looked up apart from the press, so a button in a list can hold the press while the list is the
  // drag target.
  d.pointerDrag = FindEventHandler<IDragHandler>(over);
  ExecuteOn<IInitializePotentialDragHandler>(
      d.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void PointerInput::Move(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* over = ui_.Raycast(d.position);
  d.currentRaycast = over;
  Hover(p, over);
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  // Measured from the press and not per frame, so slow movement adds up to a drag too. With a
  // threshold of 10, being (6, 8) away is just enough.
  if (!d.dragging && glm::length(d.position - d.pressPosition) >= ui_.dragThreshold) {
    ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag takes the press from whatever else had it.
  if (GameObject* press = d.pointerPress.get(); press && press != drag) {
    // Up is sent now because Release will find no press left to send it to. An object that takes
    // both press and drag skips this and can still be clicked.
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  if (d.delta != vec2(0.0f)) ExecuteOn<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void PointerInput::Release(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* over = ui_.Raycast(d.position);
  d.currentRaycast = over;
  p.pressed = false;
  GameObject* press = d.pointerPress.get();
  ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickTarget = FindEventHandler<IPointerClickHandler>(over);
  if (press && press == clickTarget && d.eligibleForClick)
    ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) {
    // The drop goes to what lies under the pointer, before the dragged object hears that the drag
    // is over.
    ExecuteOn<IDropHandler>(FindEventHandler<IDropHandler>(over), [&](IDropHandler& h) { h.OnDrop(d); });
    ExecuteOn<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  // lastPress and the click count stay, as the next press compares against them.
  d.eligibleForClick = false;
  d.dragging = false;
  d.pointerPress.Reset();
  d.rawPointerPress.Reset();
  d.pointerDrag.Reset();
}

}  // namespace roost
