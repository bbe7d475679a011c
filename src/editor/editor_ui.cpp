/*
 * Builds panels, labels, buttons and joysticks as object trees under a given parent and returns
 * the part a caller goes on to use. Each builder creates an element, places its rectangle and then
 * adds the visible components; MakeButton puts a Label on top of its image. Captions of buttons
 * pass through Tr, while Label shows its text as given, so its callers translate first where
 * needed.
 */
#include "editor/editor_ui.h"

#include <map>

#include "core/identifiers.h"
#include "core/localization.h"
#include "editor/map_editor_joystick.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace roost::editor_ui {

namespace {

// Keys must equal the Russian text in the code byte for byte, including the trailing space of
// entries such as "Режим: ". The std::less<> comparison lets Tr look up a string_view without
// building a string. The table is built on the first call and then kept.
const std::map<std::string, std::string, std::less<>>& English() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"Редактор карт. Левый джойстик — осмотр, правый — ходьба.",
       "Map editor. Left joystick looks, right joystick walks."},
      {"Редактор карт. Правая кнопка мыши — осмотр, WASD — полёт, левая — инструмент, Esc — меню.",
       "Map editor. Hold the right mouse button to look, WASD to fly, left click uses the tool, Escape for the menu."},
      {"Сохранить", "Save"},
      {"Загрузить", "Load"},
      {"Тест", "Test"},
      {"Меню", "Menu"},
      {"Навигация", "Navigate"},
      {"Куб +", "Cube +"},
      {"Двигать", "Move"},
      {"Скейл", "Scale"},
      {"Скейл −", "Scale −"},
      {"Скейл +", "Scale +"},
      {"Очистить", "Clear"},
      {"Цвет", "Colour"},
      {"Удалить", "Delete"},
      {"Мои карты", "My maps"},
      {"Закрыть", "Close"},
      {"Нет сохранённых карт", "No saved maps"},
      {"Режим: ", "Mode: "},
      {"Ставить куб", "Place cube"},
      {"Двигать куб", "Move cube"},
      {"Масштаб (тап = +)", "Scale (tap = +)"},
      {"Куб поставлен.", "Cube placed."},
      {"Выбран куб. Режим: ", "Cube selected. Mode: "},
      {"Выберите куб (тап по кубу).", "Choose a cube (tap it)."},
      {"Размер: ", "Size: "},
      {"Цвет куба: ", "Cube colour: "},
      {"Нет выбранного куба.", "No cube selected."},
      {"Куб удалён.", "Cube deleted."},
      {"Все кубы удалены.", "All cubes deleted."},
      {"Сохранено: ", "Saved: "},
      {"Карта загружена: ", "Map loaded: "},
      {"В редактор", "To editor"},
  };
  return table;
}

}  // namespace

std::string Tr(std::string_view russian) {
  if (LocalizatioManager::currentLangKey() == LanguageKey::Russian) return std::string(russian);
  auto it = English().find(russian);
  // A text missing from the table shows up in Russian, so a new caption needs an entry above.
  return it == English().end() ? std::string(russian) : it->second;
}

GameObject* Panel(Context& ctx, std::string name, GameObject* parent, vec2 anchor, vec2 size, vec2 position,
                  float alpha) {
  GameObject* g = ui::CreateElement(ctx, std::move(name), parent);
  g->GetComponent<RectTransform>()->Place(anchor, size, position);
  Image* img = g->AddComponent<Image>();
  img->color = Color(0.0f, 0.0f, 0.0f, alpha);
  return g;
}

Text* Label(Context& ctx, std::string name, GameObject* parent, std::string text, float fontSize, vec2 anchor,
            vec2 size, vec2 position) {
  GameObject* g = ui::CreateElement(ctx, std::move(name), parent);
  g->GetComponent<RectTransform>()->Place(anchor, size, position);
  Text* t = g->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color(1.0f);
  // The label ignores the pointer, so a press on a caption reaches the button under it. Rich text
  // is off so that a map name containing markup is shown literally.
  t->raycastTarget = false;
  t->richText = false;
  return t;
}

Button* MakeButton(Context& ctx, GameObject* parent, std::string_view russianLabel, vec2 anchor, vec2 position,
                   std::function<void()> onClick, vec2 size, std::string name) {
  // The name comes from the Russian label and not the caption, so it stays the same in every
  // language.
  if (name.empty()) name = "Btn_" + std::string(russianLabel);
  GameObject* g = ui::CreateElement(ctx, std::move(name), parent);
  g->GetComponent<RectTransform>()->Place(anchor, size, position);
  Image* img = g->AddComponent<Image>();
  img->color = Color(0.18f, 0.42f, 0.75f, 0.95f);
  Button* b = g->AddComponent<Button>();
  if (onClick) b->onClick.Add(std::move(onClick));
  // The interface font has no minus sign; a hyphen reads the same.
  std::string caption = Tr(russianLabel);
  // U+2212 takes three bytes in UTF-8, hence the 3. Each pass removes one sign, so the loop ends
  // when none is left.
  for (size_t at; (at = caption.find("\u2212")) != std::string::npos;) caption.replace(at, 3, "-");
  Text* t = Label(ctx, "Text", g, caption, 18.0f, vec2(0.5f), size, vec2(0.0f));
  t->wrap = false;
  return b;
}

MapEditorVirtualJoystick* Joystick(Context& ctx, GameObject* canvas, bool right, std::string name) {
  GameObject* root = ui::CreateElement(ctx, std::move(name), canvas);
  const vec2 corner = right ? vec2(1.0f, 0.0f) : vec2(0.0f, 0.0f);
  RectTransform* rt = root->GetComponent<RectTransform>();
  // With anchors and pivot all in the same corner, the offset below is the gap to the screen
  // edges: 40 units inwards, so negative in x on the right side.
  rt->anchorMin = rt->anchorMax = rt->pivot = corner;
  rt->sizeDelta = vec2(220.0f);
  rt->anchoredPosition = vec2(right ? -40.0f : 40.0f, 40.0f);

  GameObject* bg = ui::CreateElement(ctx, "Background", root);
  bg->GetComponent<RectTransform>()->Stretch();
  Image* bgImg = bg->AddComponent<Image>();
  bgImg->color = Color(1.0f, 1.0f, 1.0f, 0.22f);

  GameObject* handle = ui::CreateElement(ctx, "Handle", bg);
  handle->GetComponent<RectTransform>()->Place(vec2(0.5f), vec2(70.0f));
  Image* hImg = handle->AddComponent<Image>();
  hImg->color = Color(1.0f, 1.0f, 1.0f, 0.6f);
  // The handle takes no pointer hits, so a press on it falls through to the background, which
  // carries the joystick component.
  hImg->raycastTarget = false;

  MapEditorVirtualJoystick* j = bg->AddComponent<MapEditorVirtualJoystick>();
  j->background = bg->GetComponent<RectTransform>();
  j->handle = handle->GetComponent<RectTransform>();
  // This gives 77 units; the handle is 35 from centre to edge, so at full deflection it reaches
  // 112, just past the background's edge at 110.
  j->maxRadius = 0.35f * 220.0f;
  return j;
}

}  // namespace roost::editor_ui
