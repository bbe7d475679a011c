#pragma once
// The interface back end of one context: it keeps the canvases, lays every
// interface out against the screen, sends pointer events from touches and
// the mouse to the topmost element under them, tracks the selected control
// and builds the frame's ImGui draw data. Headless it does everything but
// the drawing (which tests can switch on: ImGui needs no GPU to build it).
//
// Frame: at frame start (after Input) lay out if anything changed and
// dispatch pointer events; at frame end lay out again if anything changed
// and build the draw data. The renderer draws
// drawData() with ImGui's OpenGL back end after us (priority above ours),
// with imguiContext() current; the font atlas pixels are in its io.Fonts.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_navigation.h"

struct ImGuiContext;
struct ImDrawData;

namespace roost {

class Canvas;
class Context;
class GameObject;
class Input;
class PointerInput;

class UiSystem : public EngineSystem {
 public:
  static constexpr int kPriority = 50;

  explicit UiSystem(Context& ctx);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  Context& context() const { return ctx_; }
  Input& input() const { return input_; }
  UiFonts& fonts() { return fonts_; }
  SpriteLibrary& sprites() { return sprites_; }
  ScreenKeyboard& keyboard() { return keyboard_; }
  UiNavigator& navigator() { return navigator_; }

  // ---- drawing ------------------------------------------------------------
  ImGuiContext* imguiContext() const { return imgui_; }
  // This frame's draw lists (null until a frame was drawn).
  ImDrawData* drawData() const { return drawData_; }
  // On by default with a window, off headless.
  void SetDrawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }

  // ---- layout and hit tests -------------------------------------------------
  // Lays everything out now (tests call it after changing layouts between
  // frames; the frame does it on its own).
  void LayoutNow();
  // Whether anything a layout reads changed since the last one: the screen,
  // the canvases, and for each object laid out its active state, children,
  // components and their layout properties, rect and transform. The frame
  // lays out only then, before pointer events and again before drawing.
  bool LayoutChanged();
  // Layouts done so far (measurements and tests).
  int64_t layoutCount() const { return layoutCount_; }
  // Every drawn graphic in draw order, from the last layout.
  const std::vector<UiElement>& elements() const { return elements_; }
  // The topmost graphic that takes touches at a screen point, or null.
  GameObject* Raycast(vec2 screenPoint) const;
  // Every such graphic, topmost first.
  std::vector<GameObject*> RaycastAll(vec2 screenPoint) const;
  // Whether a pointer is over an interface element that takes touches.
  bool IsPointerOverUi(vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

  // ---- selection ------------------------------------------------------------
  GameObject* selected() const { return selected_.get(); }
  // Deselects the old control (its IDeselectHandler runs) and selects the
  // new one (ISelectHandler).
  void SetSelected(GameObject* g);

  // Pixels a pointer moves before a press turns into a drag.
  float dragThreshold = 10.0f;

  // ---- engine use -------------------------------------------------------------
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  void OnFrameStart() override;
  void OnFrameEnd() override;

 private:
  void Draw();

  Context& ctx_;
  Input& input_;
  ImGuiContext* imgui_ = nullptr;
  UiFonts fonts_;
  SpriteLibrary sprites_;
  ScreenKeyboard keyboard_;
  std::vector<Canvas*> canvases_;
  std::vector<UiElement> elements_;
  std::unique_ptr<PointerInput> pointers_;
  UiNavigator navigator_{*this};
  Weak<GameObject> selected_;
  bool drawing_ = false;
  ImDrawData* drawData_ = nullptr;
  int64_t layoutCount_ = 0;
  // What the last layout read, object by object (see LayoutChanged).
  struct Watch {
    Weak<GameObject> object;
    uint64_t stamp = 0;
  };
  std::vector<Watch> watched_;
  std::vector<GameObject*> visited_;
  uint64_t screenStamp_ = 0;
  uint64_t unknownLayouts_ = 0;  // stamps of layout parts we cannot look into
  bool laidOut_ = false;
  uint64_t ScreenStamp() const;
  uint64_t ObjectStamp(GameObject& g);
};

}  // namespace roost
