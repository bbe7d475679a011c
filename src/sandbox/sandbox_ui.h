/*
 * Builds interface elements in code: Element makes a placed object on the UI layer, Label puts
 * text on an object, and MakeButton combines both into a coloured, clickable box with a caption.
 * The engine objects own the results, and the returned pointers are there for further set-up.
 */
#pragma once
// Small builders for the sandbox's interface made at run time.

#include <functional>
#include <string>

#include "platform/engine/context.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace roost::sandbox_ui {

inline GameObject* Element(Context& ctx, const char* name, GameObject* parent, vec2 at, vec2 size,
                           vec2 pos = vec2(0.0f)) {
  GameObject* g = ui::CreateElement(ctx, name, parent);
  g->SetLayer(layer::UI);
  g->GetComponent<RectTransform>()->Place(at, size, pos);
  return g;
}

inline Text* Label(GameObject* g, const std::string& s, float size, Color color = Color(1, 1, 1, 1),
                   TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = g->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  // The text takes no pointer hits, so a click on a caption reaches the button behind it.
  t->raycastTarget = false;
  t->wrap = false;
  return t;
}

inline Button* MakeButton(Context& ctx, const char* name, GameObject* parent, vec2 at, vec2 size, vec2 pos,
                          const std::string& caption, Color color, std::function<void()> onClick, float fontSize = 24) {
  GameObject* b = Element(ctx, name, parent, at, size, pos);
  b->AddComponent<Image>()->color = color;
  Button* btn = b->AddComponent<Button>();
  // The zero size is only a start: Stretch then makes the caption fill the button, so that
  // centring the text centres it on the button.
  GameObject* l = Element(ctx, "Text", b, vec2(0.5f), vec2(0.0f));
  l->GetComponent<RectTransform>()->Stretch();
  Label(l, caption, fontSize);
  // The callback is taken by value and moved in, so whatever its captures refer to must live as
  // long as the button can be clicked.
  btn->onClick.Add(std::move(onClick));
  return btn;
}

}  // namespace roost::sandbox_ui
