/*
 * Lays out the screen canvases, hit-tests them and draws them. LayoutNow walks the hierarchy from
 * the root canvases down, stores each rectangle and leaves a flat list of graphics in draw order,
 * which Draw reads forwards and the raycasts read backwards. A frame checks for changes twice:
 * before input is handled and again before drawing. The check compares hashes of what the last
 * layout read, so an unchanged interface keeps its list.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <bit>
#include <functional>

#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/box_layout_group.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace roost {

namespace {

// Keeps whatever ImGui context was current before we switched to ours.
struct ImGuiScope {
  ImGuiContext* prev;
  explicit ImGuiScope(ImGuiContext* c) : prev(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ImGuiScope() { ImGui::SetCurrentContext(prev); }
};

// What a level of the hierarchy hands down to its children.
struct Frame {
  // Maps local units, with the rectangle's pivot at the origin, to screen pixels. rmin and rsize
  // are in those local units, while clip is in screen pixels and counts only when clipped is set.
  Affine2 toScreen;
  vec2 rmin{0.0f}, rsize{0.0f};
  Canvas* canvas = nullptr;
  float alpha = 1.0f;
  bool raycast = true;
  bool clipped = false;
  ScreenRect clip;
};

// A run of elements that sorts as a unit: a root canvas, or a nested one with its own sorting.
// frame is where its walk starts, which for a nested canvas is its parent's frame. order is the
// order of creation and settles ties.
struct Batch {
  Canvas* canvas;
  Frame frame;
  bool root;
  int order;
  std::vector<UiElement> elements;
};

// Serves one layout: Run seeds a batch per root canvas, walks them while nested ones join the end,
// then sorts the batches and flattens them into the output.
class LayoutPass {
 public:
  LayoutPass(const Screen& screen, int64_t count, std::vector<GameObject*>& visited)
      : screen_(screen), count_(count), visited_(visited) {}

  void Run(const std::vector<Canvas*>& canvases, std::vector<UiElement>& out) {
    for (Canvas* c : canvases) {
      if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
      if (c->renderMode == CanvasRenderMode::WorldSpace) continue;  // drawn by the renderer's cameras
      batches_.push_back({c, RootFrame(*c), true, static_cast<int>(batches_.size()), {}});
    }
    // Nested canvases that sort on their own are appended while we walk.
    for (size_t i = 0; i < batches_.size(); ++i) {
      // Walk may append to batches_ and so move its storage, after which b is no longer valid. The
      // frame and canvas are therefore copied out first, and the batch is passed on by index.
      Batch& b = batches_[i];
      Frame f = b.frame;
      Canvas* c = b.canvas;
      Walk(c->transform(), f, i, b.root);
    }
    std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
      const Canvas* ca = a.canvas->sortingCanvas();
      const Canvas* cb = b.canvas->sortingCanvas();
      // Camera canvases go below all others whatever their sortingOrder: one with order 10 is
      // still drawn before an overlay with order 0.
      int ma = ca->renderMode == CanvasRenderMode::ScreenSpaceCamera ? 0 : 1;
      int mb = cb->renderMode == CanvasRenderMode::ScreenSpaceCamera ? 0 : 1;
      if (ma != mb) return ma < mb;
      if (ca->sortingOrder != cb->sortingOrder) return ca->sortingOrder < cb->sortingOrder;
      return a.order < b.order;
    });
    for (size_t i = 0; i < batches_.size(); ++i)
      for (UiElement& e : batches_[i].elements) {
        // Numbered after the sort, so that batch is the position in draw order.
        e.batch = static_cast<int>(i);
        out.push_back(std::move(e));
      }
  }

 private:
  Frame RootFrame(Canvas& c) {
    CanvasScaler* scaler = c.gameObject().GetComponent<CanvasScaler>();
    float sf = scaler && scaler->enabled() ? scaler->ComputeScale(screen_) : 1.0f;
    c.SetScaleFactor(sf);
    Frame f;
    vec2 px(static_cast<float>(screen_.width), static_cast<float>(screen_.height));
    // With 1920 by 1080 pixels and a scale of 2 the canvas is 960 by 540 units, from (-480, -270).
    // toScreen takes that corner to (-480 * 2 + 960, -270 * 2 + 540) = (0, 0).
    f.rsize = px / sf;
    f.rmin = -f.rsize * 0.5f;
    f.toScreen = Affine2::Translate(px * 0.5f) * Affine2::ScaleBy(vec2(sf));
    f.canvas = &c;
    f.clip = {vec2(0.0f), px};
    return f;
  }

  // Handles one object and then its children. The frame comes by value, so what one child changes
  // does not reach its siblings. A batch's first object takes isRoot from the batch: a root canvas
  // keeps the frame made for it, while a nested canvas is placed by its anchors like other
  // rectangles.
  void Walk(Transform& t, Frame f, size_t batch, bool isRoot) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy() || g.pendingDestroy()) return;
    visited_.push_back(&g);
    // f is overwritten below, while the anchors still need the rectangle of the level above.
    const Frame parent = f;
    RectTransform* rt = g.GetComponent<RectTransform>();
    if (Canvas* c = g.GetComponent<Canvas>(); c && c->enabled()) {
      if (!isRoot) c->SetScaleFactor(parent.canvas ? parent.canvas->scaleFactor() : 1.0f);
      f.canvas = c;
    }
    if (rt && !isRoot) {
      // Runs before the anchors and sizeDelta are read, so a size written here takes effect in
      // this pass.
      for (auto& comp : g.components())
        if (!comp->destroyed() && comp->enabled())
          if (auto* self = ComponentCast<ILayoutSelfController>(comp.get())) self->LayoutSelf(*rt, parent.rsize);
      // A parent 400 wide has rmin.x = -200. Anchors 0 and 1 with sizeDelta.x = -20 and a centred
      // pivot give a width of 380, a pivot at 0 and rmin.x = -190: a margin of 10 on each side.
      vec2 aMin = parent.rmin + rt->anchorMin * parent.rsize;
      vec2 aMax = parent.rmin + rt->anchorMax * parent.rsize;
      vec2 size = aMax - aMin + rt->sizeDelta;
      vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
      vec3 scale = t.localScale();
      float rotZ = t.localEulerAngles().z;
      // The pivot is the local origin, so scale and rotation turn about it before it is moved into
      // the parent. Only the z angle and the x and y scale take part.
      Affine2 local = Affine2::Translate(pivotPos) * Affine2::Rotate(rotZ) * Affine2::ScaleBy(vec2(scale.x, scale.y));
      f.toScreen = parent.toScreen * local;
      f.rsize = size;
      f.rmin = -rt->pivot * size;
    }
    // Must come before the mask and the child controllers below, which work from this rectangle's
    // computed values.
    if (rt) rt->SetComputed(f.rmin, f.rsize, f.toScreen, f.canvas, count_);
    if (CanvasGroup* cg = g.GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. ignoreParentGroups starts again
      // from 1 and likewise lifts a raycast block set above.
      f.alpha = (cg->ignoreParentGroups ? 1.0f : f.alpha) * cg->alpha;
      f.raycast = (cg->ignoreParentGroups ? true : f.raycast) && cg->blocksRaycasts;
    }
    if (RectMask* m = g.GetComponent<RectMask>(); m && m->enabled() && rt) {
      ScreenRect r = rt->screenRect();
      // A mask inside a mask can only narrow the area. Since this precedes the collecting of
      // graphics, the mask's own object is clipped too.
      f.clip = f.clipped ? f.clip.Intersect(r) : r;
      f.clipped = true;
    }
    // Children are arranged before the loop below walks them, so they are placed by their new
    // rectangles at once.
    if (rt)
      for (auto& comp : g.components())
        if (!comp->destroyed() && comp->enabled())
          if (auto* ctl = ComponentCast<ILayoutChildController>(comp.get())) ctl->LayoutChildren(*rt);
    // Graphics are collected before the children are visited, so a parent is drawn under its
    // children and an earlier sibling under a later one.
    if (rt)
      for (auto& comp : g.components())
        if (!comp->destroyed() && comp->enabled())
          if (auto* gr = ComponentCast<Graphic>(comp.get())) {
            UiElement e;
            e.graphic = gr;
            e.rect = rt;
            e.alpha = f.alpha;
            e.raycast = f.raycast;
            e.clipped = f.clipped;
            e.clip = f.clip;
            batches_[batch].elements.push_back(std::move(e));
          }
    for (Transform* child : t.children()) {
      Canvas* nested = child->gameObject().GetComponent<Canvas>();
      if (nested && nested->enabled() && nested->overrideSorting && child->gameObject().activeInHierarchy()) {
        // A nested canvas that sorts on its own leaves this batch but keeps the frame reached
        // here, and with it the position, alpha and masks from above. Run walks it later; walking
        // it here too would list its graphics twice.
        batches_.push_back({nested, f, false, static_cast<int>(batches_.size()), {}});
        continue;
      }
      Walk(*child, f, batch, false);
    }
  }

  const Screen& screen_;
  int64_t count_;
  std::vector<GameObject*>& visited_;
  std::vector<Batch> batches_;
};

// A running hash of what a layout reads.
struct Stamp {
  uint64_t h = 1469598103934665603ull;
  // Each value is mixed into the hash so far, so order counts as well as content. Two equal hashes
  // are taken to mean that nothing changed.
  void Add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void Add(const void* p) { Add(reinterpret_cast<uintptr_t>(p)); }
  void Add(bool b) { Add(uint64_t{b}); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  // Hashes the bits rather than the value, so a NaN that stays the same does not count as a
  // change.
  void Add(float v) { Add(uint64_t{std::bit_cast<uint32_t>(v)}); }
  void Add(vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Add(E e) { Add(static_cast<int>(e)); }
};

// The properties of a component that a layout reads. False for a part of
// the layout this cannot look into (it then counts as changed every time).
bool AddLayoutProperties(Component* c, Stamp& s, const SpriteLibrary& sprites) {
  if (auto* rt = ComponentCast<RectTransform>(c)) {
    s.Add(rt->anchorMin), s.Add(rt->anchorMax), s.Add(rt->anchoredPosition), s.Add(rt->sizeDelta), s.Add(rt->pivot);
    return true;
  }
  // Text and Image are tested before the general Graphic case, which returns without hashing
  // anything. A property that layouts come to depend on has to be added here, or changing it will
  // not start a new layout.
  if (auto* t = ComponentCast<Text>(c)) {
    s.Add(uint64_t{std::hash<std::string>{}(t->text)});
    s.Add(t->fontSize), s.Add(t->wrap), s.Add(t->richText), s.Add(t->bold), s.Add(t->lineSpacing);
    return true;
  }
  if (auto* im = ComponentCast<Image>(c)) {
    s.Add(uint64_t{std::hash<std::string>{}(im->sprite)});
    // The library's version goes in beside the name, so a change in the library counts even if the
    // sprite's name stays the same.
    s.Add(sprites.version());
    return true;
  }
  if (ComponentCast<Graphic>(c)) return true;  // drawn from its own fields; no size of its own
  if (auto* e = ComponentCast<LayoutElement>(c)) {
    s.Add(e->ignoreLayout), s.Add(e->minWidth), s.Add(e->minHeight), s.Add(e->preferredWidth);
    s.Add(e->preferredHeight), s.Add(e->flexibleWidth), s.Add(e->flexibleHeight);
    return true;
  }
  if (auto* g = ComponentCast<LayoutGroup>(c)) {
    s.Add(g->paddingLeft), s.Add(g->paddingRight), s.Add(g->paddingTop), s.Add(g->paddingBottom);
    s.Add(g->childAlignment);
    if (auto* b = ComponentCast<BoxLayoutGroup>(c)) {
      s.Add(b->spacing), s.Add(b->childControlWidth), s.Add(b->childControlHeight);
      s.Add(b->childForceExpandWidth), s.Add(b->childForceExpandHeight), s.Add(b->reverseArrangement);
      return true;
    }
    if (auto* gr = ComponentCast<GridLayoutGroup>(c)) {
      s.Add(gr->cellSize), s.Add(gr->spacing), s.Add(gr->startCorner), s.Add(gr->startAxis);
      s.Add(gr->constraint), s.Add(gr->constraintCount);
      return true;
    }
    // A plain LayoutGroup has been hashed in full by now, but an unknown subclass may have fields
    // of its own and is reported as unreadable.
    return &c->type() == &LayoutGroup::StaticType();
  }
  if (auto* f = ComponentCast<ContentSizeFitter>(c)) {
    s.Add(f->horizontalFit), s.Add(f->verticalFit);
    return true;
  }
  if (auto* sl = ComponentCast<Slider>(c)) {
    s.Add(sl->fillRect), s.Add(sl->handleRect), s.Add(sl->direction), s.Add(sl->minValue), s.Add(sl->maxValue);
    s.Add(sl->wholeNumbers), s.Add(sl->value);
    return true;
  }
  if (auto* cv = ComponentCast<Canvas>(c)) {
    s.Add(cv->renderMode), s.Add(cv->sortingOrder), s.Add(cv->overrideSorting), s.Add(cv->worldCamera);
    s.Add(cv->planeDistance);
    return true;
  }
  if (auto* sc = ComponentCast<CanvasScaler>(c)) {
    s.Add(sc->uiScaleMode), s.Add(sc->scaleFactor), s.Add(sc->referenceResolution), s.Add(sc->screenMatchMode);
    s.Add(sc->matchWidthOrHeight), s.Add(sc->defaultDpi);
    return true;
  }
  if (auto* cg = ComponentCast<CanvasGroup>(c)) {
    s.Add(cg->alpha), s.Add(cg->blocksRaycasts), s.Add(cg->ignoreParentGroups);
    return true;
  }
  // Components with no part in the layout add nothing. One that implements a layout interface but
  // matched no case above is reported as unreadable.
  return !ComponentCast<ILayoutSelfController>(c) && !ComponentCast<ILayoutChildController>(c) &&
         !ComponentCast<ILayoutSource>(c);
}

}  // namespace

UiSystem::UiSystem(Context& ctx)
    : ctx_(ctx), input_(ctx.Get<Input>()), keyboard_(input_), pointers_(std::make_unique<PointerInput>(*this)) {
  // The pad joins the frame loop now, not in the middle of a frame.
  ctx.Get<Gamepad>();
  priority = kPriority;
  // Without a display only the drawing is dropped. The fonts are still baked, because measuring
  // text needs them.
  drawing_ = !ctx.headless();
  ImGuiContext* prev = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  // CreateContext leaves an already current context in place, so ours is selected explicitly while
  // the fonts are built, and the former one is put back afterwards.
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  fonts_.Build(io.Fonts, ctx.log());
  ImGui::SetCurrentContext(prev);
  // Registered last, when the fonts and the pointer input are ready for a frame.
  ctx_.AddSystem(this);
}

UiSystem::~UiSystem() {
  // Teardown starts by leaving the frame loop, and the ImGui context goes last, after the pointer
  // input and ForgetUiContext are done.
  ctx_.RemoveSystem(this);
  pointers_.reset();
  ForgetUiContext(imgui_);
  ImGuiContext* prev = ImGui::GetCurrentContext();
  ImGui::DestroyContext(imgui_);
  // If ours was the current context, setting it again would leave ImGui pointing at freed memory.
  if (prev != imgui_) ImGui::SetCurrentContext(prev);
}

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) { std::erase(canvases_, c); }

void UiSystem::LayoutNow() {
  // Lays out without asking whether anything changed; the frame hooks ask LayoutChanged first.
  elements_.clear();
  visited_.clear();
  LayoutPass pass(ctx_.screen(), ++layoutCount_, visited_);
  pass.Run(canvases_, elements_);
  // Stamped after the whole pass: groups and fitters write their children's
  // rects as they go.
  watched_.clear();
  // Only objects the walk reached are watched. Inactive ones are covered by their parent's stamp
  // or, for canvases, by ScreenStamp.
  for (GameObject* g : visited_) watched_.push_back({Weak<GameObject>(g), ObjectStamp(*g)});
  screenStamp_ = ScreenStamp();
  laidOut_ = true;
}

// Covers what Run decides before it walks: the screen size and which canvases count as active
// roots. A canvas that was skipped has no watched object, so its being switched on shows up here.
uint64_t UiSystem::ScreenStamp() const {
  Stamp s;
  s.Add(ctx_.screen().width), s.Add(ctx_.screen().height);
  s.Add(uint64_t{canvases_.size()});
  for (Canvas* c : canvases_) {
    s.Add(c), s.Add(c->isActiveAndEnabled()), s.Add(c->isRootCanvas()), s.Add(c->renderMode);
  }
  return s.h;
}

uint64_t UiSystem::ObjectStamp(GameObject& g) {
  Stamp s;
  s.Add(g.activeInHierarchy()), s.Add(g.pendingDestroy()), s.Add(uint64_t{g.transform().version()});
  s.Add(uint64_t{g.components().size()});
  for (auto& up : g.components()) {
    Component* c = up.get();
    s.Add(c), s.Add(c->destroyed()), s.Add(c->enabled());
    // The counter gives a new number each time, so this object's stamp never matches the stored
    // one and the layout runs again at each check.
    if (!AddLayoutProperties(c, s, sprites_)) s.Add(++unknownLayouts_);
  }
  s.Add(uint64_t{g.transform().children().size()});
  // Children count by identity, order and active state. An inactive child was not visited and has
  // no stamp of its own, so this is how switching it on is noticed.
  for (Transform* child : g.transform().children()) {
    GameObject& cg = child->gameObject();
    s.Add(&cg), s.Add(cg.activeInHierarchy()), s.Add(cg.pendingDestroy());
  }
  return s.h;
}

bool UiSystem::LayoutChanged() {
  if (!laidOut_ || ScreenStamp() != screenStamp_) return true;
  // Stops at the first difference, so the whole list is hashed only when nothing has changed. An
  // object that is gone counts as a difference.
  for (Watch& w : watched_) {
    GameObject* g = w.object.get();
    if (!g || ObjectStamp(*g) != w.stamp) return true;
  }
  return false;
}

GameObject* UiSystem::Raycast(vec2 p) const {
  // Goes from the last drawn to the first, so the topmost graphic wins. Enabled state and
  // raycastTarget are read live, since they may have changed after the layout. Alpha is not
  // tested: a fully transparent graphic still takes the hit if it accepts raycasts.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const UiElement& e = *it;
    Graphic* g = e.graphic.get();
    RectTransform* rt = e.rect.get();
    if (!g || !rt || !e.raycast || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (e.clipped && !e.clip.Contains(p)) continue;
    if (rt->ContainsScreenPoint(p)) return &g->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(vec2 p) const {
  std::vector<GameObject*> out;
  // The result runs from top to bottom, and an object with two graphics under the point appears
  // twice.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const UiElement& e = *it;
    Graphic* g = e.graphic.get();
    RectTransform* rt = e.rect.get();
    if (!g || !rt || !e.raycast || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (e.clipped && !e.clip.Contains(p)) continue;
    if (rt->ContainsScreenPoint(p)) out.push_back(&g->gameObject());
  }
  return out;
}

void UiSystem::SetSelected(GameObject* g) {
  GameObject* old = selected_.get();
  if (old == g) return;
  // Stored before the handlers run, so they already see the new selection. If OnDeselect selects
  // something else or destroys g, the comparison below fails and g gets no OnSelect.
  selected_ = g;
  if (old)
    for (IDeselectHandler* h : old->GetComponents<IDeselectHandler>()) h->OnDeselect();
  if (g && selected_.get() == g)
    for (ISelectHandler* h : g->GetComponents<ISelectHandler>()) h->OnSelect();
}

void UiSystem::OnFrameStart() {
  // Pointer events hit-test a layout of what is there now.
  if (LayoutChanged()) LayoutNow();
  // Pointers go before the pad, so the pad starts from the selection a tap has just made. Handlers
  // may destroy objects in between; the list holds weak references, and the raycasts skip the dead
  // ones.
  keyboard_.Update();
  pointers_->Process();
  navigator_.Process();
}

void UiSystem::OnFrameEnd() {
  // Input handlers and game code have run since the frame started, so what they moved or created
  // is laid out before it is drawn.
  if (LayoutChanged()) LayoutNow();
  if (drawing_) Draw();
}

void UiSystem::Draw() {
  ImGuiScope scope(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  // A screen without size, as in a minimised window, is treated as one pixel to keep the frame's
  // dimensions positive.
  float w = static_cast<float>(std::max(ctx_.screen().width, 1)),
        h = static_cast<float>(std::max(ctx_.screen().height, 1));
  io.DisplaySize = ImVec2(w, h);
  // ImGui requires a positive time step after its first frame, and the measured one can be zero.
  io.DeltaTime = std::max(ctx_.time().unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  UiDrawContext dc;
  // The background list needs no ImGui window, but it has to be fetched after NewFrame, which
  // resets it for the frame.
  dc.list = ImGui::GetBackgroundDrawList();
  dc.fonts = &fonts_;
  dc.sprites = &sprites_;
  dc.screenHeight = h;
  // Flat shapes take their colour from a white pixel of the font atlas, so they share a texture
  // with the text.
  dc.whiteTexture = io.Fonts->TexID;
  ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  dc.whiteUv = vec2(white.x, white.y);
  for (const UiElement& e : elements_) {
    Graphic* g = e.graphic.get();
    // The graphic or its rectangle may have been destroyed since the layout, and an alpha of zero
    // would draw nothing.
    if (!g || !e.rect || e.alpha <= 0.0f) continue;
    dc.PushClip(e);
    g->Draw(dc, e);
    dc.PopClip(e);
  }
  // The outline and the keyboard come after the elements, so they lie on top of every canvas.
  navigator_.Draw(dc);
  keyboard_.Draw(dc, vec2(w, h));
  ImGui::Render();
  // The draw data belongs to ImGui and stays valid until this context's next NewFrame.
  drawData_ = ImGui::GetDrawData();
}

}  // namespace roost
