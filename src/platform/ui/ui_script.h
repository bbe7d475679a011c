#pragma once
// Reaching the interface from tests, bots and code that builds interfaces:
// find elements by name, read texts, press buttons, tap at an element's
// screen position through the real touch path, and make elements.

#include <string>
#include <string_view>

#include "platform/engine/mathf.h"

namespace roost {

class Context;
class GameObject;
class RectTransform;

namespace ui {

// An object by name or path ("Canvas/Panel/OK"), inactive ones included.
GameObject* Find(Context& ctx, std::string_view nameOrPath);
// The text of the first label on the object or below it, an interface text
// before a text in the world ("" when none).
std::string TextOf(Context& ctx, std::string_view nameOrPath);
// Presses the button (or flips the toggle) as a tap would; false when there
// is none, or it is hidden or not interactable.
bool Press(Context& ctx, std::string_view nameOrPath);
// Where an element's centre is on screen, laid out now.
vec2 ScreenCenter(Context& ctx, GameObject* element);
// A finger down at the point, a frame, up, a frame.
void TapAt(Context& ctx, vec2 screenPoint, int fingerId = 1);
// Taps an element's centre; false when it has no rectangle.
bool Tap(Context& ctx, std::string_view nameOrPath, int fingerId = 1);
// Drags a finger from one point to another over `frames` frames.
void Drag(Context& ctx, vec2 from, vec2 to, int frames = 6, int fingerId = 1);

// A new object with a rect transform under `parent` (or at the root).
GameObject* CreateElement(Context& ctx, std::string name, GameObject* parent = nullptr);
// A screen canvas with a scaler to a reference resolution (0, 0: no scaling).
GameObject* CreateCanvas(Context& ctx, std::string name, vec2 referenceResolution = vec2(0.0f),
                         float matchWidthOrHeight = 0.5f, int sortingOrder = 0);

}  // namespace ui
}  // namespace roost
