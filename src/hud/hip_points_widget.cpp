/*
 * Fills and colours a health bar and writes the hit points on it. The widget registers itself in
 * Awake as the HudLink's health bar, and health then arrives through UpdateHP. Until the first
 * successful update the bar has no scale: Start launches a sequence that waits for the local
 * player and then draws the bar full. From then on the inverse of the maximum health is kept and
 * every update is measured against it.
 */
#include "hud/hip_points_widget.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(HipPointsWidget)

void HipPointsWidget::Describe(TypeBuilder<HipPointsWidget>& t) {
  t.Field("darkBack", &HipPointsWidget::darkBack)
      .Field("line", &HipPointsWidget::line)
      .Field("valueLabel", &HipPointsWidget::valueLabel)
      .Field("fullColor", &HipPointsWidget::fullColor)
      .Field("halfColor", &HipPointsWidget::halfColor)
      .Field("lowColor", &HipPointsWidget::lowColor);
}

HipPointsWidget* HipPointsWidget::instance() { return Instance<HipPointsWidget>::Get(); }

void HipPointsWidget::Awake() {
  Instance<HipPointsWidget>::Set(this);
  HudLink::Of(context()).healthBar = this;
}

void HipPointsWidget::OnDestroy() {
  HudLink& link = HudLink::Of(context());
  // The link is cleared only while it still points here, so a widget that registered later keeps
  // its place.
  if (link.healthBar == this) link.healthBar = nullptr;
  Instance<HipPointsWidget>::Clear(this);
}

void HipPointsWidget::Start() { StartSequence(ShowFullWhenReady()); }

// Checks once a frame, because the controller or our player may not exist yet when Start runs.
Sequence HipPointsWidget::ShowFullWhenReady() {
  while (!GameController::instance() || !GameController::instance()->ourPlayer()) co_await NextFrame{};
  UpdateHP(static_cast<float>(GameController::instance()->ourPlayer()->playerInfo.max_hp));
}

Color HipPointsWidget::ColorFor(float fraction) const {
  // The limits are strict: exactly 0.25 still gives halfColor and exactly 0.5 gives fullColor.
  if (fraction < 0.25f) return lowColor;
  if (fraction < 0.5f) return halfColor;
  return fullColor;
}

void HipPointsWidget::UpdateHP(float hp) {
  // The negative start value means the scale is not known yet. Without a player, or with a maximum
  // of 0 or less, nothing is drawn and the next call tries again, which also keeps the division
  // below valid.
  if (inversMaxHp < 0.0f) {
    GameController* gc = GameController::instance();
    MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
    if (!me || me->playerInfo.max_hp <= 0) return;  // nothing to measure against yet
    inversMaxHp = 1.0f / static_cast<float>(me->playerInfo.max_hp);
  }
  // With a maximum of 100, 40 hit points give 0.4: the line is 0.4 of the back's width and takes
  // halfColor. Health above the maximum stops at the full width.
  const float fraction = std::clamp(hp * inversMaxHp, 0.0f, 1.0f);
  if (line && darkBack)
    if (RectTransform* r = line->rectTransform()) r->sizeDelta.x = darkBack->sizeDelta.x * fraction;
  if (line) line->color = ColorFor(fraction);
  if (valueLabel) {
    // Rounded up, so a player on 0.1 does not read as dead.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int>(std::ceil(std::max(0.0f, hp))));
    valueLabel->SetText(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }
}

}  // namespace roost
