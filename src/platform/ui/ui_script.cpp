/*
 * Drives the interface from code: looks objects up, reads and presses them, and builds new ones.
 * Press calls the control directly, while Tap and Drag feed touches into Input and step the whole
 * context, so game time moves on with them. Find is the shared entry; the first match in the
 * context's object order wins when names repeat.
 */
#include "platform/ui/ui_script.h"

#include "platform/engine/context.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_label_3d.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace roost::ui {

GameObject* Find(Context& ctx, std::string_view nameOrPath) {
  if (GameObject* g = ctx.Find(nameOrPath)) return g;
  for (GameObject* g : ctx.allObjects()) {
    if (g->pendingDestroy()) continue;
    if (g->name == nameOrPath || g->transform().Path() == nameOrPath) return g;
  }
  // A path below a root: "Canvas/Panel" finds "UI/Canvas/Panel" too.
  for (GameObject* g : ctx.allObjects()) {
    std::string path = g->transform().Path();
    // The slash test keeps matches to whole names: "Canvas/Panel" must not find
    // "UI/MyCanvas/Panel". For "UI/Canvas/Panel" the index is 15 - 12 - 1 = 2, the slash after
    // "UI". The size comparison comes first so that the index cannot wrap below zero.
    if (!g->pendingDestroy() && path.size() > nameOrPath.size() && path.ends_with(nameOrPath) &&
        path[path.size() - nameOrPath.size() - 1] == '/')
      return g;
  }
  return nullptr;
}

std::string TextOf(Context& ctx, std::string_view nameOrPath) {
  GameObject* g = Find(ctx, nameOrPath);
  if (!g) return {};
  // An interface text anywhere below wins over a 3D label on the object itself.
  if (Text* t = g->GetComponentInChildren<Text>(true)) return t->text;
  if (TextLabel3D* l = g->GetComponentInChildren<TextLabel3D>(true)) return l->text;
  return {};
}

bool Press(Context& ctx, std::string_view nameOrPath) {
  GameObject* g = Find(ctx, nameOrPath);
  if (!g || !g->activeInHierarchy()) return false;
  // There is no hit test here, so a control covered by a panel is still pressed, unlike with Tap.
  if (Button* b = g->GetComponent<Button>(); b && b->IsInteractable()) {
    b->Press();
    return true;
  }
  if (Toggle* t = g->GetComponent<Toggle>(); t && t->IsInteractable()) {
    t->Press();
    return true;
  }
  return false;
}

vec2 ScreenCenter(Context& ctx, GameObject* element) {
  // Elements may have been created or moved since the last frame, so their places are computed
  // afresh.
  ctx.Get<UiSystem>().LayoutNow();
  RectTransform* rt = element ? element->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->screenCenter() : vec2(-1.0f);
}

void TapAt(Context& ctx, vec2 p, int fingerId) {
  Input& in = ctx.Get<Input>();
  // The touch is changed before each step, so that down and up fall into separate frames.
  in.BeginTouch(fingerId, p);
  ctx.Step(1.0f / 60.0f);
  in.EndTouch(fingerId);
  ctx.Step(1.0f / 60.0f);
}

bool Tap(Context& ctx, std::string_view nameOrPath, int fingerId) {
  GameObject* g = Find(ctx, nameOrPath);
  if (!g || !g->GetComponent<RectTransform>()) return false;
  // True says only that the touch was sent; something else may lie on top and take it.
  TapAt(ctx, ScreenCenter(ctx, g), fingerId);
  return true;
}

void Drag(Context& ctx, vec2 from, vec2 to, int frames, int fingerId) {
  Input& in = ctx.Get<Input>();
  in.BeginTouch(fingerId, from);
  ctx.Step(1.0f / 60.0f);
  // At least one move is needed to arrive at the end point, and zero would leave the drag without
  // one.
  frames = std::max(frames, 1);
  for (int i = 1; i <= frames; ++i) {
    // Starting at i = 1 ends exactly on the target: four frames from 0 to 100 give 25, 50, 75,
    // 100. With the frames for down and up, a drag takes frames + 2 steps.
    in.MoveTouch(fingerId, glm::mix(from, to, static_cast<float>(i) / frames));
    ctx.Step(1.0f / 60.0f);
  }
  in.EndTouch(fingerId);
  ctx.Step(1.0f / 60.0f);
}

GameObject* CreateElement(Context& ctx, std::string name, GameObject* parent) {
  GameObject* g = ctx.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  g->AddComponent<RectTransform>();
  return g;
}

GameObject* CreateCanvas(Context& ctx, std::string name, vec2 reference, float match, int sortingOrder) {
  GameObject* g = CreateElement(ctx, std::move(name));
  g->SetLayer(layer::UI);
  Canvas* c = g->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  // Both sides must be positive; otherwise no scaler is added and the layout uses a scale of 1.
  if (reference.x > 0.0f && reference.y > 0.0f) {
    CanvasScaler* s = g->AddComponent<CanvasScaler>();
    s->uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    s->referenceResolution = reference;
    s->matchWidthOrHeight = match;
  }
  return g;
}

}  // namespace roost::ui
