/*
 * Measures the frame rate and writes it with the session's ping into two labels it builds itself.
 * Start builds them in development builds and otherwise disables the component. Update gathers one
 * sample per frame and publishes their mean once the interval is full.
 */
#include "menus/frame_rate_display.h"

#include <algorithm>
#include <cmath>

#include "core/game_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(FrameRateDisplay)

void FrameRateDisplay::Describe(TypeBuilder<FrameRateDisplay>&) {}

void FrameRateDisplay::Start() {
  if (!context().Get<GameSettings>().isDevelopmentBuild) {
    SetEnabled(false);
    return;
  }
  MakeLabels();
}

void FrameRateDisplay::MakeLabels() {
  Context& ctx = context();
  GameObject* canvas = ui::CreateCanvas(ctx, "FrameRateCanvas", vec2(1280.0f, 720.0f), 0.5f, 1000);
  canvas->transform().SetParent(&transform(), false);
  GameObject* column = ui::CreateElement(ctx, "Column", canvas);
  // Just right of the middle, between the turntable and the right-hand
  // buttons: at the left edge the labels lay over the main menu's buttons.
  RectTransform* place = column->GetComponent<RectTransform>();
  // With both anchors on one point, sizeDelta is the column's real size. The left-hand pivot makes
  // it grow to the right from there.
  place->anchorMin = place->anchorMax = vec2(0.5f, 0.525f);
  place->pivot = vec2(0.0f, 0.5f);
  place->sizeDelta = vec2(230.0f, 110.0f);
  place->anchoredPosition = vec2(110.0f, 0.0f);
  auto label = [&](const char* name, float y) {
    GameObject* g = ui::CreateElement(ctx, name, column);
    RectTransform* rt = g->GetComponent<RectTransform>();
    // The same y serves as anchor and pivot: 1 pins a label to the column's top, 0 to its bottom.
    // Two heights of 55 fill the column's 110 exactly, so a third label would overlap.
    rt->anchorMin = rt->anchorMax = rt->pivot = vec2(0.0f, y);
    rt->sizeDelta = vec2(230.0f, 55.0f);
    Text* t = g->AddComponent<Text>();
    t->fontSize = 45.0f;
    t->wrap = false;
    t->raycastTarget = false;
    return t;
  };
  rateLabel_ = label("Rate", 1.0f);
  pingLabel_ = label("Ping", 0.0f);
}

void FrameRateDisplay::Update() {
  const Time& time = context().time();
  if (time.deltaTime > 0.0f) {
    // Dividing the time scale by the scaled delta gives the real rate: at scale 0.5, a delta of
    // 0.01 is a 0.02 s frame, so 50. A zero delta, as in a pause, adds no sample.
    sum_ += time.timeScale / time.deltaTime;
    ++frames_;
  }
  elapsed_ += time.unscaledDeltaTime;
  // The interval runs on unscaled time even in a pause, so the frame count is checked too: it
  // prevents a division by zero below.
  if (elapsed_ < kInterval || frames_ == 0) return;
  current_ = sum_ / static_cast<float>(frames_);
  lowest_ = std::min(lowest_, current_);
  highest_ = std::max(highest_, current_);
  elapsed_ = 0.0f;
  sum_ = 0.0f;
  frames_ = 0;
  const int ping = net::NetworkService::For(context()).session().ping();
  if (rateLabel_) rateLabel_->SetText("F: " + std::to_string(static_cast<int>(std::lround(current_))));
  if (pingLabel_) pingLabel_->SetText("P: " + std::to_string(ping));
}

}  // namespace roost
