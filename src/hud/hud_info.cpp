/*
 * Shows a vehicle's health by sliding and colouring an image, either when told through UpdateView
 * or by polling an IHudVehicle found in Awake. Both ways end in UpdateView, which remembers the
 * values last shown so that LateUpdate redraws only on a change.
 */
#include "hud/hud_info.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(HUDInfo)

void HUDInfo::Describe(TypeBuilder<HUDInfo>& t) {
  t.Field("item_name", &HUDInfo::item_name).Field("armorCountImage", &HUDInfo::armorCountImage);
}

Color HUDInfo::ColorFor(float f) {
  if (f < 0.25f) return Color(0.9f, 0.0f, 0.0f, 1.0f);
  if (f < 0.5f) return Color(0.9f, 0.6f, 0.0f, 1.0f);
  return Color(0.1f, 0.9f, 0.0f, 1.0f);
}

void HUDInfo::Awake() {
  if (armorCountImage)
    if (RectTransform* r = armorCountImage->rectTransform()) width_ = r->sizeDelta.x;
  // Kept as a weak Component, so a destroyed vehicle reads as null in LateUpdate, where it is cast
  // back to the interface.
  if (auto* v = gameObject().GetComponentInParent<IHudVehicle>()) vehicle_ = dynamic_cast<Component*>(v);
}

void HUDInfo::UpdateView(float curHP, float maxHP) {
  shownHP_ = curHP;
  shownMax_ = maxHP;
  const float f = maxHP > 0.0f ? curHP / maxHP : 0.0f;
  if (!armorCountImage) return;
  // The image moves left instead of shrinking: at a width of 200, 50 of 200 hit points put it at
  // -150, and full health puts it at 0.
  if (RectTransform* r = armorCountImage->rectTransform()) r->anchoredPosition.x = -width_ + f * width_;
  armorCountImage->color = ColorFor(f);
}

void HUDInfo::SetName(const std::string& name) {
  if (item_name) item_name->SetText(name);
}

void HUDInfo::Show(bool show) {
  if (gameObject().activeSelf() != show) gameObject().SetActive(show);
}

void HUDInfo::LateUpdate() {
  auto* v = dynamic_cast<IHudVehicle*>(vehicle_.get());
  if (!v) return;
  const float hp = v->HudHealth(), max = v->HudMaxHealth();
  if (hp != shownHP_ || max != shownMax_) UpdateView(hp, max);
}

}  // namespace roost
