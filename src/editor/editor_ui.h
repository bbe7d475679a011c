#pragma once
// Interface pieces the editor and the custom map scene build in code, and
// their texts: fixed Russian texts, shown as they are when the interface
// language is Russian and in English otherwise.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/mathf.h"

namespace roost {

class Button;
class Context;
class GameObject;
class MapEditorVirtualJoystick;
class Text;

namespace editor_ui {

// The text shown for one of the fixed Russian texts (the text itself when
// it has no English form).
std::string Tr(std::string_view russian);

// A translucent black panel at `anchor` (its pivot too), `size` canvas units.
GameObject* Panel(Context& ctx, std::string name, GameObject* parent, vec2 anchor, vec2 size, vec2 position,
                  float alpha = 0.55f);
Text* Label(Context& ctx, std::string name, GameObject* parent, std::string text, float fontSize, vec2 anchor,
            vec2 size, vec2 position);
// A 130 x 44 button named "Btn_" + the Russian label unless `size` says
// otherwise; its caption is the label as Tr shows it.
Button* MakeButton(Context& ctx, GameObject* parent, std::string_view russianLabel, vec2 anchor, vec2 position,
                   std::function<void()> onClick, vec2 size = vec2(130.0f, 44.0f), std::string name = {});
// "MoveJoystick" (bottom right) or "LookJoystick" (bottom left).
MapEditorVirtualJoystick* Joystick(Context& ctx, GameObject* canvas, bool right, std::string name);

}  // namespace editor_ui
}  // namespace roost
