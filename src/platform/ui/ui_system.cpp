#include "platform/ui/ui_system.h"

#include <algorithm>

#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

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
  Affine2 toScreen;
  vec2 rmin{0.0f}, rsize{0.0f};
  Canvas* canvas = nullptr;
  float alpha = 1.0f;
  bool raycast = true;
  bool clipped = false;
  ScreenRect clip;
};

struct Batch {
  Canvas* canvas;
  Frame frame;
  bool root;
  int order;
  std::vector<UiElement> elements;
};

class LayoutPass {
 public:
  LayoutPass(const Screen& screen, int64_t count) : screen_(screen), count_(count) {}

  void Run(const std::vector<Canvas*>& canvases, std::vector<UiElement>& out) {
    for (Canvas* c : canvases) {
      if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
      if (c->renderMode == CanvasRenderMode::WorldSpace) continue;  // drawn by the renderer's cameras
      batches_.push_back({c, RootFrame(*c), true, static_cast<int>(batches_.size()), {}});
    }
    // Nested canvases that sort on their own are appended while we walk.
    for (size_t i = 0; i < batches_.size(); ++i) {
      Batch& b = batches_[i];
      Frame f = b.frame;
      Canvas* c = b.canvas;
      Walk(c->transform(), f, i, b.root);
    }
    std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
      const Canvas* ca = a.canvas->sortingCanvas();
      const Canvas* cb = b.canvas->sortingCanvas();
      int ma = ca->renderMode == CanvasRenderMode::ScreenSpaceCamera ? 0 : 1;
      int mb = cb->renderMode == CanvasRenderMode::ScreenSpaceCamera ? 0 : 1;
      if (ma != mb) return ma < mb;
      if (ca->sortingOrder != cb->sortingOrder) return ca->sortingOrder < cb->sortingOrder;
      return a.order < b.order;
    });
    for (size_t i = 0; i < batches_.size(); ++i)
      for (UiElement& e : batches_[i].elements) {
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
    f.rsize = px / sf;
    f.rmin = -f.rsize * 0.5f;
    f.toScreen = Affine2::Translate(px * 0.5f) * Affine2::ScaleBy(vec2(sf));
    f.canvas = &c;
    f.clip = {vec2(0.0f), px};
    return f;
  }

  void Walk(Transform& t, Frame f, size_t batch, bool isRoot) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy() || g.pendingDestroy()) return;
    const Frame parent = f;
    RectTransform* rt = g.GetComponent<RectTransform>();
    if (Canvas* c = g.GetComponent<Canvas>(); c && c->enabled()) {
      if (!isRoot) c->SetScaleFactor(parent.canvas ? parent.canvas->scaleFactor() : 1.0f);
      f.canvas = c;
    }
    if (rt && !isRoot) {
      for (auto& comp : g.components())
        if (!comp->destroyed() && comp->enabled())
          if (auto* self = ComponentCast<ILayoutSelfController>(comp.get())) self->LayoutSelf(*rt, parent.rsize);
      vec2 aMin = parent.rmin + rt->anchorMin * parent.rsize;
      vec2 aMax = parent.rmin + rt->anchorMax * parent.rsize;
      vec2 size = aMax - aMin + rt->sizeDelta;
      vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
      vec3 scale = t.localScale();
      float rotZ = t.localEulerAngles().z;
      Affine2 local = Affine2::Translate(pivotPos) * Affine2::Rotate(rotZ) * Affine2::ScaleBy(vec2(scale.x, scale.y));
      f.toScreen = parent.toScreen * local;
      f.rsize = size;
      f.rmin = -rt->pivot * size;
    }
    if (rt) rt->SetComputed(f.rmin, f.rsize, f.toScreen, f.canvas, count_);
    if (CanvasGroup* cg = g.GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      f.alpha = (cg->ignoreParentGroups ? 1.0f : f.alpha) * cg->alpha;
      f.raycast = (cg->ignoreParentGroups ? true : f.raycast) && cg->blocksRaycasts;
    }
    if (RectMask* m = g.GetComponent<RectMask>(); m && m->enabled() && rt) {
      ScreenRect r = rt->screenRect();
      f.clip = f.clipped ? f.clip.Intersect(r) : r;
      f.clipped = true;
    }
    if (rt)
      for (auto& comp : g.components())
        if (!comp->destroyed() && comp->enabled())
          if (auto* ctl = ComponentCast<ILayoutChildController>(comp.get())) ctl->LayoutChildren(*rt);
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
        batches_.push_back({nested, f, false, static_cast<int>(batches_.size()), {}});
        continue;
      }
      Walk(*child, f, batch, false);
    }
  }

  const Screen& screen_;
  int64_t count_;
  std::vector<Batch> batches_;
};

}  // namespace

UiSystem::UiSystem(Context& ctx)
    : ctx_(ctx), input_(ctx.Get<Input>()), keyboard_(input_), pointers_(std::make_unique<PointerInput>(*this)) {
  priority = kPriority;
  drawing_ = !ctx.headless();
  ImGuiContext* prev = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  fonts_.Build(io.Fonts, ctx.log());
  ImGui::SetCurrentContext(prev);
  ctx_.AddSystem(this);
}

UiSystem::~UiSystem() {
  ctx_.RemoveSystem(this);
  pointers_.reset();
  ImGuiContext* prev = ImGui::GetCurrentContext();
  ImGui::DestroyContext(imgui_);
  if (prev != imgui_) ImGui::SetCurrentContext(prev);
}

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) { std::erase(canvases_, c); }

void UiSystem::LayoutNow() {
  elements_.clear();
  LayoutPass pass(ctx_.screen(), ++layoutCount_);
  pass.Run(canvases_, elements_);
}

GameObject* UiSystem::Raycast(vec2 p) const {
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
  selected_ = g;
  if (old)
    for (IDeselectHandler* h : old->GetComponents<IDeselectHandler>()) h->OnDeselect();
  if (g && selected_.get() == g)
    for (ISelectHandler* h : g->GetComponents<ISelectHandler>()) h->OnSelect();
}

void UiSystem::OnFrameStart() {
  LayoutNow();
  keyboard_.Update();
  pointers_->Process();
}

void UiSystem::OnFrameEnd() {
  LayoutNow();
  if (drawing_) Draw();
}

void UiSystem::Draw() {
  ImGuiScope scope(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  float w = static_cast<float>(std::max(ctx_.screen().width, 1)),
        h = static_cast<float>(std::max(ctx_.screen().height, 1));
  io.DisplaySize = ImVec2(w, h);
  io.DeltaTime = std::max(ctx_.time().unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  UiDrawContext dc;
  dc.list = ImGui::GetBackgroundDrawList();
  dc.fonts = &fonts_;
  dc.sprites = &sprites_;
  dc.screenHeight = h;
  dc.whiteTexture = io.Fonts->TexID;
  ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  dc.whiteUv = vec2(white.x, white.y);
  for (const UiElement& e : elements_) {
    Graphic* g = e.graphic.get();
    if (!g || !e.rect || e.alpha <= 0.0f) continue;
    dc.PushClip(e);
    g->Draw(dc, e);
    dc.PopClip(e);
  }
  keyboard_.Draw(dc, vec2(w, h));
  ImGui::Render();
  drawData_ = ImGui::GetDrawData();
}

}  // namespace roost
