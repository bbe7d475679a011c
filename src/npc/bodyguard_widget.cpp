/*
 * Keeps the call button, the list and the badge in step with whether the local character has a
 * guard. The character holds that answer, and the panel asks for it anew each time instead of
 * storing a copy. Start hides the list and badge, then fills the list from the catalogue. A click
 * on an entry runs CallGuard, which swaps the call button for the badge; dismissing the guard, or
 * LateUpdate finding it gone, swaps them back.
 */
#include "npc/bodyguard_widget.h"

#include "character/character_motor.h"
#include "core/data_model.h"
#include "core/shop_item.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(BodyguardsWidget)

namespace {
// Null outside a match or while our player is no CharacterMotor; callers then act as if there were
// no guard.
CharacterMotor* LocalCharacter() {
  GameController* gc = GameController::instance();
  return gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
}

void ShowObject(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Falls back to the id itself when the catalogue is absent or has no such item.
std::string GuardTitle(const std::string& guardId) {
  if (DataModel* dm = DataModel::instance())
    for (const TemplateRef& r : dm->Bodyguards)
      if (ShopItem* item = r.Get<ShopItem>(); item && item->id == guardId) return item->Title();
  return guardId;
}
}  // namespace

void BodyguardsWidget::Describe(TypeBuilder<BodyguardsWidget>& t) {
  t.Field("callButton", &BodyguardsWidget::callButton)
      .Field("scrollContent", &BodyguardsWidget::scrollContent)
      .Field("bodyguardButtonPrefab", &BodyguardsWidget::bodyguardButtonPrefab)
      .Field("scroll", &BodyguardsWidget::scroll)
      .Field("currentBodyguardIcon", &BodyguardsWidget::currentBodyguardIcon)
      .Method("OnClickMe", &BodyguardsWidget::OnClickMe)
      .Method("CloseWidget", &BodyguardsWidget::CloseWidget)
      .Method("DestroyCurrentBodyguard", &BodyguardsWidget::DestroyCurrentBodyguard);
}

BodyguardsWidget* BodyguardsWidget::instance() { return Instance<BodyguardsWidget>::Get(); }

void BodyguardsWidget::Awake() { Instance<BodyguardsWidget>::Set(this); }

void BodyguardsWidget::OnDestroy() { Instance<BodyguardsWidget>::Clear(this); }

void BodyguardsWidget::Start() {
  ShowObject(scroll, false);
  ShowObject(currentBodyguardIcon, false);
  BuildList();
}

// What is bought is read only here, so a guard bought after Start gets no button.
void BodyguardsWidget::BuildList() {
  listed_.clear();
  DataModel* dm = DataModel::instance();
  if (!dm || !scrollContent) return;
  for (const TemplateRef& r : dm->Bodyguards) {
    GameObject* proto = r.prototype();
    ShopItem* item = proto ? proto->GetComponent<ShopItem>() : nullptr;
    if (!item || !item->IsBought()) continue;
    GameObject* b =
        context().Instantiate(bodyguardButtonPrefab, vec3(0.0f), mathf::kIdentity, &scrollContent->transform());
    // Every entry uses the same prefab, so the first failure ends the list.
    if (!b) break;
    b->transform().SetLocalScale(vec3(1.0f));
    b->name = item->id;
    // The list is hidden while it is built: the label is found all the same.
    if (Text* label = b->GetComponentInChildren<Text>(true)) label->SetText(item->Title());
    // The handler keeps its own copy of the id but a bare pointer to the panel, so the panel must
    // outlive the buttons' clicks.
    if (Button* button = b->GetComponent<Button>()) button->onClick.Add([this, id = item->id] { CallGuard(id); });
    listed_.push_back(item->id);
  }
}

bool BodyguardsWidget::HasGuard() const {
  CharacterMotor* me = LocalCharacter();
  return me && me->MyBodyguard();
}

void BodyguardsWidget::OnClickMe() {
  const bool open = scroll && scroll->activeSelf();
  // A guard blocks only opening; an open list can still be closed.
  if (!open && HasGuard()) return;
  ShowObject(scroll, !open);
}

void BodyguardsWidget::CallGuard(const std::string& guardId) {
  ShowObject(scroll, false);
  CharacterMotor* me = LocalCharacter();
  if (!me || me->MyBodyguard()) return;
  me->CallBodyguard(guardId);
  // CallBodyguard's outcome is read back from the character: if no guard came, the call button
  // stays and no badge appears.
  if (!me->MyBodyguard()) return;
  if (currentBodyguardIcon) {
    currentBodyguardIcon->SetActive(true);
    if (Text* label = currentBodyguardIcon->GetComponentInChildren<Text>(true)) label->SetText(GuardTitle(guardId));
  }
  ShowObject(callButton, false);
}

void BodyguardsWidget::CloseWidget() {
  ShowObject(scroll, false);
  ShowObject(callButton, true);
}

void BodyguardsWidget::DestroyCurrentBodyguard() {
  if (CharacterMotor* me = LocalCharacter()) me->DestroyCurrentBodyguard();
  ShowObject(currentBodyguardIcon, false);
  ShowObject(scroll, false);
  ShowObject(callButton, true);
}

void BodyguardsWidget::LateUpdate() {
  // A guard that fell (or left with its owner) frees the call button.
  if (currentBodyguardIcon && currentBodyguardIcon->activeSelf() && !HasGuard()) {
    // Hiding the badge also ends this check, so the swap runs once per lost guard.
    currentBodyguardIcon->SetActive(false);
    ShowObject(callButton, true);
  }
}

// Without a guard, a second press closes the list again.
void BodyguardsWidget::OnKey() {
  if (HasGuard())
    DestroyCurrentBodyguard();
  else
    OnClickMe();
}

}  // namespace roost
